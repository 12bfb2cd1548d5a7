#include "app/application.h"

#include "ui/extract_screen.h"
#include "ui/file_list_screen.h"
#include "ui/level_screens.h"
#include "ui/search_screen.h"
#include "ui/selection_box.h"
#include "ui/summary_screen.h"
#include "ui/viewer_screen.h"

namespace gob {

// Every command comes back here and the summary is drawn again from the start.
void Application::run(Console& console) {
    for (;;) {
        const int choice = showArchiveSummary(console, session_);
        switch (choice) {
            case box::Cancel: return;
            case 1: showFileList(console, session_.archive); break;
            case box::View: runViewer(console, session_); break;
            case box::Extract: runExtract(console, session_); break;
            case box::Search: runSearch(console, session_); break;
            default:
                // 1 and 2 mean nothing here: the summary is simply drawn again.
                if (choice >= 2 && choice <= session_.catalogue.levelCount() + 1) {
                    runLevelScreens(console, session_, choice - 1);
                }
                break;
        }
    }
}

}  // namespace gob

#include "app/application.h"

#include "screens/extract_screen.h"
#include "screens/file_list_screen.h"
#include "screens/level_screens.h"
#include "screens/search_screen.h"
#include "ui/selection_box.h"
#include "screens/summary_screen.h"
#include "screens/viewer_screen.h"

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

#include "app/application.h"

#include "ui/file_list_screen.h"
#include "ui/selection_box.h"
#include "ui/summary_screen.h"

namespace gob {

// Every command comes back here and the summary is drawn again from the start.
void Application::run(Console& console) {
    for (;;) {
        const int choice = showArchiveSummary(console, session_);
        if (choice == box::Cancel) return;
        if (choice == 1) {
            showFileList(console, session_.archive);
        } else if (choice >= 2 && choice <= session_.catalogue.levelCount() + 1) {
            // level screens arrive with the level analysis
        }
        // V, E and S arrive with the text commands; 1 and 2 mean nothing here.
    }
}

}  // namespace gob

// Everything the screens read and change, owned by the application object.
#pragma once

#include <string>

#include "app/vocabulary.h"
#include "archive/gob_directory.h"
#include "archive/tallies.h"
#include "level/catalogue.h"
#include "level/level_stats.h"

namespace gob {

struct UiSettings {
    int sizeColumnWidth = SizeColumnStartWidth;  // widened by the summary, never shrinks
    bool fastLoadKey = false;
    bool fastLoad = false;
    int screenBackground = 0;  // the two background colours of the level screens: black
    int textBackground = 0;
};

struct Session {
    std::string archivePath;      // as resolved at start-up; every reader opens it anew
    std::string archiveFileName;  // shown on the summary and as the main menu title
    Archive archive;
    ArchiveTallies tallies;
    LevelCatalogue catalogue;
    LevelStats stats;
    UiSettings ui;
};

}  // namespace gob

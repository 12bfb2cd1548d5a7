// The opened archive and what is known of it: the state both programs start from. gobinspect
// owns one, with its screens' settings (screens/screen_session.h), in its application object.
#pragma once

#include <string>

#include "archive/gob_directory.h"
#include "archive/tallies.h"
#include "level/catalogue.h"
#include "level/level_stats.h"

namespace gob {

struct Session {
    std::string archivePath;      // as resolved at start-up; every reader opens it anew
    std::string archiveFileName;  // shown on the summary and as the main menu title
    Archive archive;
    ArchiveTallies tallies;
    LevelCatalogue catalogue;
    LevelStats stats;
};

// The archive name as the command line gives it.
struct ArchiveName {
    std::string archivePath;      // the path the archive is opened by
    std::string archiveFileName;  // the part after the last "\" or "/"
};

// Loads the directory ("Not a Valid GOB-file!", or a line saying why the file cannot be
// read), tallies the members and builds the level catalogue.
Result<Session> openArchive(const ArchiveName& name);

}  // namespace gob

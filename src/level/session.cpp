/*
 * Turns an archive name into a ready session; the catalogue is built last because it reads the
 * archive already moved into the session.
 */
#include "level/session.h"

#include <utility>

namespace gob {

Result<Session> openArchive(const ArchiveName& name) {
    ArchiveTallies tallies;
    Result<Archive, DirectoryError> loaded = loadDirectory(name.archivePath, tallies);
    if (!loaded) {
        // Only this kind gets the fixed text; the others pass on their own detail.
        if (loaded.error().kind == DirectoryError::Kind::NotValid) return Error{"Not a Valid GOB-file!"};
        return Error{loaded.error().detail};
    }
    Session session;
    session.archivePath = name.archivePath;
    session.archiveFileName = name.archiveFileName;
    session.archive = std::move(loaded.value());
    session.tallies = tallies;
    session.catalogue = buildCatalogue(session.archivePath, session.archive);
    return session;
}

}  // namespace gob

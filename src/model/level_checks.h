// The checks of a level read into a LevelModel, and of the archive that holds the levels.
// Each adds its findings to a FindingList; none reads the archive again except the archive
// checks, which read the level list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "archive/gob_directory.h"
#include "base/result.h"
#include "level/catalogue.h"
#include "model/finding.h"
#include "model/level_model.h"
#include "model/level_reader.h"
#include "model/sector_locator.h"

namespace gob {

// The member names that count as present: the archive's and those of --with archives.
class FileIndex {
  public:
    void addArchive(const Archive& archive);
    void add(std::string_view name);
    bool has(std::string_view name) const;
    bool withOthers = false;  // set when a --with archive was added (for the messages)

  private:
    std::unordered_set<std::string> upperNames_;
};

// The checks of the members read first, made while the others are still read (stages()
// given to readLevelModelWithin): the geometry's once the ".LEV" is read (and the sector
// locator), the objects' once the ".O" is too.
struct LevelChecksAhead {
    ReadStages stages();
    void levRead(const LevelModel& levOnly);
    void objectsRead(const LevelModel& levAndObjects);
    bool geometryDone = false;
    bool objectsDone = false;
    FindingList geometry;
    FindingList objects;
    std::optional<SectorLocator> locator;  // none for a level of no sectors
};

// Every check of one level; the model's own findings are not copied. A large level's checks
// run side by side; what a check throws (an allocation failure) reaches the caller. With
// `ahead`, whose stages this level's reading ran, the checks it made are taken from there.
void checkLevel(const LevelModel& model, const FileIndex& files, FindingList& out,
                LevelChecksAhead* ahead = nullptr);

// Levels of at least this many walls, objects and INF lines together are checked on three
// threads; smaller ones on the calling thread.
inline constexpr std::size_t ThreadedCheckItems = 20000;

void checkGeometry(const LevelModel& model, FindingList& out);
// `locator`, when given, is the model's own, made ahead.
void checkObjects(const LevelModel& model, FindingList& out, SectorLocator* locator = nullptr);
void checkInf(const LevelModel& model, FindingList& out);
void checkFiles(const LevelModel& model, const FileIndex& files, FindingList& out);

// The bytes of a member named by a level: nothing when it is not at hand (the files check
// says so), an Error when it cannot be read.
using AssetLookup =
    std::function<std::optional<Result<std::vector<std::uint8_t>>>(std::string_view name)>;

// The assets the level names, decoded: `asset-format` errors for what does not decode (or a
// palette under 768 bytes), `asset-shape` warnings for sizes the engine does not expect.
void checkAssets(const LevelModel& model, const AssetLookup& lookup, FindingList& out);

// The archive as a whole: the level list against the ".LEV" members, and member names that
// differ only in letter case. `archiveName` names findings about the archive itself. With
// `onlyLevels` (base names in upper case) only the findings that concern those levels are
// made, besides those about the archive as a whole; empty: every level's. `index`, when given,
// finds the members (see MemberIndex).
class MemberIndex;
void checkArchive(std::string_view archivePath, std::string_view archiveName,
                  const Archive& archive, const LevelCatalogue& catalogue, FindingList& out,
                  const std::vector<std::string>& onlyLevels = {},
                  const MemberIndex* index = nullptr);

// The label of sector `s` in messages: `sector 7 "lift1"`, or `sector 7` without a name.
std::string sectorLabel(const LevelModel& model, std::size_t s);
std::string wallLabel(const LevelModel& model, std::size_t s, std::size_t w);

}  // namespace gob

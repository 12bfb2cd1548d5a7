// Which palette draws a picture, for every command that draws one. Pixels of BM, FME and
// WAX are indices into a level's palette, and none of them names one: an asset takes the
// palette of the first level (in menu order) that names it (its textures, its objects'
// sprites, frames and 3D objects, its light table by the level's base name), and otherwise
// the first level's. --palette or --level choose one palette for all. With none at hand, a
// grey ramp and a warning.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/palette.h"
#include "base/result.h"
#include "level/session.h"
#include "model/asset_source.h"
#include "model/level_model.h"

namespace gob::report {

// The archive a command reads, and the --with archives beside it, kept open for reading
// assets by name.
struct AssetArchives {
    Session main;
    std::vector<std::unique_ptr<Session>> with;
    AssetSource source;
};

// Opens the archive and every --with archive; an Error names the one that failed.
Result<std::unique_ptr<AssetArchives>> openAssetArchives(const std::string& archive,
                                                         const std::vector<std::string>& with);

struct ChosenPalette {
    std::string name;                        // "OUTPOST.PAL", or "a grey ramp"
    std::array<assets::Rgb, 256> colours{};  // 8-bit
    bool grey = false;
};

// What a level names for its pictures: its PALETTE, and its textures, sprites, frames and
// 3D objects, as written.
struct LevelNames {
    std::string level;    // the level's name, archive bytes
    std::string palette;  // empty when the level names none
    std::vector<std::string> assets;
};
LevelNames levelNames(std::string level, const LevelModel& model);

// Why a member takes its palette.
enum class PaletteReason : std::uint8_t {
    Given,         // --palette or --level
    LevelOfName,   // a light table, of the level it is named after
    NamedByLevel,  // of the first level that names it
    FirstLevel,    // no level names it (or its level's palette cannot be had)
    Grey,          // no palette at hand
};

struct PaletteUse {
    const ChosenPalette* palette = nullptr;  // never null
    PaletteReason reason = PaletteReason::Grey;
};

struct PaletteRequest {
    std::string palette;  // a PAL member of the archive or a --with archive
    std::string level;    // a level: its PALETTE line
};

class PaletteChooser {
  public:
    // Reads what the request or the levels need. An Error when the requested palette or level
    // cannot be had.
    static Result<PaletteChooser> make(const AssetArchives& archives,
                                       const PaletteRequest& request);

    // The one palette of that name for every member; an Error when it cannot be had.
    static Result<PaletteChooser> given(const AssetSource& source, std::string_view name);

    // By what the levels (in menu order) name.
    static PaletteChooser byLevels(const AssetSource& source,
                                   const std::vector<LevelNames>& levels);

    // The palette for the member of that name, and why.
    PaletteUse choose(std::string_view memberName) const;
    const ChosenPalette& forMember(std::string_view memberName) const {
        return *choose(memberName).palette;
    }

    // What was said once while choosing (a level that cannot be read).
    const std::vector<std::string>& warnings() const { return warnings_; }

    // The warning that the member's level's palette cannot be had, the first time a member
    // of that level asks.
    std::optional<std::string> noteFor(std::string_view memberName) const;

  private:
    static constexpr std::size_t Fallback = static_cast<std::size_t>(-1);
    static constexpr std::size_t NoNote = static_cast<std::size_t>(-1);
    struct Use {
        std::size_t palette = Fallback;  // into palettes_
        std::size_t note = NoNote;       // into notes_
        bool ownLevel = false;           // the light table named after the level
    };
    bool given_ = false;
    std::vector<ChosenPalette> palettes_;
    std::size_t fallback_ = 0;                       // for the members no level names
    std::unordered_map<std::string, Use> byMember_;  // upper-cased names
    std::vector<std::string> notes_;
    mutable std::vector<bool> noteSaid_;
    std::vector<std::string> warnings_;
};

// The PAL member of that name, decoded, or why it cannot be had.
Result<ChosenPalette> loadPalette(const AssetSource& source, std::string_view name);

// The grey ramp: index i is (i, i, i).
ChosenPalette greyRamp();

}  // namespace gob::report

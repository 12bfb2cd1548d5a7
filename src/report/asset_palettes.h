// Which palette draws a picture. Pixels of BM, FME and WAX are indices into a level's
// palette, and none of them names one: an asset takes the palette of the first level (in
// menu order) that names it (its textures, its objects' sprites, frames and 3D objects, its
// light table by the level's base name), and otherwise the first level's. --palette or
// --level choose one palette for all. With none at hand, a grey ramp and a warning.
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
    std::string name;  // "OUTPOST.PAL", or "a grey ramp"
    std::array<assets::Rgb, 256> colours{};  // 8-bit
    bool grey = false;
};

struct PaletteRequest {
    std::string palette;  // a PAL member of the archive or a --with archive
    std::string level;    // a level: its PALETTE line
};

class PaletteChooser {
  public:
    // Reads what the request or the levels need. An Error when the requested palette or level
    // cannot be had.
    static Result<PaletteChooser> make(const AssetArchives& archives, const PaletteRequest& request);

    // The palette for the member of that name.
    const ChosenPalette& forMember(std::string_view memberName) const;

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
    };
    std::vector<ChosenPalette> palettes_;
    std::size_t fallback_ = 0;  // for the members no level names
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

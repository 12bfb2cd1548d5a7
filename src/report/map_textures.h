// Floors drawn with their textures for `map --textures`: each sector's FLOOR TEXTURE through
// the level's palette, 8 texels to a world unit, moved by the line's offsets, and shaded by
// the sector's light through the level's light table (CMP) where there is one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/palette.h"
#include "assets/picture.h"
#include "model/asset_source.h"
#include "model/level_model.h"
#include "report/asset_palettes.h"
#include "report/map_drawing.h"
#include "report/picture_surface.h"

namespace gob::report {

inline constexpr double TexelsPerUnit = 8;

class TexturedFloors : public FloorPainter {
  public:
    // Reads the level's palette, light table and the floor textures its sectors use. What
    // cannot be had is said in `notes` (the floors then keep their colour, or are unshaded).
    static TexturedFloors read(const LevelModel& model, const AssetSource& source,
                               std::vector<std::string>& notes);

    bool fill(cairo_t* cr, const MapSector& sector, const MapLayout& layout) const override;

    bool shaded() const { return colourMap_.has_value(); }
    const std::string& paletteName() const { return palette_.name; }

  private:
    ChosenPalette palette_;
    std::optional<assets::ColourMap> colourMap_;
    std::vector<std::optional<assets::Picture>> textures_;  // by texture index
    mutable std::map<std::pair<std::int32_t, std::int32_t>, Surface> surfaces_;  // (texture, light)
};

}  // namespace gob::report

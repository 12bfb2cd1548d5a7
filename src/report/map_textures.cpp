/*
 * Prepares floor textures once for a level, then paints a sector's floor with them on request.
 * Reading gathers a palette, an optional light table and the pictures that sectors use; a failure
 * there adds a note and leaves a fallback in place. Painting turns a picture into a cairo surface
 * the first time its texture and light are asked for, and keeps it in a cache that even the const
 * fill changes.
 */
#include "report/map_textures.h"

#include <algorithm>

#include "assets/bitmap.h"
#include "base/text.h"
#include "report/report_text.h"

namespace gob::report {

TexturedFloors TexturedFloors::read(const LevelModel& model, const AssetSource& source,
                                    std::vector<std::string>& notes) {
    TexturedFloors floors;
    floors.palette_ = greyRamp();
    if (model.header.palette.name == NoName) {
        notes.push_back("the level names no palette: textures drawn with a grey ramp");
    } else if (Result<ChosenPalette> p = loadPalette(source, model.text(model.header.palette.name)); p) {
        floors.palette_ = std::move(*p);
    } else {
        notes.push_back(shown(p.error().message, MessageStyle) + ": textures drawn with a grey ramp");
    }
    // A level without this file gets no note; one that is there but cannot be read or decoded
    // does.
    const std::string cmpName = toUpper(model.levelName) + ".CMP";
    if (source.find(cmpName)) {
        Result<std::vector<std::uint8_t>> bytes = source.readNamed(cmpName);
        // A read error is passed on as the decoding result, so one check below reports either
        // failure.
        Result<assets::ColourMap> cmp = bytes ? assets::decodeColourMap(*bytes) : Result<assets::ColourMap>(bytes.error());
        if (cmp) floors.colourMap_ = std::move(*cmp);
        else notes.push_back(shown(cmpName, MessageStyle) + ": " + shown(cmp.error().message, MessageStyle) + ": floors not shaded");
    }
    const std::size_t count = model.header.textures.size();
    // The slots keep the header's numbering, so a texture that is unused or fails leaves an empty
    // one and shifts no other.
    floors.textures_.resize(count);
    // Marking first means a texture shared by many floors is decoded, or complained of, once.
    std::vector<bool> used(count, false);
    for (const LevelSector& s : model.sectors) {
        if (s.floorTexture >= 0 && static_cast<std::size_t>(s.floorTexture) < count) used[static_cast<std::size_t>(s.floorTexture)] = true;
    }
    for (std::size_t t = 0; t < count; ++t) {
        if (!used[t]) continue;
        const std::string_view name = model.text(model.header.textures[t].name);
        if (!source.find(name)) {
            notes.push_back("texture " + shown(name, MessageStyle) + " is not at hand: its floors keep their colour");
            continue;
        }
        Result<std::vector<std::uint8_t>> bytes = source.readNamed(name);
        Result<assets::Bitmap> bm = bytes ? assets::decodeBitmap(*bytes) : Result<assets::Bitmap>(bytes.error());
        if (!bm) {
            notes.push_back("texture " + shown(name, MessageStyle) + ": " + shown(bm.error().message, MessageStyle) +
                            ": its floors keep their colour");
            continue;
        }
        floors.textures_[t] = std::move(bm->frames.front().picture);
    }
    return floors;
}

// Fills the path already set on the context. On false neither path nor source has been touched, so
// the caller can still paint the plain colour.
bool TexturedFloors::fill(cairo_t* cr, const MapSector& sector, const MapLayout& l) const {
    if (sector.pit || sector.floorTexture < 0 ||
        static_cast<std::size_t>(sector.floorTexture) >= textures_.size() ||
        !textures_[static_cast<std::size_t>(sector.floorTexture)])
        return false;
    // Without a light table every sector takes 31, so a texture needs a single surface.
    const std::int32_t light = colourMap_ ? std::clamp(sector.light, 0, 31) : 31;
    auto [entry, fresh] = surfaces_.try_emplace({sector.floorTexture, light}, nullptr);
    if (fresh) {
        const assets::Picture& p = *textures_[static_cast<std::size_t>(sector.floorTexture)];
        std::array<std::uint8_t, 256> remap{};
        if (colourMap_) {
            for (std::size_t i = 0; i < 256; ++i)
                remap[i] = colourMap_->shade(static_cast<std::uint32_t>(light), static_cast<std::uint8_t>(i));
        }
        entry->second = pictureSurface(p, palette_.colours, false, colourMap_ ? &remap : nullptr);
    }
    // An empty surface stays cached too, so a failed one is not built again.
    if (!entry->second) return false;
    // Page to texels: x grows east, rows grow south, 8 texels a world unit.
    const double k = TexelsPerUnit / l.scale;
    // The pattern matrix runs from page to texels: at scale 4, originX 100 and offset 0.5, page x
    // 100 gives 2 * 100 + 8 * (0.5 - 25) = texel 4.
    cairo_matrix_t m;
    cairo_matrix_init(&m, k, 0, 0, k, TexelsPerUnit * (sector.floorOffsetX - l.originX / l.scale),
                      -TexelsPerUnit * (l.originY / l.scale + sector.floorOffsetZ));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(entry->second.get());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // From scale 8 a texel covers a whole page unit or more and keeps hard edges; below that
    // texels are blended.
    cairo_pattern_set_filter(pattern, l.scale >= TexelsPerUnit ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this drops ours.
    cairo_pattern_destroy(pattern);
    return true;
}

}  // namespace gob::report

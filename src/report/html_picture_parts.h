// What the picture pages share: pictures written as indexed PNGs through a palette, the
// zoom buttons and the <img> they scale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/palette.h"
#include "assets/picture.h"
#include "report/html_assets.h"

namespace gob::report {

using Colours = std::array<assets::Rgb, 256>;

std::string num(std::int64_t v);
std::string size2(std::uint32_t w, std::uint32_t h);

// Writes the picture as "m/..." through `colours` (see-through pixels clear), mirrored left
// to right when `flip`.
Status writePng(AssetPages& pages, const std::string& relative, const assets::Picture& p,
                const Colours& colours, bool flip = false);

// The zoom that shows the largest side at most 320 pixels (at least 1).
int startZoom(std::uint32_t side);
// The zoom buttons (and the pause button of an animated page).
std::string zoomControls(int zoom, bool animated);
// An <img> of a picture file of the member pages' folder, scaled by the zoom; one of an
// animation's frames when `frame`.
std::string img(std::string_view file, std::string_view alt, std::uint32_t w, std::uint32_t h,
                int zoom, bool frame = false, bool hidden = false);
void paletteFacts(FactList& facts, const PaletteUse& chosen);
// "12-f3.png": frame 3 of member row 12.
std::string frameFile(std::int32_t row, std::size_t frame);

// The pages of FME frames and WAX sprites.
Status framePage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                 FactList& facts, std::string& figure, std::string& problem,
                 std::vector<std::string>& notes);
Status spritePage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                  FactList& facts, std::string& figure, std::string& problem,
                  std::vector<std::string>& notes);

}  // namespace gob::report

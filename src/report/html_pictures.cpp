// The pages of palettes, light tables and textures, and what the picture pages share.
#include <algorithm>
#include <array>
#include <map>

#include "assets/bitmap.h"
#include "assets/palette.h"
#include "report/html_assets.h"
#include "report/html_picture_parts.h"
#include "report/html_source.h"
#include "report/html_text.h"
#include "report/png_file.h"

namespace gob::report {
namespace {

// The picture as an indexed PNG through `colours`. See-through pixels take index 0, made
// clear; the picture's own pixels of index 0 (when they are not see-through) move to an
// index the picture does not use, of the same colour. Mirrored left to right when `flip`.
Result<std::vector<std::uint8_t>> picturePng(const assets::Picture& p, const Colours& colours,
                                             bool flip) {
    IndexedImage image;
    image.width = p.width;
    image.height = p.height;
    image.colours = colours;
    std::vector<std::uint8_t> indices(p.pixels.size());
    // Rows keep their order and only columns turn. With a width of 4 and flip, x 0 takes column 3
    // and x 3 takes column 0. The pixels must hold width times height entries.
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x)
            indices[std::size_t{y} * p.width + x] =
                p.pixels[std::size_t{y} * p.width + (flip ? p.width - 1 - x : x)];
    if (p.seeThrough == assets::SeeThrough::IndexZero) image.zeroSeeThrough = true;
    if (p.seeThrough == assets::SeeThrough::Mask) {
        // Pixels under the mask count as used too, which may cost a free index but never gives
        // away one that shows.
        std::array<bool, 256> used{};
        for (const std::uint8_t i : p.pixels) used[i] = true;
        // The search starts at 1 because index 0 is about to become the clear one. If 0 to 4 are
        // in use and 5 is not, 5 is taken; if 1 to 255 are all in use, the mask is not applied and
        // the masked pixels keep their indices.
        const auto spare = std::find(used.begin() + 1, used.end(), false);
        if (spare != used.end()) {
            const auto s = static_cast<std::uint8_t>(spare - used.begin());
            // The spare index gets the colour of index 0, so pixels moved to it look the same.
            image.colours[s] = colours[0];
            for (std::uint32_t y = 0; y < p.height; ++y) {
                for (std::uint32_t x = 0; x < p.width; ++x) {
                    // The indices are mirrored by now but the mask is not, so the mask needs the
                    // source column.
                    const std::size_t from =
                        std::size_t{y} * p.width + (flip ? p.width - 1 - x : x);
                    std::uint8_t& to = indices[std::size_t{y} * p.width + x];
                    // The mask is asked first: a masked pixel that holds 0 must stay 0, while an
                    // unmasked 0 moves to the spare index and stays visible.
                    if (p.mask[from] != 0)
                        to = 0;
                    else if (to == 0)
                        to = s;
                }
            }
            image.zeroSeeThrough = true;
        }
    }
    image.indices = indices;
    return encodeIndexedPng(image);
}

}  // namespace

std::string num(std::int64_t v) {
    return groupedNumber(v);
}
std::string size2(std::uint32_t w, std::uint32_t h) {
    return num(w) + " \u00d7 " + num(h);
}

// The PNG is encoded in memory first, so an encoding error leaves no file behind. writeFile
// refuses a path that exists, so each picture needs a name of its own.
Status writePng(AssetPages& pages, const std::string& relative, const assets::Picture& p,
                const Colours& colours, bool flip) {
    Result<std::vector<std::uint8_t>> png = picturePng(p, colours, flip);
    if (!png) return png.error();
    return pages.folder.writeFile(
        relative, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

// Doubles the zoom while the doubled side still fits 320, up to 8. A side of 64 grows to 128 and
// 256 and stops before 512, giving 4; a side of 200 stays at 1. The results 1, 2, 4 and 8 are
// those zoomControls has buttons for.
int startZoom(std::uint32_t side) {
    int z = 1;
    while (z < 8 && side * static_cast<std::uint32_t>(z) * 2 <= 320) z *= 2;
    return z;
}

std::string zoomControls(int zoom, bool animated) {
    std::string html = "<div class=\"zoom\" role=\"group\" aria-label=\"Zoom\"><span>Zoom</span>";
    for (const int z : {1, 2, 4, 8}) {
        html += "<button type=\"button\" data-zoom=\"" + std::to_string(z) + "\" aria-pressed=\"" +
                (z == zoom ? "true" : "false") + "\">" + std::to_string(z) + "\u00d7</button>";
    }
    // An id may occur once in an HTML page, so a page can hold one set of animated controls.
    if (animated) html += "<button type=\"button\" id=\"play\">Pause</button>";
    return html + "</div>\n";
}

// alt is escaped here but file is not, so file must hold no character special to HTML; names made
// from row and frame numbers meet that. width and height carry the zoomed size, data-width and
// data-height the picture's own: a width of 64 at zoom 4 gives 256 and 64.
std::string img(std::string_view file, std::string_view alt, std::uint32_t w, std::uint32_t h,
                int zoom, bool frame, bool hidden) {
    std::string html = "<img class=\"pixels checker\" src=\"" + std::string(file) + "\" alt=\"";
    appendHtml(html, alt);
    html += "\" width=\"" + std::to_string(w * static_cast<std::uint32_t>(zoom)) + "\" height=\"" +
            std::to_string(h * static_cast<std::uint32_t>(zoom)) + "\" data-width=\"" +
            std::to_string(w) + "\" data-height=\"" + std::to_string(h) + "\"";
    if (frame) html += " data-frame";
    if (hidden) html += " hidden";
    return html + ">";
}

// There is no default case, so a compiler that checks switches over enums can report a reason left
// out. Grey leaves the switch and takes the last return.
std::string_view reasonText(PaletteReason reason) {
    switch (reason) {
        case PaletteReason::Given:
            return "given with --palette";
        case PaletteReason::LevelOfName:
            return "of the level of that name";
        case PaletteReason::NamedByLevel:
            return "of the first level that names it";
        case PaletteReason::FirstLevel:
            return "of the first level";
        case PaletteReason::Grey:
            break;
    }
    return "no palette at hand: a grey ramp";
}

// A grey ramp has no member name, so the reason stands alone; otherwise the fact reads like NAME
// (of the first level).
void paletteFacts(FactList& facts, const PaletteUse& chosen) {
    const std::string why(reasonText(chosen.reason));
    facts.add("Palette",
              chosen.palette->grey ? why : archiveUtf8(chosen.palette->name) + " (" + why + ")");
}

std::string frameFile(std::int32_t row, std::size_t frame) {
    return std::to_string(row) + "-f" + std::to_string(frame) + ".png";
}

namespace {

// Bytes that do not decode are no failure of the report: the reason goes into problem and the
// status is still Success. An Error comes only from writing the PNG. colourMapPage and bitmapPage
// keep to the same split.
Status palettePage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                   FactList& facts, std::string& figure, std::string& problem,
                   std::vector<std::string>& notes) {
    Result<assets::Palette> decoded = assets::decodePalette(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::Palette& p = *decoded;
    facts.add("Colours", "256");
    if (p.clamped > 0) facts.add("Components above 63", num(p.clamped) + ", shown as 63");
    if (p.extraBytes > 0)
        facts.add("Bytes after the palette", num(static_cast<std::int64_t>(p.extraBytes)));
    notes = p.notes;
    // These are the colours to draw with; the unscaled components in p.colours appear only in the
    // title of each square.
    const Colours colours = p.scaled();
    figure =
        "<figure><svg class=\"swatch\" viewBox=\"0 0 16 16\" width=\"384\" height=\"384\" "
        "role=\"img\" aria-label=\"The 256 colours\">\n";
    for (std::size_t i = 0; i < 256; ++i) {
        static constexpr std::string_view Hex = "0123456789abcdef";
        std::string colour = "#";
        for (const std::uint8_t c : {colours[i].r, colours[i].g, colours[i].b}) {
            // Two hex digits, high half first: 171 gives 10 and 11, written "ab".
            colour += Hex[c >> 4];
            colour += Hex[c & 15];
        }
        // Sixteen squares make a row: index 35 lands in column 3 of row 2, both counted from 0.
        // With 384 pixels over 16 units, a square is 24 pixels wide.
        figure += "<rect x=\"" + std::to_string(i % 16) + "\" y=\"" + std::to_string(i / 16) +
                  "\" width=\"1\" height=\"1\" fill=\"" + colour + "\"><title>" +
                  std::to_string(i) + ": " + colour + " (" + std::to_string(p.colours[i].r) + ", " +
                  std::to_string(p.colours[i].g) + ", " + std::to_string(p.colours[i].b) +
                  ")</title></rect>\n";
    }
    figure +=
        "</svg><figcaption>Index 0 at the top left, 15 at the top right; each colour's index and "
        "value on hovering it.</figcaption></figure>\n";
    // The swatch as a picture too, for the gallery.
    assets::Picture swatch;
    swatch.width = swatch.height = 16;
    for (int i = 0; i < 256; ++i) swatch.pixels.push_back(static_cast<std::uint8_t>(i));
    const std::string file = std::to_string(row) + ".png";
    if (Status w = writePng(pages, "m/" + file, swatch, colours); !w) return w;
    // The entry is added only after the file was written, and its path starts at the report's top
    // folder, hence the "m/".
    pages.galleries.palettes.push_back(
        {row, archiveUtf8(pages.archive.row(row).name), "m/" + file, "256 colours", 16, 16});
    return Success;
}

Status colourMapPage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                     FactList& facts, std::string& figure, std::string& problem,
                     std::vector<std::string>& notes) {
    Result<assets::ColourMap> decoded = assets::decodeColourMap(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::ColourMap& m = *decoded;
    // choose gets the name as the archive holds it; archiveUtf8 is for text shown on the page.
    const std::string name(pages.archive.row(row).name);
    const PaletteUse chosen = pages.palettes.choose(name);
    facts.add("Light levels", std::to_string(assets::LightLevels));
    facts.add("Full light", "table " + std::to_string(m.brightestTable) + ", which leaves " +
                                num(m.unchangedInBrightest) + " of 256 indices as they are");
    facts.add("Head-lamp ramp", m.hasHeadLamp ? "yes, 128 bytes" : "no");
    paletteFacts(facts, chosen);
    notes = m.notes;
    // The picture holds indices, not colours: pixel x of row y is the index that x becomes at
    // light level LightLevels - 1 - y. The chosen palette gives them colour when the PNG is
    // written.
    assets::Picture p;
    p.width = 256;
    p.height = assets::LightLevels;
    // Full light at the top, dark at the bottom.
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < 256; ++x)
            p.pixels.push_back(m.shade(assets::LightLevels - 1 - y, static_cast<std::uint8_t>(x)));
    const std::string file = std::to_string(row) + ".png";
    if (Status w = writePng(pages, "m/" + file, p, chosen.palette->colours); !w) return w;
    // img is told 256 by 32, so the 32 has to match LightLevels. The file name goes without "m/"
    // because the page itself lies in that folder.
    figure = zoomControls(2, false) + "<figure class=\"picture\">" +
             img(file, archiveUtf8(name), 256, 32, 2) +
             "<figcaption>Each row is a light level, full light at the top; each column a colour "
             "index.</figcaption></figure>\n";
    return Success;
}

// Needs at least one frame, which bitmapPage checks beforehand. Dimensions and see-through are
// those of the first frame alone.
void bitmapFacts(const assets::Bitmap& b, FactList& facts) {
    const assets::Picture& first = b.frames.front().picture;
    facts.add("Dimensions", size2(first.width, first.height));
    facts.add("Compression", assets::compressionName(b.compression));
    const char* clear = first.seeThrough == assets::SeeThrough::None ? "none"
                        : first.seeThrough == assets::SeeThrough::IndexZero
                            ? "index 0"
                            : "the pixels the compression skips";
    facts.add("See-through", clear);
    facts.add("Size as a texture", "logSizeY " + std::to_string(b.logSizeY));
    if (b.multiple) {
        facts.add("Frames", num(static_cast<std::int64_t>(b.frames.size())));
        facts.add("Rate", b.frameRate == 0 ? "0: a switch, one frame at a time"
                                           : std::to_string(b.frameRate) + " frames a second");
        facts.add("Frame offsets",
                  "counted from " + std::to_string(b.offsetBase) + ": " + b.baseReading);
    }
}

Status bitmapPage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                  FactList& facts, std::string& figure, std::string& problem,
                  std::vector<std::string>& notes) {
    Result<assets::Bitmap> decoded = assets::decodeBitmap(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::Bitmap& b = *decoded;
    if (b.frames.empty()) {
        problem = "it holds no picture";
        return Success;
    }
    const std::string name = archiveUtf8(pages.archive.row(row).name);
    const PaletteUse chosen = pages.palettes.choose(pages.archive.row(row).name);
    bitmapFacts(b, facts);
    paletteFacts(facts, chosen);
    notes = b.notes;
    const Colours colours = chosen.palette->colours;
    // One zoom serves all frames, so it follows the largest side among them: frames of 64 by 64
    // and 32 by 128 give 128 and a zoom of 2.
    std::uint32_t side = 1;
    for (const assets::BmFrame& f : b.frames)
        side = std::max({side, f.picture.width, f.picture.height});
    const int zoom = startZoom(side);
    if (!b.multiple) {
        const assets::Picture& p = b.frames.front().picture;
        const std::string file = std::to_string(row) + ".png";
        if (Status w = writePng(pages, "m/" + file, p, colours); !w) return w;
        figure = zoomControls(zoom, false) + "<figure class=\"picture\">" +
                 img(file, name, p.width, p.height, zoom) + "</figure>\n";
        pages.galleries.textures.push_back(
            {row, name, "m/" + file, size2(p.width, p.height), p.width, p.height});
        return Success;
    }
    std::string frames;
    // A switch has rate 0 and is given 1 here, which matches the caption's one frame a second.
    std::string animation = "<figure class=\"picture\"><span class=\"anim\" data-rate=\"" +
                            std::to_string(std::max<int>(b.frameRate, 1)) + "\">";
    // Each frame is written once and shown twice: in the animation, where all but the first start
    // hidden, and as a still with its own caption below.
    for (std::size_t i = 0; i < b.frames.size(); ++i) {
        const assets::Picture& p = b.frames[i].picture;
        const std::string file = frameFile(row, i);
        if (Status w = writePng(pages, "m/" + file, p, colours); !w) return w;
        const std::string alt = name + " frame " + std::to_string(i);
        animation += img(file, alt, p.width, p.height, zoom, true, i > 0);
        frames += "<figure>" + img(file, alt, p.width, p.height, zoom) + "<figcaption>frame " +
                  std::to_string(i) + ", " + size2(p.width, p.height) + "</figcaption></figure>\n";
        // The gallery lists the bitmap once, with its first frame as the picture.
        if (i == 0) {
            pages.galleries.textures.push_back(
                {row, name, "m/" + file,
                 size2(p.width, p.height) + ", " + std::to_string(b.frames.size()) + " frames",
                 p.width, p.height});
        }
    }
    animation += "</span><figcaption>" +
                 std::string(b.frameRate == 0 ? "A switch: its frames in turn, one a second"
                                              : "Playing at its rate") +
                 "</figcaption></figure>\n";
    figure = zoomControls(zoom, true) + animation + "<h2>Frames</h2>\n<div class=\"views\">\n" +
             frames + "</div>\n";
    return Success;
}

}  // namespace

// Hands the bytes to the page function of their kind, which fills facts, figure, problem and
// notes. For a kind without a case all four stay as they came and the status is Success.
Status pictureFigure(AssetPages& pages, std::int32_t row, AssetKind kind,
                     std::span<const std::uint8_t> bytes, FactList& facts, std::string& figure,
                     std::string& problem, std::vector<std::string>& notes) {
    switch (kind) {
        case AssetKind::Palette:
            return palettePage(pages, row, bytes, facts, figure, problem, notes);
        case AssetKind::ColourMap:
            return colourMapPage(pages, row, bytes, facts, figure, problem, notes);
        case AssetKind::Bitmap:
            return bitmapPage(pages, row, bytes, facts, figure, problem, notes);
        case AssetKind::Frame:
            return framePage(pages, row, bytes, facts, figure, problem, notes);
        case AssetKind::Sprite:
            return spritePage(pages, row, bytes, facts, figure, problem, notes);
        default:
            return Success;
    }
}

}  // namespace gob::report

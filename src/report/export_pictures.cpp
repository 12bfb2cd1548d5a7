// export of pictures: BM (a PNG, or a PNG per frame and a GIF), FME (a PNG and a JSON), WAX
// (a sheet PNG, a JSON and a GIF per action), PAL (a swatch PNG and a GIMP palette), CMP (a
// PNG of its light tables).
#include <nlohmann/json.hpp>
#include <string>

#include "assets/bitmap.h"
#include "assets/palette.h"
#include "assets/sprite.h"
#include "report/export_kinds.h"
#include "report/gif_file.h"
#include "report/picture_pixels.h"
#include "report/png_file.h"
#include "report/report_text.h"

namespace gob::report {
namespace {

using Json = nlohmann::ordered_json;
using Files = std::vector<ExportedFile>;

// The largest sheet or canvas a sprite is drawn on.
constexpr std::size_t MaxSheetPixels = 64u * 1024 * 1024;
constexpr std::int64_t MaxCanvasSide = 65535;  // of a PNG or GIF here

// The dump throws on a string that is not valid UTF-8, so a member's stored name has to be
// converted before it is put into a document.
ExportedFile jsonFile(std::string suffix, const Json& document) {
    const std::string text = document.dump(2) + "\n";
    return {std::move(suffix), std::vector<std::uint8_t>(text.begin(), text.end())};
}

Result<ExportedFile> pngFile(std::string suffix, std::uint32_t width, std::uint32_t height,
                             std::span<const std::uint8_t> indices, const Colours& colours,
                             bool zeroClear) {
    Result<std::vector<std::uint8_t>> png =
        encodeIndexedPng(IndexedImage{width, height, indices, colours, zeroClear});
    if (!png) return png.error();
    return ExportedFile{std::move(suffix), std::move(*png)};
}

// All frames go through zeroClear together, so the PNGs and the GIF share one colour table and one
// decision about index 0. The pictures are pointers into the decoded bitmap, which has to stay
// alive until the files are encoded. An error at any frame drops the files already made, so the
// caller gets the whole set or none.
Result<Files> exportBm(const ExportInput& in) {
    Result<assets::Bitmap> decoded = assets::decodeBitmap(in.bytes);
    if (!decoded) return decoded.error();
    const assets::Bitmap& bm = *decoded;
    std::vector<const assets::Picture*> pictures;
    for (const assets::BmFrame& f : bm.frames) pictures.push_back(&f.picture);
    const ZeroClear ready = zeroClear(pictures, in.palette.colours);
    Files files;
    // A single picture ends here with one ".png"; a bitmap of several frames gives ".0.png",
    // ".1.png" and so on, then one ".gif". Taking the front relies on the decoder having delivered
    // at least one frame.
    if (!bm.multiple) {
        const assets::Picture& p = *pictures.front();
        Result<ExportedFile> png = pngFile(".png", p.width, p.height, ready.indices.front(),
                                           ready.colours, ready.clear);
        if (!png) return png.error();
        files.push_back(std::move(*png));
        return files;
    }
    GifAnimation gif;
    gif.colours = ready.colours;
    // Index 0 is declared clear only when zeroClear says so. The background is then restored
    // between frames, since otherwise an earlier frame would show through the clear pixels of the
    // next one.
    if (ready.clear) gif.clearIndex = 0;
    gif.restoreBackground = ready.clear;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const assets::Picture& p = *pictures[i];
        Result<ExportedFile> png = pngFile("." + std::to_string(i) + ".png", p.width, p.height,
                                           ready.indices[i], ready.colours, ready.clear);
        if (!png) return png.error();
        files.push_back(std::move(*png));
        // The canvas grows to the widest and the tallest frame, which need not be the same one:
        // frames of 32 x 64 and 48 x 16 give 48 x 64. Each frame is placed at the top left corner.
        gif.width = std::max(gif.width, p.width);
        gif.height = std::max(gif.height, p.height);
        gif.frames.push_back({0, 0, p.width, p.height, ready.indices[i], gifDelay(bm.frameRate)});
    }
    Result<std::vector<std::uint8_t>> animated = encodeGif(gif);
    if (!animated) return animated.error();
    files.push_back({".gif", std::move(*animated)});
    return files;
}

Json frameJson(const assets::SpriteFrame& f, const assets::Picture& p) {
    return {{"insertX", f.insertX}, {"insertY", f.insertY}, {"flip", f.flip},
            {"width", p.width},     {"height", p.height}};
}

Result<Files> exportFme(const ExportInput& in) {
    Result<assets::Fme> decoded = assets::decodeFme(in.bytes);
    if (!decoded) return decoded.error();
    const assets::Picture& p = decoded->cell.picture;
    // An array of one, because zeroClear takes a list of pictures; its answer is therefore read
    // with front().
    const assets::Picture* one[] = {&p};
    const ZeroClear ready = zeroClear(one, in.palette.colours);
    Files files;
    Result<ExportedFile> png =
        pngFile(".png", p.width, p.height, ready.indices.front(), ready.colours, ready.clear);
    if (!png) return png.error();
    files.push_back(std::move(*png));
    Json doc = {{"member", utf8Of(in.name)}, {"palette", in.palette.name}};
    // Merges the frame's keys into the top level of the document, after the member and the
    // palette, instead of nesting them.
    doc.update(frameJson(decoded->frame, p));
    doc["compressed"] = decoded->cell.compressed;
    files.push_back(jsonFile(".json", doc));
    return files;
}

// One row of the sheet: an action's view.
struct SheetRow {
    std::size_t action = 0;
    std::size_t view = 0;
    std::size_t sequence = 0;
};

// Lays every view of every action out as one row of a sheet, describes that sheet in a JSON, and
// adds a GIF per action that has frames to show. The order in which the rows are collected here is
// the order the JSON numbers them in, so both loops must walk actions and views alike.
Result<Files> exportWax(const ExportInput& in) {
    Result<assets::Wax> decoded = assets::decodeWax(in.bytes);
    if (!decoded) return decoded.error();
    const assets::Wax& wax = *decoded;
    std::vector<SheetRow> rows;
    std::size_t columns = 0;
    for (std::size_t a = 0; a < wax.actions.size(); ++a) {
        for (std::size_t v = 0; v < wax.actions[a].views.size(); ++v) {
            const std::size_t sequence = wax.actions[a].views[v].sequence;
            rows.push_back({a, v, sequence});
            // The longest sequence sets the width of the sheet; shorter rows keep empty cells at
            // their end.
            columns = std::max(columns, wax.sequences[sequence].frames.size());
        }
    }
    // The box is taken over every frame of the sprite, not per row, so all cells have one size and
    // one anchor and the frames line up across the sheet.
    std::vector<std::size_t> allFrames(wax.frames.size());
    for (std::size_t f = 0; f < allFrames.size(); ++f) allFrames[f] = f;
    const CanvasBox box = canvasOf(wax, allFrames);
    // Has to come before the sides are used: they feed the size sums below, and a few far-flung
    // insertion points are enough to make the box huge.
    if (!box.fits(MaxCanvasSide))
        return Error{"WAX: its frames' insertion points spread them over more than " +
                     std::to_string(MaxCanvasSide) + " pixels"};
    const std::size_t cw = box.width(), ch = box.height();
    // At least one cell each way, so a sprite without rows or frames still gives a sheet with an
    // area. Three rows, a longest sequence of 5 and a box of 40 x 60 give 200 x 180.
    const std::size_t sheetW = std::max<std::size_t>(1, columns) * cw;
    const std::size_t sheetH = std::max<std::size_t>(1, rows.size()) * ch;
    // The sides and the area are limited separately: 10000 x 8000 passes both side limits, but its
    // 80,000,000 pixels exceed the 67,108,864 allowed. The test stands before the allocation of
    // the sheet.
    if (sheetW * sheetH > MaxSheetPixels || sheetW > 65535 || sheetH > 65535)
        return Error{"WAX: a sheet of " + std::to_string(sheetW) + " x " + std::to_string(sheetH) +
                     " pixels is too large to write"};
    // Filled with index 0, which the PNG below declares clear, so whatever no frame covers is
    // transparent.
    std::vector<std::uint8_t> sheet(sheetW * sheetH, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::size_t>& frames = wax.sequences[rows[r].sequence].frames;
        for (std::size_t c = 0; c < frames.size(); ++c) {
            const assets::SpriteFrame& frame = wax.frames[frames[c]];
            // The offsets are the top left corner of the cell: with cells of 40 x 60, column 2 of
            // row 1 starts at 80, 60.
            drawFrame(sheet, static_cast<std::uint32_t>(sheetW), box,
                      static_cast<std::int64_t>(c * cw), static_cast<std::int64_t>(r * ch), frame,
                      wax.cells[frame.cell].picture);
        }
    }
    Files files;
    Result<ExportedFile> png = pngFile(".png", static_cast<std::uint32_t>(sheetW),
                                       static_cast<std::uint32_t>(sheetH), sheet,
                                       in.palette.colours, true);
    if (!png) return png.error();
    files.push_back(std::move(*png));

    // The document: what each row and column of the sheet is, and what is shared.
    Json actions = Json::array();
    std::vector<std::size_t> sequenceUses(wax.sequences.size(), 0);
    std::vector<std::size_t> frameUses(wax.frames.size(), 0);
    std::vector<std::size_t> cellUses(wax.cells.size(), 0);
    // A sequence counts once for each view that shows it.
    for (const SheetRow& row : rows) ++sequenceUses[row.sequence];
    // A frame counts once for each place it has in a sequence, so one listed twice in the same
    // sequence counts 2, while a sequence shared by several views adds nothing more. The JSON
    // gives this number as "sharedBy".
    for (const assets::WaxSequence& s : wax.sequences)
        for (const std::size_t f : s.frames) ++frameUses[f];
    for (const assets::SpriteFrame& f : wax.frames) ++cellUses[f.cell];
    // Runs on across the actions without a reset, which makes it the row's index in the sheet.
    std::size_t rowNumber = 0;
    for (const assets::WaxAction& a : wax.actions) {
        Json views = Json::array();
        for (const assets::WaxView& v : a.views) {
            views.push_back({{"slot", v.slot},
                             {"row", rowNumber++},
                             {"sequence", v.sequence},
                             {"frames", wax.sequences[v.sequence].frames}});
        }
        actions.push_back({{"slot", a.slot},
                           {"frameRate", a.frameRate},
                           {"worldWidth", a.worldWidth},
                           {"worldHeight", a.worldHeight},
                           {"views", std::move(views)}});
    }
    Json frames = Json::array();
    for (std::size_t f = 0; f < wax.frames.size(); ++f) {
        const assets::SpriteFrame& frame = wax.frames[f];
        Json j = frameJson(frame, wax.cells[frame.cell].picture);
        j["cell"] = frame.cell;
        j["sharedBy"] = frameUses[f];
        frames.push_back(std::move(j));
    }
    Json shared = Json::array();
    for (std::size_t s = 0; s < wax.sequences.size(); ++s) {
        // Only sequences shown by two or more views are listed as shared.
        if (sequenceUses[s] < 2) continue;
        Json views = Json::array();
        for (const SheetRow& row : rows) {
            if (row.sequence == s)
                views.push_back({{"action", wax.actions[row.action].slot},
                                 {"view", wax.actions[row.action].views[row.view].slot}});
        }
        shared.push_back({{"sequence", s}, {"views", std::move(views)}});
    }
    // The anchor is the box's origin seen from the corner of a cell, hence the minus signs: a left
    // edge of -20 gives an anchorX of 20. Together with the cell size it lets a reader find the
    // same point in every cell.
    Json doc = {{"member", utf8Of(in.name)},
                {"palette", in.palette.name},
                {"sheet",
                 {{"columns", columns},
                  {"rows", rows.size()},
                  {"cellWidth", cw},
                  {"cellHeight", ch},
                  {"anchorX", -box.left},
                  {"anchorY", -box.top}}},
                {"actions", std::move(actions)},
                {"frames", std::move(frames)},
                {"sharedSequences", std::move(shared)},
                {"cells", wax.cells.size()}};
    files.push_back(jsonFile(".json", doc));

    // Each action's front view (view 0, else the first there is), on one canvas.
    for (const assets::WaxAction& a : wax.actions) {
        if (a.views.empty()) continue;
        const std::vector<std::size_t>& seq = wax.sequences[a.views.front().sequence].frames;
        if (seq.empty()) continue;
        // Fitted to this sequence alone, so the GIF can be smaller than a cell of the sheet, and
        // its anchor can differ from the one in the JSON.
        const CanvasBox canvas = canvasOf(wax, seq);  // inside the sheet's box, checked above
        std::vector<std::vector<std::uint8_t>> pictures;
        GifAnimation gif;
        gif.width = canvas.width();
        gif.height = canvas.height();
        gif.colours = in.palette.colours;
        gif.clearIndex = 0;
        gif.restoreBackground = true;
        for (const std::size_t f : seq) {
            // The width is widened first so that the product is computed as a size_t. Each frame
            // gets a fresh canvas of index 0 and covers the whole GIF, so nothing of the frame
            // before it remains.
            std::vector<std::uint8_t> frameCanvas(std::size_t{gif.width} * gif.height, 0);
            const assets::SpriteFrame& frame = wax.frames[f];
            drawFrame(frameCanvas, gif.width, canvas, 0, 0, frame, wax.cells[frame.cell].picture);
            pictures.push_back(std::move(frameCanvas));
        }
        for (const std::vector<std::uint8_t>& p : pictures)
            gif.frames.push_back({0, 0, gif.width, gif.height, p, gifDelay(a.frameRate)});
        Result<std::vector<std::uint8_t>> animated = encodeGif(gif);
        if (!animated) return animated.error();
        // Named by the action's slot, not by its position in the list, to agree with "slot" in the
        // JSON; skipped actions leave gaps in the numbers.
        files.push_back({"." + std::to_string(a.slot) + ".gif", std::move(*animated)});
    }
    return files;
}

// Draws the member in its own colours; the palette chosen for the export is not used.
Result<Files> exportPal(const ExportInput& in) {
    Result<assets::Palette> decoded = assets::decodePalette(in.bytes);
    if (!decoded) return decoded.error();
    const Colours colours = decoded->scaled();
    constexpr std::uint32_t Swatch = 16;
    // A grid of 16 x 16 squares, each 16 pixels wide and high, makes a picture of 256 x 256. Pixel
    // x 35, y 20 lies in column 2 of row 1 and so shows index 18.
    std::vector<std::uint8_t> pixels(256 * Swatch * Swatch);
    for (std::uint32_t y = 0; y < 16 * Swatch; ++y)
        for (std::uint32_t x = 0; x < 16 * Swatch; ++x)
            pixels[y * 16 * Swatch + x] = static_cast<std::uint8_t>((y / Swatch) * 16 + x / Swatch);
    Files files;
    Result<ExportedFile> png = pngFile(".png", 16 * Swatch, 16 * Swatch, pixels, colours, false);
    if (!png) return png.error();
    files.push_back(std::move(*png));
    std::string gpl = "GIMP Palette\nName: " + utf8Of(in.name) + "\nColumns: 16\n#\n";
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The longest line, with three-digit numbers throughout, takes 22 characters and the
        // closing null, well within the buffer.
        char line[48];
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", colours[i].r, colours[i].g,
                      colours[i].b, i);
        gpl += line;
    }
    files.push_back({".gpl", std::vector<std::uint8_t>(gpl.begin(), gpl.end())});
    return files;
}

Result<Files> exportCmp(const ExportInput& in) {
    Result<assets::ColourMap> decoded = assets::decodeColourMap(in.bytes);
    if (!decoded) return decoded.error();
    // One pixel row per light level and one column per colour index, holding the index the table
    // maps it to: level 3, index 10 is pixel 778. The buffer has to hold 256 bytes for each level.
    std::vector<std::uint8_t> pixels(assets::RemapBytes);
    for (std::uint32_t level = 0; level < assets::LightLevels; ++level)
        for (std::uint32_t i = 0; i < 256; ++i) pixels[level * 256 + i] = decoded->tables[level][i];
    Files files;
    Result<ExportedFile> png =
        pngFile(".png", 256, assets::LightLevels, pixels, in.palette.colours, false);
    if (!png) return png.error();
    files.push_back(std::move(*png));
    return files;
}

}  // namespace

// The cases must agree with the kinds runExport counts as pictures; a kind added there but not
// here ends as the error below, and the member is reported as not exported.
Result<Files> exportPicture(ExportKind kind, const ExportInput& in) {
    switch (kind) {
        case ExportKind::Bm:
            return exportBm(in);
        case ExportKind::Fme:
            return exportFme(in);
        case ExportKind::Wax:
            return exportWax(in);
        case ExportKind::Pal:
            return exportPal(in);
        case ExportKind::Cmp:
            return exportCmp(in);
        default:
            return Error{"not a picture"};
    }
}

}  // namespace gob::report

// sheet: a contact sheet of every picture of one kind in the archive, each fitted into a tile
// with its name under it, drawn with cairo onto PNG pages that stay under cairo's limit.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "archive/atomic_output.h"
#include "assets/bitmap.h"
#include "assets/palette.h"
#include "assets/sprite.h"
#include "report/asset_palettes.h"
#include "report/export_kinds.h"
#include "report/map_drawing.h"
#include "report/picture_surface.h"
#include "report/report_commands.h"
#include "report/report_context.h"
#include "report/sheet_layout.h"

namespace gob::report {
namespace {

// There is no error path here: a word that matches none of the three names counts as Bm, so a
// misspelt kind would quietly select the textures.
ExportKind kindOf(std::string_view kind) {
    if (kind == "frames") return ExportKind::Fme;
    if (kind == "sprites") return ExportKind::Wax;
    if (kind == "palettes") return ExportKind::Pal;
    return ExportKind::Bm;
}

// The picture a tile shows: a texture's first frame, a frame, a sprite's first action's
// first view's first frame, a palette's 16 x 16 swatch.
Result<Surface> tileSurface(ExportKind kind, std::span<const std::uint8_t> bytes,
                            const ChosenPalette& palette) {
    switch (kind) {
        case ExportKind::Bm: {
            Result<assets::Bitmap> bm = assets::decodeBitmap(bytes);
            if (!bm) return bm.error();
            return pictureSurface(bm->frames.front().picture, palette.colours);
        }
        case ExportKind::Fme: {
            Result<assets::Fme> fme = assets::decodeFme(bytes);
            if (!fme) return fme.error();
            return pictureSurface(fme->cell.picture, palette.colours, fme->frame.flip);
        }
        case ExportKind::Wax: {
            Result<assets::Wax> wax = assets::decodeWax(bytes);
            if (!wax) return wax.error();
            // Actions and views are walked in stored order, and a view whose sequence has no
            // frames is passed over. If the first view is empty the next view is tried, then the
            // next action, so the error below is reached only when no view of the sprite leads to
            // a frame.
            for (const assets::WaxAction& a : wax->actions) {
                for (const assets::WaxView& v : a.views) {
                    const std::vector<std::size_t>& frames = wax->sequences[v.sequence].frames;
                    if (frames.empty()) continue;
                    const assets::SpriteFrame& f = wax->frames[frames.front()];
                    return pictureSurface(wax->cells[f.cell].picture, palette.colours, f.flip);
                }
            }
            return Error{"WAX: no frame to show"};
        }
        // This branch serves Pal. The swatch gives each of the 256 pixels its own index as value,
        // so every colour appears once, and it is drawn in the member's own colours; the palette
        // argument plays no part.
        default: {
            Result<assets::Palette> pal = assets::decodePalette(bytes);
            if (!pal) return pal.error();
            assets::Picture swatch{16, 16, {}, assets::SeeThrough::None, {}};
            for (int i = 0; i < 256; ++i) swatch.pixels.push_back(static_cast<std::uint8_t>(i));
            return pictureSurface(swatch, pal->scaled());
        }
    }
}

// The darker grey fills the whole square first, then the lighter squares are gathered into one
// path and filled together. Row j starts at column j % 2 and steps by two, which shifts every
// second row by one square. With a tile of 128 each square is 16 pixels wide.
void checker(cairo_t* cr, double x, double y, double size) {
    cairo_rectangle(cr, x, y, size, size);
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.86);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    const double square = size / 8;
    for (int j = 0; j < 8; ++j)
        for (int i = (j % 2); i < 8; i += 2) cairo_rectangle(cr, x + i * square, y + j * square, square, square);
    cairo_fill(cr);
}

void centredText(cairo_t* cr, const std::string& text, double centreX, double baseline, double width) {
    cairo_text_extents_t e;
    std::string shownText = text;
    cairo_text_extents(cr, shownText.c_str(), &e);
    while (e.x_advance > width && shownText.size() > 2) {
        shownText.pop_back();
        const std::string cut = shownText + "\xE2\x80\xA6";
        cairo_text_extents(cr, cut.c_str(), &e);
        if (e.x_advance <= width) shownText = cut;
        if (e.x_advance <= width) break;
    }
    // The advance measured last belongs to the text about to be shown, and half of it is taken off
    // the centre to find the left edge.
    cairo_move_to(cr, centreX - e.x_advance / 2, baseline);
    cairo_show_text(cr, shownText.c_str());
}

// Draws one cell whose square has its top left corner at x, y. The checker goes down first, so it
// stays visible wherever the picture does not fill the square. A null picture with `failed` set
// gives a red cross and a red label instead.
void drawTile(cairo_t* cr, const SheetLayout& l, double x, double y, cairo_surface_t* picture,
              const std::string& label, bool failed) {
    checker(cr, x, y, l.tile);
    if (picture) {
        const double w = cairo_image_surface_get_width(picture);
        const double h = cairo_image_surface_get_height(picture);
        // The smaller ratio keeps the whole picture inside the square. A 50 x 40 picture gives
        // min(2.56, 3.2) = 2.56, floored to 2, so it is drawn 100 x 80 and moved in by 14 and 24
        // pixels. A 320 x 200 picture gives 0.4 and is shrunk to 128 x 80.
        double scale = std::min(l.tile / w, l.tile / h);
        if (scale > 1) scale = std::floor(scale);  // small pictures grow by whole pixels
        // The move and the scale must not outlive the picture, or the label below and every later
        // tile would be displaced and enlarged too.
        cairo_save(cr);
        cairo_translate(cr, x + (l.tile - w * scale) / 2, y + (l.tile - h * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture, 0, 0);
        // Nearest keeps the edges of enlarged pixels sharp; a shrunken picture needs smoothing,
        // because nearest would drop whole rows and columns.
        cairo_pattern_set_filter(cairo_get_source(cr), scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    } else if (failed) {
        cairo_set_source_rgb(cr, 0.75, 0.1, 0.1);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x + 16, y + 16);
        cairo_line_to(cr, x + l.tile - 16, y + l.tile - 16);
        cairo_move_to(cr, x + l.tile - 16, y + 16);
        cairo_line_to(cr, x + 16, y + l.tile - 16);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, failed ? 0.75 : 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, 12);
    // The label may be 138 pixels wide with the default sizes, two less than the 140 from one tile
    // to the next, so neighbouring names do not run together.
    centredText(cr, label, x + l.tile / 2.0, y + l.tile + 15, l.tile + l.gap - 2);
}

// The write callback for cairo's PNG stream. The closure has to be a live AtomicOutput; a failed
// write becomes an error status, which makes cairo stop and hand it back to runSheet.
cairo_status_t toOutput(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<AtomicOutput*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

// The file of page `page` (0-based): the name given, then NAME-2.png, NAME-3.png, ...
std::string pageName(const std::string& outputPath, std::size_t page) {
    if (page == 0) return outputPath;
    const std::size_t dot = outputPath.size() - 4;  // ".png", checked by the command line
    return outputPath.substr(0, dot) + "-" + std::to_string(page + 1) + outputPath.substr(dot);
}

}  // namespace

// Returns 1 when no sheet can be made, and also when the sheet was written but some picture on it
// could not be read or decoded. Pages are drawn and committed one after the other, so a page that
// fails leaves the earlier ones in place.
int runSheet(Output& o, const std::string& archive, const SheetOptions& options) {
    // pageName takes 4 off this unsigned length, which would wrap round for a shorter name.
    if (options.outputPath.size() < 4) {
        complain(o.err, "the sheet's file name must end in .png");
        return 1;
    }
    Result<std::unique_ptr<AssetArchives>> opened = openAssetArchives(archive, options.with);
    if (!opened) {
        complain(o.err, opened.error().message);
        return 1;
    }
    const AssetArchives& archives = **opened;
    const ExportKind kind = kindOf(options.kind);
    const Result<PaletteChooser> palettes = PaletteChooser::make(archives, {options.palette, {}});
    if (!palettes) {
        complain(o.err, palettes.error().message);
        return 1;
    }
    for (const std::string& warning : palettes->warnings()) complain(o.err, warning);
    std::vector<std::int32_t> rows;
    const Archive& a = archives.main.archive;
    // Rows count from 1, so the last one is memberCount itself. Only the main archive supplies
    // tiles; those given by --with add none.
    for (std::int32_t row = 1; row <= a.memberCount; ++row) {
        if (exportKindOf(a.row(row).name.view()) == kind) rows.push_back(row);
    }
    // Leaving here keeps an empty grid from being drawn, and everything below may count on at
    // least one row.
    if (rows.empty()) {
        complain(o.err, "the archive holds no " + options.kind);
        return 1;
    }
    const SheetLayout l = sheetLayout(rows.size());
    int status = 0;
    // Kept outside the page loop so that the grey ramp warning comes once for the whole sheet, not
    // once a page or a picture.
    bool greySaid = false;
    for (std::size_t page = 0; page < l.pages; ++page) {
        const std::string target = pageName(options.outputPath, page);
        const int height = l.pageHeight(page);
        Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, l.pageWidth(), height));
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        // cairo's text calls take UTF-8, so the archive's name goes through displayText and the
        // separating dot is spelled as its two UTF-8 bytes.
        std::string heading = displayText(archives.main.archiveFileName) + "  \xC2\xB7  " + options.kind +
                              "  \xC2\xB7  " + std::to_string(rows.size()) + (rows.size() == 1 ? " picture" : " pictures");
        if (l.pages > 1) heading += "  \xC2\xB7  page " + std::to_string(page + 1) + " of " + std::to_string(l.pages);
        cairo_move_to(cr, l.gap, 26);
        cairo_show_text(cr, heading.c_str());
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // The page shows the rows from `first` up to but not including `last`. With 1632 tiles a
        // page, 2000 pictures put 0 to 1631 on the first page and 1632 to 1999 on the second.
        const std::size_t first = page * l.perPage();
        const std::size_t last = std::min(rows.size(), first + l.perPage());
        for (std::size_t i = first; i < last; ++i) {
            const std::int32_t row = rows[i];
            const std::string name(a.row(row).name.view());
            const std::string label = shown(memberReference(a, row), MessageStyle);
            const ChosenPalette& palette = palettes->forMember(name);
            // A palette is drawn in its own colours, so notes and warnings about the chosen
            // palette would mean nothing for that kind.
            if (kind != ExportKind::Pal) {
                if (const std::optional<std::string> note = palettes->noteFor(name)) complain(o.err, *note);
            }
            if (palette.grey && kind != ExportKind::Pal && !greySaid) {
                greySaid = true;
                complain(o.err, "warning: " + label +
                                    ": no palette at hand, pictures are drawn with a grey ramp "
                                    "(--palette names one)");
            }
            Result<std::vector<std::uint8_t>> bytes = archives.source.read(a, row);
            // A read error is turned into the same result type as a decoding error, so both are
            // reported in one place. Neither ends the run: the tile gets its cross, the status
            // becomes 1 and the next picture follows.
            Result<Surface> picture = bytes ? tileSurface(kind, *bytes, palette) : Result<Surface>(bytes.error());
            if (!picture) {
                complain(o.err, label + ": " + shown(picture.error().message, MessageStyle));
                status = 1;
            }
            // The place is counted from the page's first picture. Place 10 in 8 columns is column
            // 2 of row 1, which gives x = 12 + 2 * 140 = 292 and y = 40 + 160 = 200.
            const std::size_t at = i - first;
            const double x = l.gap + static_cast<double>(at % static_cast<std::size_t>(l.columns)) * l.cellWidth();
            const double y = l.header + static_cast<double>(at / static_cast<std::size_t>(l.columns)) * l.cellHeight();
            drawTile(cr, l, x, y, picture ? picture->get() : nullptr, displayText(name), !picture);
        }
        // A cairo context keeps its first error and ignores later drawing, so this one check
        // covers the whole page. It has to be read before the context is destroyed.
        const cairo_status_t drawn = cairo_status(cr);
        cairo_destroy(cr);
        if (drawn != CAIRO_STATUS_SUCCESS) {
            complain(o.err, std::string("Cannot draw the sheet: ") + cairo_status_to_string(drawn));
            return 1;
        }
        // The output is begun only after the page has been drawn without error, so a drawing
        // failure never gets as far as the target.
        Result<AtomicOutput> out = AtomicOutput::begin(target, archives.main.archivePath);
        if (!out) {
            complain(o.err, out.error().message);
            return 1;
        }
        const cairo_status_t written = cairo_surface_write_to_png_stream(surface.get(), toOutput, &*out);
        // commit runs only when cairo wrote the complete PNG; otherwise the output is left
        // uncommitted and the failure takes the same way out as a failed commit.
        const Status committed =
            written == CAIRO_STATUS_SUCCESS ? out->commit() : Status(Error{"Cannot write " + target});
        if (!committed) {
            complain(o.err, committed.error().message);
            return 1;
        }
        o.out << shown(target, o.style) << ": " << (last - first) << (last - first == 1 ? " picture, " : " pictures, ")
              << l.pageWidth() << " x "
              << height << " pixels\n";
    }
    return status;
}

}  // namespace gob::report

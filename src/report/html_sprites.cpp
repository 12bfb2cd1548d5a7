// The pages of sprites: an FME frame, and a WAX with its actions and views playing, each
// view's frames placed by their insertion points on one canvas.
#include <algorithm>
#include <map>

#include "assets/sprite.h"
#include "report/html_picture_parts.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

// Of a WAX, at most this many frames get a picture of their own.
constexpr std::size_t MaxShownFrames = 1024;

// The box a frame's picture takes around the anchor, by its insertion point (mirrored
// around the anchor when flipped).
struct Box {
    // The top left corner relative to the anchor at 0, 0, so x and y may be negative; one unit is
    // one picture pixel.
    std::int64_t x = 0, y = 0, w = 0, h = 0;
};
// Unflipped, the picture starts at insertX; flipped, its right edge lands at -insertX, so its left
// edge is -(insertX + w). With insertX -10 and width 30 the box runs from -10 to 20, and flipped
// from -20 to 10. Just x is mirrored: insertY is the top edge either way. The sum is made in 64
// bits, so an extreme insertion point cannot overflow it.
Box frameBox(const assets::SpriteFrame& f, const assets::Picture& p) {
    const std::int64_t w = p.width, h = p.height;
    return {f.flip ? -(std::int64_t{f.insertX} + w) : f.insertX, f.insertY, w, h};
}

// One view (a sequence of frames) as an SVG animation, its frames placed by their insertion
// points on one canvas.
std::string sequenceSvg(const assets::Wax& w, const assets::WaxSequence& seq, std::int32_t row,
                        int rate, int zoom, std::string_view label) {
    // First pass: the smallest box around the frames, with its right and bottom edges kept in x1
    // and y1 until the size is known.
    Box all{0, 0, 0, 0};
    bool first = true;
    std::int64_t x1 = 0, y1 = 0;
    for (const std::size_t fi : seq.frames) {
        const assets::SpriteFrame& f = w.frames[fi];
        const Box b = frameBox(f, w.cells[f.cell].picture);
        // The first frame sets the box instead of widening the zero one, which would pull the
        // anchor into the canvas: frames from x 40 to 60 would get one from 0 to 60.
        if (first) {
            all = b;
            x1 = b.x + b.w;
            y1 = b.y + b.h;
            first = false;
        } else {
            all.x = std::min(all.x, b.x);
            all.y = std::min(all.y, b.y);
            x1 = std::max(x1, b.x + b.w);
            y1 = std::max(y1, b.y + b.h);
        }
    }
    // A viewBox without width or height is not drawn, so an empty sequence or empty pictures still
    // get one unit each way.
    all.w = std::max<std::int64_t>(1, x1 - all.x);
    all.h = std::max<std::int64_t>(1, y1 - all.y);
    // The viewBox is in picture pixels around the anchor. Only width and height carry the zoom;
    // data-width and data-height keep the unzoomed size. A rate of zero or less goes out as 1.
    std::string svg = "<svg class=\"pixels anim checker\" data-rate=\"" +
                      std::to_string(std::max(rate, 1)) + "\" viewBox=\"" + std::to_string(all.x) +
                      " " + std::to_string(all.y) + " " + std::to_string(all.w) + " " +
                      std::to_string(all.h) + "\" width=\"" + std::to_string(all.w * zoom) +
                      "\" height=\"" + std::to_string(all.h * zoom) + "\" data-width=\"" +
                      std::to_string(all.w) + "\" data-height=\"" + std::to_string(all.h) +
                      "\" role=\"img\" aria-label=\"";
    appendHtml(svg, label);
    svg += "\">";
    // Second pass: one image per step of the sequence, so a frame used twice is placed twice.
    // Later steps start hidden.
    for (std::size_t k = 0; k < seq.frames.size(); ++k) {
        const std::size_t fi = seq.frames[k];
        const assets::SpriteFrame& f = w.frames[fi];
        const Box b = frameBox(f, w.cells[f.cell].picture);
        // spritePage writes no picture for a frame at or past MaxShownFrames, so its step is left
        // out, though the canvas still counts its box.
        const std::string file = fi < MaxShownFrames ? frameFile(row, fi) : std::string();
        if (file.empty()) continue;
        svg += "<image data-frame href=\"" + file + "\" x=\"" + std::to_string(b.x) + "\" y=\"" +
               std::to_string(b.y) + "\" width=\"" + std::to_string(b.w) + "\" height=\"" +
               std::to_string(b.h) + "\" visibility=\"" + (k == 0 ? "visible" : "hidden") + "\"/>";
    }
    return svg + "</svg>";
}

// Slots 0, 4 and 5 give "views 0, 4, 5"; slot 3 alone gives "view 3".
std::string viewList(const std::vector<std::uint32_t>& slots) {
    std::string text = slots.size() == 1 ? "view " : "views ";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(slots[i]);
    }
    return text;
}

}  // namespace

// Data that cannot be decoded does not stop the report: the message goes into `problem`, the
// figure and the gallery stay untouched, and Success is returned. An error status means that the
// picture could not be written.
Status framePage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                 FactList& facts, std::string& figure, std::string& problem,
                 std::vector<std::string>& notes) {
    Result<assets::Fme> decoded = assets::decodeFme(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::Fme& f = *decoded;
    const assets::Picture& p = f.cell.picture;
    const std::string name = archiveUtf8(pages.archive.row(row).name);
    // The palette is chosen by the name's bytes as the archive has them, not by the UTF-8 form
    // made for the page.
    const PaletteUse chosen = pages.palettes.choose(pages.archive.row(row).name);
    facts.add("Dimensions", size2(p.width, p.height));
    facts.add("Insertion point",
              std::to_string(f.frame.insertX) + ", " + std::to_string(f.frame.insertY));
    facts.add("Mirrored", f.frame.flip ? "yes (shown mirrored)" : "no");
    facts.add("Compression", f.cell.compressed ? "RLE0 columns" : "none");
    paletteFacts(facts, chosen);
    notes = f.notes;
    // The page lies in m/ beside its picture, so the image link is the bare file name; the gallery
    // and the written path start at the report's top folder.
    const std::string file = std::to_string(row) + ".png";
    if (Status w = writePng(pages, "m/" + file, p, chosen.palette->colours, f.frame.flip); !w)
        return w;
    const int zoom = startZoom(std::max(p.width, p.height));
    figure = zoomControls(zoom, false) + "<figure class=\"picture\">" +
             img(file, name, p.width, p.height, zoom) + "</figure>\n";
    pages.galleries.sprites.push_back(
        {row, name, "m/" + file, size2(p.width, p.height), p.width, p.height});
    return Success;
}

// Reports a decoding failure as framePage does. A failed picture write ends it before the figure
// is set or the gallery gets an entry.
Status spritePage(AssetPages& pages, std::int32_t row, std::span<const std::uint8_t> bytes,
                  FactList& facts, std::string& figure, std::string& problem,
                  std::vector<std::string>& notes) {
    Result<assets::Wax> decoded = assets::decodeWax(bytes);
    if (!decoded) {
        problem = decoded.error().message;
        return Success;
    }
    const assets::Wax& w = *decoded;
    const std::string name = archiveUtf8(pages.archive.row(row).name);
    const PaletteUse chosen = pages.palettes.choose(pages.archive.row(row).name);
    std::size_t views = 0;
    for (const assets::WaxAction& a : w.actions) views += a.views.size();
    facts.add("Actions", num(static_cast<std::int64_t>(w.actions.size())));
    facts.add("Views", num(static_cast<std::int64_t>(views)) + ", of " +
                           num(static_cast<std::int64_t>(w.sequences.size())) +
                           " distinct sequences");
    facts.add("Frames", num(static_cast<std::int64_t>(w.frames.size())) + " distinct, of " +
                            num(static_cast<std::int64_t>(w.cells.size())) + " cells");
    paletteFacts(facts, chosen);
    notes = w.notes;
    if (w.frames.size() > MaxShownFrames)
        notes.push_back("only the first " + std::to_string(MaxShownFrames) + " frames are shown");
    const Colours colours = chosen.palette->colours;
    // One zoom for the whole page, taken from the largest side of a cell, keeps the frames in
    // proportion to each other. Starting at 1 keeps a zero from startZoom when there are no cells.
    std::uint32_t side = 1;
    for (const assets::Cell& c : w.cells)
        side = std::max({side, c.picture.width, c.picture.height});
    const int zoom = startZoom(side);
    std::string frames;
    for (std::size_t i = 0; i < w.frames.size() && i < MaxShownFrames; ++i) {
        // Frames can share a cell and still differ in flip, so a file is written per frame, not
        // per cell.
        const assets::SpriteFrame& f = w.frames[i];
        const assets::Picture& p = w.cells[f.cell].picture;
        if (Status r = writePng(pages, "m/" + frameFile(row, i), p, colours, f.flip); !r) return r;
        frames +=
            "<figure>" +
            img(frameFile(row, i), name + " frame " + std::to_string(i), p.width, p.height, zoom) +
            "<figcaption>frame " + std::to_string(i) + ": " + size2(p.width, p.height) +
            ", insertion " + std::to_string(f.insertX) + ", " + std::to_string(f.insertY) +
            (f.flip ? ", mirrored" : "") + "</figcaption></figure>\n";
    }
    std::string actions;
    bool thumb = false;
    for (const assets::WaxAction& a : w.actions) {
        actions += "<h3>Action " + std::to_string(a.slot) + " <span class=\"note\">" +
                   std::to_string(a.frameRate) + " frames a second, world size " +
                   std::to_string(a.worldWidth) + " \u00d7 " + std::to_string(a.worldHeight) +
                   "</span></h3>\n<div class=\"views\">\n";
        // Views that share a sequence are shown once.
        std::map<std::size_t, std::vector<std::uint32_t>> bySequence;
        // The map sorts by sequence number, so `order` keeps the order of first appearance. Views
        // 0, 1 and 2 with sequences 5, 2 and 5 give the order 5, 2 and the labels "views 0, 2" and
        // "view 1".
        std::vector<std::size_t> order;
        for (const assets::WaxView& v : a.views) {
            if (!bySequence.contains(v.sequence)) order.push_back(v.sequence);
            bySequence[v.sequence].push_back(v.slot);
        }
        for (const std::size_t s : order) {
            const assets::WaxSequence& seq = w.sequences[s];
            const std::string label = viewList(bySequence[s]);
            // This also guards the front() calls below, which need at least one frame.
            if (seq.frames.empty()) continue;
            actions += "<figure>" +
                       sequenceSvg(w, seq, row, a.frameRate, zoom,
                                   name + " action " + std::to_string(a.slot) + ", " + label) +
                       "<figcaption>" + label + ": " + std::to_string(seq.frames.size()) +
                       (seq.frames.size() == 1 ? " frame" : " frames") + "</figcaption></figure>\n";
            // The gallery gets one entry for the member: the opening frame of the first sequence
            // whose opening frame has a picture file.
            if (!thumb && seq.frames.front() < MaxShownFrames) {
                const assets::Picture& p = w.cells[w.frames[seq.frames.front()].cell].picture;
                pages.galleries.sprites.push_back(
                    {row, name, "m/" + frameFile(row, seq.frames.front()),
                     num(static_cast<std::int64_t>(w.actions.size())) + " actions, " +
                         size2(p.width, p.height),
                     p.width, p.height});
                thumb = true;
            }
        }
        actions += "</div>\n";
    }
    figure = zoomControls(zoom, true) + "<h2>Actions and views</h2>\n" + actions +
             "<h2>Frames</h2>\n<div class=\"views\">\n" + frames + "</div>\n";
    return Success;
}

}  // namespace gob::report

/*
 * Turns asset members of the archive into HTML: one page for each binary asset, a figure for each
 * text asset, and the gallery pages that show pictures together. A member's name picks its kind,
 * its bytes are read whole, and soundFigure or pictureFigure fills in the facts, the figure, the
 * notes and, if decoding fails, a problem text for the template. Members that fail are added here
 * to the Galleries shared through AssetPages. writeGalleries reads those lists as they stand, so
 * it must run after the member pages are written. Two constant tables decide which extension means
 * which kind and which gallery pages exist.
 */
#include "report/html_assets.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text.h"
#include "report/html_index.h"
#include "report/html_source.h"
#include "report/html_text.h"

namespace gob::report {
namespace {

struct KindName {
    std::string_view extension;
    AssetKind kind;
};
// Compared exactly, so an extension must be spelled as memberType returns it. The array size has
// to follow the rows: too many rows do not compile, while a spare row would be an empty extension
// with kind None.
constexpr std::array<KindName, 9> KindNames = {{{"PAL", AssetKind::Palette},
                                                {"CMP", AssetKind::ColourMap},
                                                {"BM", AssetKind::Bitmap},
                                                {"FME", AssetKind::Frame},
                                                {"WAX", AssetKind::Sprite},
                                                {"VOC", AssetKind::Sound},
                                                {"GMD", AssetKind::Music},
                                                {"3DO", AssetKind::Model},
                                                {"VUE", AssetKind::Path}}};

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// a kind is added.
std::string_view kindText(AssetKind kind) {
    switch (kind) {
        case AssetKind::Palette:
            return "palette";
        case AssetKind::ColourMap:
            return "light tables";
        case AssetKind::Bitmap:
            return "picture (texture)";
        case AssetKind::Frame:
            return "sprite frame";
        case AssetKind::Sprite:
            return "sprite of actions and views";
        case AssetKind::Sound:
            return "sound";
        case AssetKind::Music:
            return "music";
        case AssetKind::Model:
            return "3D object";
        case AssetKind::Path:
            return "paths of 3D objects";
        case AssetKind::None:
            break;
    }
    return "binary";
}

// Notes can carry bytes in the archive's own encoding, so each is converted before it reaches the
// UTF-8 page.
mustache::data notesData(const std::vector<std::string>& notes) {
    mustache::data list{mustache::data::type::list};
    for (const std::string& n : notes) list.push_back(archiveUtf8(n));
    return list;
}

// `items` is a pointer to member: a row names its list without needing a Galleries object, and
// writeGalleries applies it to the one it is given.
struct GalleryPage {
    std::string_view file, label, title, intro;
    std::vector<GalleryItem> Galleries::*items;
};
// The order of the rows is the order of the header links and of the writing. Both come from this
// table, so a page added here gets its link too.
constexpr std::array<GalleryPage, 3> GalleryPages = {{
    {"textures.html", "Textures", "Textures",
     "Every BM picture of the archive, through the palette each is shown with; a multiple BM by "
     "its first frame.",
     &Galleries::textures},
    {"sprites.html", "Sprites", "Sprites",
     "Every FME frame and every WAX sprite of the archive, a WAX by the first view of its first "
     "action.",
     &Galleries::sprites},
    {"palettes.html", "Palettes", "Palettes",
     "Every PAL palette of the archive, index 0 at the top left.", &Galleries::palettes},
}};

}  // namespace

AssetKind assetKindOf(std::string_view name) {
    const std::string type = memberType(name);
    for (const KindName& k : KindNames)
        if (type == k.extension) return k.kind;
    return AssetKind::None;
}

void FactList::add(std::string label, std::string value) {
    facts_.emplace_back(std::move(label), std::move(value));
}

// The list keeps the order of the add calls, and a label added twice is shown twice.
mustache::data FactList::data() const {
    mustache::data list{mustache::data::type::list};
    for (const auto& [label, value] : facts_) {
        mustache::data item;
        item.set("label", label);
        item.set("value", value);
        list.push_back(item);
    }
    return list;
}

// A member that cannot be read or decoded is not an error here: its page is still written, with
// the problem text, and the result is false. An error comes back only when a figure function
// returns a failed status or the page cannot be written. `facts` is taken by value, so the
// caller's list stays as it was.
Result<bool> writeAssetPage(AssetPages& pages, std::int32_t row, AssetKind kind, FactList facts) {
    const MemberEntry m = pages.archive.row(row);
    facts.add("Kind", std::string(kindText(kind)));
    std::string figure, problem;
    std::vector<std::string> notes;
    Result<std::vector<std::uint8_t>> bytes = pages.source.read(pages.archive, row);
    if (!bytes) {
        problem = bytes.error().message;
    } else {
        // Failure has two ways out: a failed status ends the whole call, while text put in
        // `problem` lets the page go on and explain itself.
        Status done = kind == AssetKind::Sound || kind == AssetKind::Music
                          ? soundFigure(pages, row, kind, *bytes, facts, figure, problem, notes)
                          : pictureFigure(pages, row, kind, *bytes, facts, figure, problem, notes);
        if (!done) return done.error();
    }
    const std::string name = archiveUtf8(m.name);
    // The figure may have been partly built before decoding failed, so it is dropped and not shown
    // beside the problem.
    if (!problem.empty()) {
        figure.clear();
        // A picture that does not decode is still on its gallery, named, with no image.
        if (kind == AssetKind::Bitmap)
            pages.galleries.textures.push_back({row, name, "", "does not decode", 0, 0});
        if (kind == AssetKind::Frame || kind == AssetKind::Sprite)
            pages.galleries.sprites.push_back({row, name, "", "does not decode", 0, 0});
        if (kind == AssetKind::Palette)
            pages.galleries.palettes.push_back({row, name, "", "does not decode", 0, 0});
    }
    mustache::data d;
    d.set("facts", facts.data());
    // Set only when there is a problem, so that the template can test for the key itself.
    if (!problem.empty()) d.set("problem", archiveUtf8(problem));
    d.set("notes", notesData(notes));
    // A list section repeats for each note; this flag lets the template write something once
    // around them all.
    d.set("hasNotes", flag(!notes.empty()));
    d.set("figure", figure);
    const std::string body = pages.templates.render("asset", d);
    PageFrame frame{name, "../", "asset", {"asset.js"}};
    Status written = pages.templates.writePage(pages.folder, memberPage(row), frame,
                                               [&](ReportFolder::File& out) { out.write(body); });
    if (!written) return written.error();
    return problem.empty();
}

// Returns the figure and leaves the page to the caller. If the member cannot be read, the problem
// says why, and the "Kind" fact has already been added to the caller's list.
TextAssetFigure textAssetFigure(AssetPages& pages, std::int32_t row, AssetKind kind,
                                FactList& facts, const LineLink& lineLink) {
    const MemberEntry m = pages.archive.row(row);
    facts.add("Kind", std::string(kindText(kind)) + ", in text");
    Result<std::vector<std::uint8_t>> bytes = pages.source.read(pages.archive, row);
    if (!bytes) {
        TextAssetFigure f;
        f.problem = bytes.error().message;
        return f;
    }
    return textFigureOf(kind, *bytes, m.name, pages.archive, facts, lineLink);
}

std::vector<GalleryLink> galleryLinks() {
    std::vector<GalleryLink> links;
    for (const GalleryPage& g : GalleryPages)
        links.push_back({std::string(g.file), std::string(g.label)});
    return links;
}

// An empty list still gets its page, so the links from galleryLinks lead somewhere. The first page
// that cannot be written ends the loop; those before it stay in the folder.
Status writeGalleries(const HtmlTemplates& templates, ReportFolder& folder,
                      const Galleries& galleries) {
    for (const GalleryPage& g : GalleryPages) {
        mustache::data items{mustache::data::type::list};
        for (const GalleryItem& item : galleries.*g.items) {
            mustache::data d;
            d.set("row", std::to_string(item.row));
            d.set("name", item.name);
            if (!item.image.empty()) d.set("image", item.image);
            // Shown in a box of 128 pixels: small pictures by a whole factor, large ones fitted.
            const std::uint32_t side = std::max({item.width, item.height, 1u});
            // The integer division gives the whole factor, capped at 8: a side of 50 gives 128 /
            // 50 = 2, so 100 pixels, and a side of 10 gives 12, cut to 8, so 80. A 320 by 200
            // picture is scaled by 0.4 to 128 by 80.
            const double scale =
                side >= 128 ? 128.0 / side : std::min<std::uint32_t>(8, 128 / side);
            // At least one pixel each way: 1024 by 2 is scaled by 0.125, and its height of 0.25
            // would round to 0. Items that did not decode have size 0 and come out as 1 by 1.
            d.set("width", std::to_string(std::max(1L, std::lround(item.width * scale))));
            d.set("height", std::to_string(std::max(1L, std::lround(item.height * scale))));
            d.set("caption", item.caption);
            items.push_back(d);
        }
        mustache::data d;
        d.set("intro", std::string(g.intro));
        d.set("items", items);
        const std::string body = templates.render("gallery", d);
        PageFrame frame{std::string(g.title), "", "gallery", {}};
        Status written = templates.writePage(folder, g.file, frame,
                                             [&](ReportFolder::File& out) { out.write(body); });
        if (!written) return written;
    }
    return Success;
}

}  // namespace gob::report

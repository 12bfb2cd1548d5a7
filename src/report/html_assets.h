// The pages of asset members: pictures with their facts and a zoom that never smooths,
// sprites playing their views, palettes as swatches, sounds with a player, music as a MIDI
// download, 3D objects as wireframes and paths from above. The files a page shows go beside
// it ("m/12.png", "m/12-f3.png", "m/12.wav", "m/12.mid"); a member that does not decode gets
// a page that says why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/file_layer.h"
#include "level/session.h"
#include "report/asset_palettes.h"
#include "report/html_checks.h"
#include "report/html_output.h"
#include "report/html_pages.h"

namespace gob::report {

enum class AssetKind : std::uint8_t {
    None,
    Palette,
    ColourMap,
    Bitmap,
    Frame,
    Sprite,
    Sound,
    Music,
    Model,
    Path
};

// By the member name's extension.
AssetKind assetKindOf(std::string_view name);

// Text assets get the text page, with their figure above the lines.
inline bool isTextAsset(AssetKind kind) {
    return kind == AssetKind::Model || kind == AssetKind::Path;
}

// A picture shown on a gallery page.
struct GalleryItem {
    std::int32_t row = 0;
    std::string name;                     // UTF-8
    std::string image;                    // relative to the report's top folder
    std::string caption;                  // "64 × 64"
    std::uint32_t width = 0, height = 0;  // of the picture
};

struct Galleries {
    std::vector<GalleryItem> textures;
    std::vector<GalleryItem> sprites;
    std::vector<GalleryItem> palettes;
};

// A member's facts, in the order the page shows them.
class FactList {
  public:
    void add(std::string label, std::string value);
    mustache::data data() const;

  private:
    std::vector<std::pair<std::string, std::string>> facts_;
};

struct AssetPages {
    const HtmlTemplates& templates;
    ReportFolder& folder;
    const ReadOnlyFile& file;
    const Archive& archive;
    const AssetSource& source;       // reads the asset members whole
    const PaletteChooser& palettes;  // which palette each picture is shown with
    Galleries& galleries;
};

// The page of a binary asset member (all kinds but 3DO and VUE): true when the member
// decodes, false when its page says why it does not.
Result<bool> writeAssetPage(AssetPages& pages, std::int32_t row, AssetKind kind, FactList facts);

// For a 3DO or VUE member: its facts added to `facts`, and the figure (escaped HTML) shown
// above its lines; `problem` says why it does not decode.
struct TextAssetFigure {
    std::string html;
    std::string problem;
    std::vector<std::string> notes;
};
// `lineLink(line)` is the link, from the member's own page, to one of its lines.
using LineLink = std::function<std::string(std::int32_t line)>;
TextAssetFigure textAssetFigure(AssetPages& pages, std::int32_t row, AssetKind kind,
                                FactList& facts, const LineLink& lineLink);

// The parts of the kinds, in files of their own.
Status pictureFigure(AssetPages& pages, std::int32_t row, AssetKind kind,
                     std::span<const std::uint8_t> bytes, FactList& facts, std::string& figure,
                     std::string& problem, std::vector<std::string>& notes);
Status soundFigure(AssetPages& pages, std::int32_t row, AssetKind kind,
                   std::span<const std::uint8_t> bytes, FactList& facts, std::string& figure,
                   std::string& problem, std::vector<std::string>& notes);
TextAssetFigure textFigureOf(AssetKind kind, std::span<const std::uint8_t> bytes,
                             std::string_view name, const Archive& archive, FactList& facts,
                             const LineLink& lineLink);

// The three gallery pages, and the links every page's header shows to them.
std::vector<GalleryLink> galleryLinks();
Status writeGalleries(const HtmlTemplates& templates, ReportFolder& folder,
                      const Galleries& galleries);

}  // namespace gob::report

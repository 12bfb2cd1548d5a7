// The input is each of a level's three members at once (".LEV", ".O" and ".INF"), read into
// the level model: whatever it holds, the map's scene is built or refused, and the whole map
// (the level, its labels, the title, the legend, the scale bar and the notes) is drawn, at a
// chosen layer and difficulty picked by the first bytes, without a fault and with the drawing
// library's status clean. The drawing goes to a small surface kept from input to input, at one
// scale that fits every page into it.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/level_reader.h"
#include "report/map_drawing.h"
#include "report/map_labels.h"
#include "report/map_layout.h"
#include "report/map_scene.h"
#include "report/map_thinning.h"

// What fontconfig keeps for the life of the process (reached through cairo's text) is no leak
// of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

namespace {

constexpr int SurfaceSide = 64;

cairo_surface_t* surface() {
    static cairo_surface_t* kept =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, SurfaceSide, SurfaceSide);
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    gob::LevelTexts texts;
    texts.lev = input;
    texts.obj = input;
    texts.inf = input;
    const gob::LevelModel model = gob::readLevelModelFromText("FUZZ", texts);

    gob::report::MapOptions options;
    options.objects = true;
    options.labels = true;
    if (size > 0 && (data[0] & 1) != 0) options.layer = static_cast<std::int8_t>(data[0]) / 2;
    if (size > 1) options.difficulty = data[1] % 4 == 3 ? std::nullopt : std::optional<int>(data[1] % 4);
    auto scene = gob::report::buildMapScene(model, options);
    if (!scene) return 0;
    gob::report::MapLayout layout = gob::report::layoutMap(*scene, gob::report::MinMapSize);
    if (!(layout.height > 0) || layout.height > 4 * gob::report::MinMapSize) std::abort();
    gob::report::thinMap(*scene, layout);
    const gob::report::MapLabels labels = gob::report::placeLabels(*scene, layout);
    for (const gob::report::PlacedLabel& label : labels.placed)
        if (!layout.map.contains(label.x, label.y)) std::abort();
    scene->leftOut[static_cast<std::size_t>(gob::report::LeftOut::Label)] = labels.leftOut;
    layout = gob::report::layoutMap(*scene, gob::report::MinMapSize);
    gob::report::MapTexts mapTexts;
    mapTexts.heading = gob::report::displayText(model.text(model.header.levelName.name));
    mapTexts.subtitle = "FUZZ";
    mapTexts.notes = gob::report::leftOutLines(*scene);

    cairo_t* cr = cairo_create(surface());
    // One scale for every input, the tallest page's: the drawing library's fonts and glyphs
    // made for it are kept from input to input.
    const double scale = SurfaceSide / (4.0 * gob::report::MinMapSize);
    cairo_scale(cr, scale, scale);
    gob::report::drawMap(cr, *scene, layout, mapTexts, &labels);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) std::abort();
    return 0;
}

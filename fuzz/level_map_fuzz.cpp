// The input is each of a level's three members at once (".LEV", ".O" and ".INF"), read into
// the level model: whatever it holds, the map's scene is built or refused, and the level is
// drawn (every layer chosen in turn by the first byte, objects at every difficulty) onto a
// small picture, without a fault and with the drawing library's status clean.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/level_reader.h"
#include "report/map_drawing.h"
#include "report/map_layout.h"
#include "report/map_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    gob::LevelTexts texts;
    texts.lev = input;
    texts.obj = input;
    texts.inf = input;
    const gob::LevelModel model = gob::readLevelModelFromText("FUZZ", texts);

    gob::report::MapOptions options;
    options.objects = true;
    options.labels = false;  // text goes through the font machinery, not this code
    if (size > 0 && (data[0] & 1) != 0) options.layer = static_cast<std::int8_t>(data[0]) / 2;
    if (size > 1) options.difficulty = data[1] % 4 == 3 ? std::nullopt : std::optional<int>(data[1] % 4);
    const auto scene = gob::report::buildMapScene(model, options);
    if (!scene) return 0;
    const gob::report::MapLayout layout = gob::report::layoutMap(*scene, gob::report::MinMapSize);
    if (!(layout.height > 0) || layout.height > 4 * gob::report::MinMapSize) std::abort();

    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(layout.width), static_cast<int>(layout.height));
    cairo_t* cr = cairo_create(surface);
    gob::report::drawLevel(cr, *scene, layout, nullptr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) std::abort();
    return 0;
}

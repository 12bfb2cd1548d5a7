// The picture layers of a level page past its element budget: each layer's walls, and each
// difficulty's objects, drawn into an indexed PNG of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "model/level_model.h"
#include "report/map_scene.h"

namespace gob::report {

// A picture layer as drawn: its name after the page's ("-walls-0.png") and its PNG.
struct PictureFile {
    std::string name;
    std::string png;
    Status made = Success;
};

// The layers the scene's sectors are on, in order.
std::vector<std::int32_t> sortedLayers(const MapScene& scene);
// The pictures' names after the page's: "-walls-LAYER.png", "-objects-DIFFICULTY.png".
std::string wallsName(std::int32_t layer);
std::string objectsName(int difficulty);

PictureFile drawWalls(const MapScene& scene, std::int32_t layer);
PictureFile drawObjects(const LevelModel& model, const MapScene& scene, int d);

}  // namespace gob::report

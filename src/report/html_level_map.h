// The map of a level page: inline SVG written element by element from the map's scene. Each
// sector, wall and object is one element whose attributes carry its facts (the page's script
// shows them on hover or focus); sectors, walls and labels are grouped by layer and objects
// by the difficulties they are placed at, so that a switch hides one group. Past a budget of
// elements, walls and objects are drawn as pictures under the sectors instead and their
// facts go into a data script that the page's script reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/finding.h"
#include "model/level_model.h"
#include "report/map_scene.h"
#include "report/svg_writer.h"

namespace gob::report {

// Walls and objects past which they become pictures.
inline constexpr std::size_t MapElementBudget = 30000;
// Width in pixels of those pictures.
inline constexpr int MapPictureWidth = 2048;

// Takes a file's bytes as they come; false once writing failed.
using FileSink = std::function<bool(std::string_view)>;
// Writes the file of the report of that name, its bytes given by `fill`.
using FileWriter = std::function<Status(const std::string& name,
                                        const std::function<Status(const FileSink&)>& fill)>;

struct LevelMapFiles {
    std::string base;  // "l/3": pictures are base + "-walls-LAYER.png" etc., data base + "-data.js"
    std::string fromPage;  // the page's way to them ("3")
    FileWriter write;      // for the pictures and the data file
};

// What went into the map, for the page around it.
struct LevelMapSummary {
    bool pictures = false;  // walls and objects as pictures
    std::vector<std::int32_t> layers;
    std::size_t sectors = 0;
    std::size_t walls = 0;
    std::size_t objects = 0;
    // The files the pictures need, relative to the report, as written.
    std::vector<std::string> files;
    Status written = Success;  // the first of them that could not be written
};

// The element id of a finding's place ("s3", "w3-1", "o7"), empty when it has none.
std::string placeId(const Finding& f);

// Drawn as pictures, the model's sectors are let go once written.
LevelMapSummary writeLevelMap(SvgWriter& svg, LevelModel& model, const MapScene& scene,
                              const std::vector<Finding>& findings, const LevelMapFiles& files,
                              std::size_t budget = MapElementBudget);

}  // namespace gob::report

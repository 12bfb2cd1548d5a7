/*
 * Writes the map of a level as SVG for its page, along with the files the map needs. Sectors and
 * labels are written as elements in either case; walls and objects are elements too while they fit
 * the budget, and beyond it they become picture layers, with their facts in a script file. Label
 * points and pictures are worked out on other threads while this one writes. The order matters:
 * the facts and the sectors are written while the model still has its sectors, then these are
 * freed, and only then may the pictures start.
 */
#include "report/html_level_map.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "report/html_map_pictures.h"
#include "report/html_text.h"
#include "report/map_drawing.h"
#include "report/map_labels.h"
#include "report/map_markers.h"
#include "report/map_style.h"

namespace gob::report {
namespace {

// Indexed by the marker's kind, so the order must follow that enum. The names serve as CSS classes
// in the SVG and as the kind in the data file.
constexpr std::array<std::string_view, MarkerKindCount> MarkerClasses = {
    "player", "enemy", "generator", "item", "key", "goal", "other"};

// Rounds and clamps each channel: 1, 0.5 and 0 give #ff8000.
std::string hexColour(Rgb c) {
    static constexpr std::string_view Hex = "0123456789abcdef";
    std::string out = "#";
    for (const double v : {c.r, c.g, c.b}) {
        const int byte = std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
        out += Hex[static_cast<std::size_t>(byte >> 4)];
        out += Hex[static_cast<std::size_t>(byte & 15)];
    }
    return out;
}

// Changes ASCII letters only, whatever the locale; used on both sides when names are compared
// without regard to case.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void appendInteger(std::string& out, std::int64_t v) {
    // The longest 64-bit number takes 20 characters with its sign, so to_chars() cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

void appendPoint(std::string& d, char command, const MapPoint& p) {
    d += command;
    SvgWriter::appendNumber(d, p.x);
    d += ' ';
    // Level z grows up the map and SVG y grows down, so z is negated wherever a point goes into
    // the drawing.
    SvgWriter::appendNumber(d, -p.z);
}

// The sector's outline as closed loops: a wall that does not start where the last one ended
// begins a new loop; the even-odd rule makes holes of inner loops.
std::string outline(const MapScene& scene, const MapSector& s) {
    std::string d;
    const MapWall* previous = nullptr;
    for (std::uint32_t w = 0; w < s.wallCount; ++w) {
        const MapWall& wall = scene.walls[s.firstWall + w];
        // Ends are compared exactly, so walls join only if they share the same coordinates. Walls
        // A-B, B-C, C-A give one loop, M A L B L C L A Z; a wall that starts elsewhere closes it
        // and opens the next.
        if (previous == nullptr || previous->b.x != wall.a.x || previous->b.z != wall.a.z) {
            if (previous != nullptr) d += 'Z';
            appendPoint(d, 'M', wall.a);
        }
        appendPoint(d, 'L', wall.b);
        previous = &wall;
    }
    d += 'Z';
    return d;
}

// The INF classes that act on each sector and on each wall, as "elevator move_floor".
struct InfFacts {
    std::vector<std::string> sectors;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> walls;
};

// Only the sectors of names that an item names are looked up: a level of many rooms and few
// items takes next to nothing for them.
InfFacts infFacts(const LevelModel& m) {
    InfFacts facts;
    facts.sectors.resize(m.sectors.size());
    std::unordered_map<std::string, std::vector<std::int32_t>> byName;
    for (const InfItem& item : m.infItems)
        if (item.kind == InfItemKind::Sector || item.kind == InfItemKind::Line)
            byName.try_emplace(upper(m.text(item.name)));
    if (byName.empty()) return facts;
    for (std::size_t s = 0; s < m.sectors.size(); ++s) {
        const NameId name = m.sectors[s].name.name;
        // Sectors without a name cannot be meant by an item, so they are passed over before any
        // text is built.
        if (name == NoName) continue;
        const auto named = byName.find(upper(m.text(name)));
        if (named != byName.end()) named->second.push_back(static_cast<std::int32_t>(s));
    }
    const auto add = [](std::string& to, const std::string& what) {
        if (to.find(what) != std::string::npos) return;
        if (!to.empty()) to += ", ";
        to += what;
    };
    for (const InfItem& item : m.infItems) {
        if (item.kind != InfItemKind::Sector && item.kind != InfItemKind::Line) continue;
        const auto found = byName.find(upper(m.text(item.name)));
        if (found == byName.end() || found->second.empty()) continue;
        std::string classes;
        for (const InfClass& c : m.classesOf(item)) {
            std::string one = archiveUtf8(m.text(c.kindName));
            if (c.className != NoName) one += " " + archiveUtf8(m.text(c.className));
            add(classes, one);
        }
        if (classes.empty()) continue;
        for (const std::int32_t s : found->second) {
            // A sector item marks the sector itself, a line item one wall in it; a line item
            // without a wall number marks nothing.
            if (item.kind == InfItemKind::Sector)
                add(facts.sectors[static_cast<std::size_t>(s)], classes);
            else if (item.wall >= 0)
                add(facts.walls[{s, item.wall}], classes);
        }
    }
    return facts;
}

// One bit for each of the three difficulties at which the object is placed: at the first and the
// last gives 1 + 4 = 5, at all of them 7.
std::uint8_t difficultyMask(std::int32_t code) {
    std::uint8_t mask = 0;
    for (int d = 0; d < 3; ++d)
        if (placedAt(d, code)) mask = static_cast<std::uint8_t>(mask | (1u << d));
    return mask;
}

std::string logicsOf(const LevelModel& m, const LevelObject& o) {
    std::string out;
    for (const ObjectLogic& l : m.logicsOf(o)) {
        if (!out.empty()) out += ", ";
        out += archiveUtf8(m.text(l.name));
    }
    return out;
}

std::string flags(const std::array<std::int64_t, 3>& f) {
    return std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]);
}

// Runs of consecutive items with the same key, each as a <g> with that key.
template <class Key>
class Groups {
  public:
    Groups(SvgWriter& svg, std::string_view cls, std::string_view attribute)
        : svg_(svg), cls_(cls), attribute_(attribute) {}
    // Closes the last group, so the object has to be gone before the caller closes the element
    // around it. That is why the callers keep it in a block of its own.
    ~Groups() {
        if (open_) svg_.close();
    }
    // Call it before writing each item. Only neighbours share a group: a key that comes back after
    // another one opens a second group with the same attribute.
    void at(Key key) {
        if (open_ && key == key_) return;
        if (open_) svg_.close();
        svg_.open("g").attr("class", cls_).attr(attribute_, static_cast<std::int64_t>(key));
        key_ = key;
        open_ = true;
    }

  private:
    SvgWriter& svg_;
    std::string_view cls_;
    std::string_view attribute_;
    Key key_{};
    bool open_ = false;
};

// Work of the map done on other threads while the page is written, at most Threads jobs at
// once and in the order given: each picture layer takes a buffer of its own, so this bounds
// the memory they take too. Jobs run once `opened` waits until open() is called.
class MapWork {
  public:
    static constexpr int Threads = 3;
    template <class Job>
    auto run(Job job, bool opened = false) {
        // The ticket is taken without the lock, so run() may be called from one thread only; here
        // it is the one that writes the page.
        const std::size_t ticket = issued_++;
        return std::async(std::launch::async | std::launch::deferred,
                          [this, ticket, opened, job = std::move(job)] {
                              // The slot is held until the job's result is made, and frees its
                              // place even if the job throws.
                              Slot slot(*this, ticket, opened);
                              return job();
                          });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        turn_.notify_all();
    }

  private:
    struct Slot {
        Slot(MapWork& w, std::size_t ticket, bool opened) : work(w) {
            std::unique_lock lock(work.mutex_);
            work.turn_.wait(lock, [&] {
                // Jobs start strictly by ticket, so one that waits for open() also holds back
                // every job issued after it. Work that is needed before open() therefore has to be
                // issued first.
                return work.started_ == ticket && work.running_ < Threads &&
                       (work.open_ || !opened);
            });
            ++work.started_;
            ++work.running_;
            // Everyone is woken because only the holder of the next ticket can go on, and waking a
            // single waiter could pick another.
            work.turn_.notify_all();
        }
        ~Slot() {
            std::lock_guard lock(work.mutex_);
            --work.running_;
            work.turn_.notify_all();
        }
        MapWork& work;
    };
    std::mutex mutex_;
    std::condition_variable turn_;
    std::size_t issued_ = 0;
    std::size_t started_ = 0;
    int running_ = 0;
    bool open_ = false;
};

// Stretches a picture over the exact bounds of the scene, so it lies in the same level units as
// the sectors whatever its size in pixels. The top edge is the highest z, negated.
void imageElement(SvgWriter& svg, const MapScene& scene, const std::string& href,
                  std::string_view cls) {
    svg.open("image").attr("class", cls).attr("href", href);
    svg.attr("x", scene.low.x).attr("y", -scene.high.z);
    svg.attr("width", scene.high.x - scene.low.x).attr("height", scene.high.z - scene.low.z);
    svg.attr("preserveAspectRatio", "none").close();
}

void wallPictures(SvgWriter& svg, const MapScene& scene, const LevelMapFiles& files) {
    svg.open("g").attr("id", "walls").attr("class", "pictures");
    for (const std::int32_t layer : sortedLayers(scene)) {
        svg.open("g").attr("class", "layer").attr("data-layer", static_cast<std::int64_t>(layer));
        // Links to pictures that are not written yet: writeLevelMap() stores them later, and the
        // names have to agree. `fromPage` is the way there from the page, `base` the name inside
        // the folder.
        imageElement(svg, scene, files.fromPage + wallsName(layer), "walls");
        svg.close();
    }
    svg.close();
}

// Where a sector's name goes, in level units: the point of its closed loops farthest from its
// walls, as on the drawn map; the mean of its walls' ends where its loops enclose nothing.
MapPoint labelPointOf(const MapScene& scene, const MapSector& sector) {
    MapLayout level;  // page units = level units, the page's y = -z
    const Pole pole = poleOf(scene, sector, level, 0.25);
    // The point comes back in page units, where y is -z, so the sign is turned back for level
    // units.
    if (pole.distance > 0) return {pole.x, -pole.y};
    double x = 0, z = 0;
    for (std::uint32_t w = 0; w < sector.wallCount; ++w) {
        const MapWall& wall = scene.walls[sector.firstWall + w];
        x += wall.a.x + wall.b.x;
        z += wall.a.z + wall.b.z;
    }
    // Each wall adds two ends, hence twice the count; a sector without walls divides by 2 rather
    // than by 0 and gives the origin.
    const double n = 2.0 * std::max<std::uint32_t>(sector.wallCount, 1);
    return {x / n, z / n};
}

// The label points of the named sectors in their order, worked out on other threads while the
// sectors are written: each takes a search of its own, and a level of
// 45,000 rooms has as many.
class LabelPoints {
  public:
    // Cuts the sectors into three runs that follow each other: 10 of them become 0-2, 3-5 and 6-9.
    // As each job keeps the order within its run, reading the parts one after another gives the
    // order of the scene.
    LabelPoints(MapWork& work, const MapScene& scene) {
        const std::size_t n = scene.sectors.size();
        for (std::size_t part = 0; part < Parts; ++part)
            parts_[part] = work.run([&scene, from = n * part / Parts, to = n * (part + 1) / Parts] {
                std::vector<MapPoint> points;
                for (std::size_t s = from; s < to; ++s)
                    if (!scene.sectors[s].name.empty())
                        points.push_back(labelPointOf(scene, scene.sectors[s]));
                return points;
            });
    }
    // The jobs read the scene and use the MapWork, so both must still exist while this waits for
    // them.
    ~LabelPoints() {
        for (auto& part : parts_)
            if (part.valid()) part.wait();
    }
    // The next named sector's point.
    MapPoint next() {
        // A loop rather than a single step, because a part may have no named sector at all. Call
        // this exactly once for each named sector in scene order; one call too many or too few
        // would shift the later labels onto other rooms.
        while (at_ == points_.size() && part_ < Parts) {
            points_ = parts_[part_++].get();
            at_ = 0;
        }
        return at_ < points_.size() ? points_[at_++] : MapPoint{};
    }

  private:
    static constexpr std::size_t Parts = 3;
    std::array<std::future<std::vector<MapPoint>>, Parts> parts_;
    std::vector<MapPoint> points_;
    std::size_t at_ = 0;
    std::size_t part_ = 0;
};

// One picture for each difficulty, so an object placed at two of them is drawn in two. Each mask
// has a single bit here, whereas the objects written as elements are grouped by their whole mask.
void objectPictures(SvgWriter& svg, const MapScene& scene, const LevelMapFiles& files) {
    svg.open("g").attr("id", "objects").attr("class", "pictures");
    for (int d = 0; d < 3; ++d) {
        svg.open("g").attr("class", "diff").attr("data-mask", static_cast<std::int64_t>(1 << d));
        imageElement(svg, scene, files.fromPage + objectsName(d), "objects");
        svg.close();
    }
    svg.close();
}

// Every picture layer, walls first, each drawn by `work` once it is opened.
std::vector<std::future<PictureFile>> drawPictures(MapWork& work, const LevelModel& model,
                                                   const MapScene& scene) {
    std::vector<std::future<PictureFile>> out;
    for (const std::int32_t layer : sortedLayers(scene))
        out.push_back(work.run([&scene, layer] { return drawWalls(scene, layer); }, true));
    for (int d = 0; d < 3; ++d)
        out.push_back(work.run([&model, &scene, d] { return drawObjects(model, scene, d); }, true));
    return out;
}

// The facts of the walls and objects drawn as pictures, for the page's script, given to
// `sink` a block at a time.
Status pictureData(const LevelModel& model, const MapScene& scene, const InfFacts& inf,
                   const FileSink& sink) {
    constexpr std::size_t Block = 64 * 1024;
    std::string js = "window.gobLevelData = {\"walls\": [";
    bool ok = true;
    const auto flush = [&](bool always) {
        if (always || js.size() >= Block) {
            // After the first failed block nothing more goes to the sink, but the buffer is still
            // emptied, so the loops run to their end in little memory and the error is returned
            // there.
            ok = ok && sink(js);
            js.clear();
        }
    };
    bool first = true;
    for (const MapWall& w : scene.walls) {
        // A wall that belongs to no sector has no model entry to take facts from.
        if (w.sector < 0) continue;
        const LevelWall& lw = model.sectors[static_cast<std::size_t>(w.sector)]
                                  .walls[static_cast<std::size_t>(w.wall)];
        js += first ? "" : ",";
        first = false;
        // Walls go into one flat array, nine numbers each: both ends, sector, wall, adjoin, mirror
        // and line. The reading script has to step by the same nine, so a new field must be added
        // on both sides. Unlike in the drawing, z is not negated.
        for (const double v : {w.a.x, w.a.z, w.b.x, w.b.z}) {
            SvgWriter::appendNumber(js, v);
            js += ',';
        }
        for (const std::int64_t v : {std::int64_t{w.sector}, std::int64_t{w.wall},
                                     std::int64_t{lw.adjoin}, std::int64_t{lw.mirror}}) {
            appendInteger(js, v);
            js += ',';
        }
        appendInteger(js, lw.line);
        flush(false);
    }
    js += "],\n\"wallInf\": {";
    first = true;
    for (const auto& [place, classes] : inf.walls) {
        js += first ? "" : ",";
        first = false;
        // The key has the form of the wall ids in the SVG and in placeId(), such as w12-3.
        appendJsString(js, "w" + std::to_string(place.first) + "-" + std::to_string(place.second));
        js += ':';
        appendJsString(js, classes);
        flush(false);
    }
    js += "},\n\"objects\": [";
    first = true;
    for (const MapMarker& m : scene.markers) {
        const LevelObject& o = model.objects[static_cast<std::size_t>(m.object)];
        // Objects, unlike walls, get an array each, as they mix numbers and text: eight numbers,
        // then the marker class, the object's class and its logics.
        js += first ? "[" : ",[";
        first = false;
        for (const double v : {m.at.x, m.at.z, o.y, o.yaw}) {
            SvgWriter::appendNumber(js, v);
            js += ',';
        }
        for (const std::int64_t v :
             {std::int64_t{m.object}, std::int64_t{difficultyMask(o.difficulty)},
              std::int64_t{o.difficulty}, std::int64_t{o.line}}) {
            appendInteger(js, v);
            js += ',';
        }
        appendJsString(js, MarkerClasses[static_cast<std::size_t>(m.kind)]);
        js += ',';
        appendJsString(js, archiveUtf8(model.text(o.className)));
        js += ',';
        appendJsString(js, logicsOf(model, o));
        js += ']';
        flush(false);
    }
    js += "]};\n";
    flush(true);
    return ok ? Status(Success) : Status(Error{"the data file was cut short"});
}

// The median size of the sectors (the larger side of their bounds): the page shows the names
// only once a room of that size is wide enough on the screen to hold one.
double typicalRoom(const MapScene& scene) {
    std::vector<double> sizes;
    sizes.reserve(scene.sectors.size());
    for (const MapSector& s : scene.sectors) {
        if (s.name.empty()) continue;
        MapPoint low = scene.walls[s.firstWall].a, high = low;
        for (std::uint32_t w = 0; w < s.wallCount; ++w) {
            // Looking at the start of each wall is enough in a closed loop, where the end of one
            // wall is the start of another.
            const MapPoint& p = scene.walls[s.firstWall + w].a;
            low = {std::min(low.x, p.x), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.z, p.z)};
        }
        sizes.push_back(std::max(high.x - low.x, high.z - low.z));
    }
    if (sizes.empty()) return 0;
    // Puts just the middle element in its place, which is cheaper than a full sort. With an even
    // count it is the upper of the two: of 2, 4, 6 and 8 it gives 6.
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                     sizes.end());
    return sizes[sizes.size() / 2];
}

}  // namespace

// The id of the map element a finding points at, the most exact place first: object, then wall,
// then sector. It must match the ids written below, or flagged places would not be marked; a
// finding without a place gives an empty string.
std::string placeId(const Finding& f) {
    if (f.object >= 0) return "o" + std::to_string(f.object);
    if (f.sector >= 0 && f.wall >= 0)
        return "w" + std::to_string(f.sector) + "-" + std::to_string(f.wall);
    if (f.sector >= 0) return "s" + std::to_string(f.sector);
    return {};
}

// Writes the map into `svg` and returns its counts, layers, files and status. With more than
// `budget` walls and objects together it switches to pictures, and then it empties
// `model.sectors`, so the caller must not read them afterwards. A file that fails does not stop
// the SVG; it is reported in `written`, and no further files are written.
LevelMapSummary writeLevelMap(SvgWriter& svg, LevelModel& model, const MapScene& scene,
                              const std::vector<Finding>& findings, const LevelMapFiles& files,
                              std::size_t budget) {
    LevelMapSummary out;
    out.sectors = scene.sectors.size();
    out.walls = scene.walls.size();
    out.objects = scene.markers.size();
    out.pictures = out.walls + out.objects > budget;
    std::set<std::string> flagged;
    for (const Finding& f : findings) {
        std::string id = placeId(f);
        if (!id.empty()) flagged.insert(std::move(id));
    }
    // Declared before the label points and the pictures, so that it is destroyed after the jobs
    // that use it.
    MapWork work;
    // Issued before the pictures: those hold back every later ticket until open(), and the labels
    // would otherwise not be worked on meanwhile.
    LabelPoints labelPoints(work, scene);
    std::vector<std::future<PictureFile>> pictures;
    if (out.pictures) pictures = drawPictures(work, model, scene);
    // The pictures start once the sectors are let go below, or when this ends.
    struct Opener {
        MapWork& work;
        // Destroyed before the futures above it. Their destructors wait for jobs that cannot start
        // until open() is called, so without this an early exit would hang.
        ~Opener() { work.open(); }
    } opener{work};
    const InfFacts inf = infFacts(model);
    if (out.pictures) {
        const std::string name = files.base + "-data.js";
        // Written now because the walls' facts come from the model's sectors, which are freed
        // further down.
        out.written = files.write(
            name, [&](const FileSink& sink) { return pictureData(model, scene, inf, sink); });
        if (out.written) out.files.push_back(name);
    }
    const double extent = std::max(scene.high.x - scene.low.x, scene.high.z - scene.low.z);

    svg.open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("id", "map");
    svg.attr("class", out.pictures ? "map pictures" : "map");
    std::string box;
    // The box starts at the top left corner, which is the highest z negated: x from 0 to 100 and z
    // from -20 to 60 give 0 -60 100 80.
    for (const double v :
         {scene.low.x, -scene.high.z, scene.high.x - scene.low.x, scene.high.z - scene.low.z}) {
        if (!box.empty()) box += ' ';
        SvgWriter::appendNumber(box, v);
    }
    svg.attr("viewBox", box).attr("role", "group").attr("aria-label", "Map of the level");
    svg.attr("data-extent", extent).attr("data-pictures", out.pictures ? "1" : "0");
    svg.attr("data-room", typicalRoom(scene));
    if (out.pictures) {
        svg.attr("data-data", files.fromPage + "-data.js");
        wallPictures(svg, scene, files);
    }

    svg.open("g").attr("id", "sectors");
    {
        // The inner block ends this object, and with it the last layer's group, before the element
        // around it is closed.
        Groups<std::int32_t> layers(svg, "layer", "data-layer");
        for (const MapSector& s : scene.sectors) {
            const LevelSector& ls = model.sectors[static_cast<std::size_t>(s.index)];
            layers.at(s.layer);
            // Collects each layer once, in the order in which the sectors first show it.
            if (out.layers.empty() ||
                std::find(out.layers.begin(), out.layers.end(), s.layer) == out.layers.end())
                out.layers.push_back(s.layer);
            const std::string id = "s" + std::to_string(s.index);
            std::string cls = "sector";
            if (s.elevator) cls += " elevator";
            if (s.trigger) cls += " trigger";
            if (flagged.contains(id)) cls += " flagged";
            svg.open("path").attr("id", id).attr("class", cls).attr("d", outline(scene, s));
            svg.attr("fill",
                     hexColour(floorShade(s.floorAltitude, scene.lowestFloor, scene.highestFloor)));
            svg.attr("tabindex", "0").attr("data-i", s.index);
            if (ls.name.name != NoName) svg.attr("data-name", archiveUtf8(s.name));
            svg.attr("data-layer", s.layer).attr("data-floor", ls.floorAltitude);
            svg.attr("data-ceiling", ls.ceilingAltitude).attr("data-second", ls.secondAltitude);
            svg.attr("data-flags", flags(ls.flags)).attr("data-ambient", ls.ambient);
            svg.attr("data-walls", static_cast<std::int64_t>(ls.walls.size()));
            svg.attr("data-line", ls.line);
            const std::string& classes = inf.sectors[static_cast<std::size_t>(s.index)];
            if (!classes.empty()) svg.attr("data-inf", classes);
            svg.close();
        }
    }
    svg.close();

    if (!out.pictures) {
        svg.open("g").attr("id", "walls");
        Groups<std::int32_t> layers(svg, "layer", "data-layer");
        for (const MapSector& s : scene.sectors) {
            layers.at(s.layer);
            for (std::uint32_t w = 0; w < s.wallCount; ++w) {
                const MapWall& wall = scene.walls[s.firstWall + w];
                const LevelWall& lw = model.sectors[static_cast<std::size_t>(wall.sector)]
                                          .walls[static_cast<std::size_t>(wall.wall)];
                const std::string id =
                    "w" + std::to_string(wall.sector) + "-" + std::to_string(wall.wall);
                // A wall has one of three looks, and trigger wins over adjoined, so a trigger line
                // between two rooms is shown as a trigger.
                std::string cls = wall.trigger    ? "wall trigger"
                                  : wall.adjoined ? "wall adjoined"
                                                  : "wall solid";
                if (flagged.contains(id)) cls += " flagged";
                std::string d;
                appendPoint(d, 'M', wall.a);
                appendPoint(d, 'L', wall.b);
                svg.open("path")
                    .attr("id", id)
                    .attr("class", cls)
                    .attr("d", d)
                    .attr("tabindex", "0");
                svg.attr("data-s", wall.sector).attr("data-w", wall.wall);
                svg.attr("data-adjoin", lw.adjoin)
                    .attr("data-mirror", lw.mirror)
                    .attr("data-walk", lw.walk);
                svg.attr("data-flags", std::to_string(lw.flags[0]) + " " +
                                           std::to_string(lw.flags[1]) + " " +
                                           std::to_string(lw.flags[2]));
                svg.attr("data-line", lw.line);
                const auto classes = inf.walls.find({wall.sector, wall.wall});
                if (classes != inf.walls.end()) svg.attr("data-inf", classes->second);
                svg.close();
            }
        }
    }
    // Stands outside the block above because the group of the last layer is closed only when
    // `layers` goes out of scope there.
    if (!out.pictures) svg.close();

    // Past this point only the objects of the model are read: drawn as pictures, a level's
    // sectors are let go before the pictures take their buffers, and their memory goes back
    // to the system, since the pictures are drawn on threads that take theirs elsewhere.
    if (out.pictures) {
        // Swapping with an empty vector gives the memory up at once, where clear() would keep the
        // capacity.
        std::vector<LevelSector>().swap(model.sectors);
        malloc_trim(0);
    }
    // Lets the picture jobs start. When the walls and objects are elements no job waits for this,
    // and the call changes nothing.
    work.open();
    svg.open("g").attr("id", "labels");
    {
        Groups<std::int32_t> layers(svg, "layer", "data-layer");
        for (const MapSector& s : scene.sectors) {
            if (s.name.empty()) continue;
            layers.at(s.layer);
            // Asked for only after the check for a name, the same check the jobs use, so points
            // and names stay in step.
            const MapPoint at = labelPoints.next();
            svg.open("text").attr("x", at.x).attr("y", -at.z).text(archiveUtf8(s.name)).close();
        }
    }
    svg.close();

    if (out.pictures) {
        objectPictures(svg, scene, files);
        // Taken in the order they were issued, each picture dropped once its file is written.
        // After a failure the rest are still collected, but their files are skipped.
        for (std::future<PictureFile>& drawn : pictures) {
            const PictureFile p = drawn.get();
            const std::string name = files.base + p.name;
            if (out.written) out.written = p.made;
            if (out.written)
                out.written = files.write(name, [&](const FileSink& sink) {
                    return sink(p.png) ? Status(Success) : Status(Error{"cut short"});
                });
            if (out.written) out.files.push_back(name);
        }
    } else {
        svg.open("g").attr("id", "objects");
        std::vector<const MapMarker*> markers;
        for (const MapMarker& m : scene.markers) markers.push_back(&m);
        const auto mask = [&](const MapMarker* m) {
            return difficultyMask(model.objects[static_cast<std::size_t>(m->object)].difficulty);
        };
        // Brings objects of the same mask together, so each mask gets one group instead of a new
        // one at every change; being stable, it keeps the scene's order within a mask.
        std::stable_sort(markers.begin(), markers.end(),
                         [&](const MapMarker* a, const MapMarker* b) { return mask(a) < mask(b); });
        Groups<std::int32_t> masks(svg, "diff", "data-mask");
        // Dots scale with the level, so they look alike on small and large maps: an extent of 360
        // gives a radius of 2.
        const double radius = extent / 180;
        for (const MapMarker* m : markers) {
            const LevelObject& o = model.objects[static_cast<std::size_t>(m->object)];
            masks.at(mask(m));
            const std::string id = "o" + std::to_string(m->object);
            std::string cls =
                "obj " + std::string(MarkerClasses[static_cast<std::size_t>(m->kind)]);
            if (m->keyColour >= 0) cls += " key-" + std::to_string(m->keyColour);
            if (flagged.contains(id)) cls += " flagged";
            svg.open("circle")
                .attr("id", id)
                .attr("class", cls)
                .attr("cx", m->at.x)
                .attr("cy", -m->at.z);
            svg.attr("r", radius).attr("tabindex", "0").attr("data-i", m->object);
            svg.attr("data-class", archiveUtf8(model.text(o.className)));
            svg.attr("data-logic", logicsOf(model, o)).attr("data-diff", o.difficulty);
            svg.attr("data-x", o.x).attr("data-y", o.y).attr("data-z", o.z).attr("data-yaw", o.yaw);
            svg.attr("data-line", o.line).close();
        }
    }
    // Closes the objects only after the block above has ended `masks`, which closes the last group
    // inside them.
    if (!out.pictures) svg.close();
    svg.close();  // svg
    return out;
}

}  // namespace gob::report

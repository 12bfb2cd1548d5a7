// The checks of the ".LEV" geometry: vertex, texture and adjoin indices, mirrored adjoins,
// and closed outlines.
#include <cmath>
#include <string>
#include <vector>

#include "model/check_ids.h"
#include "model/level_checks.h"
#include "model/model_lines.h"

namespace gob {
namespace {

// In the units of the vertex coordinates; it is applied to X and to Z separately, not to the
// distance between the points.
constexpr double SamePointTolerance = 0.001;

// The sign must be tested before the cast, which would turn -1 into a huge unsigned number. For a
// size of 4 the indices 0 to 3 pass; for a size of 0 none does.
bool inRange(std::int64_t index, std::size_t size) {
    return index >= 0 && static_cast<std::uint64_t>(index) < size;
}

// Whether a wall's LEFT and RIGHT were read and name vertices of its sector.
bool endsRead(const LevelWall& w, const LevelSector& s) {
    // The read flags come first because an end that was not read has no value from the file to
    // judge. Callers rely on a true result to index the vertices without another test.
    return w.read(WallField::Left) && w.read(WallField::Right) &&
           inRange(w.left, s.vertices.size()) && inRange(w.right, s.vertices.size());
}

// A coordinate that is not a number makes the comparison false, so such a point equals nothing,
// not even itself. adjoin() filters these out before it calls.
bool samePoint(const LevelVertex& a, const LevelVertex& b) {
    return std::fabs(a.x - b.x) <= SamePointTolerance && std::fabs(a.z - b.z) <= SamePointTolerance;
}

// Goes through the model once, sector by sector, and holds references to the model and the list,
// which must outlive it. An index is tested before it is used, and a field that was not read is
// passed over, so one bad line does not set off a row of findings that merely follow from it.
class GeometryChecks {
  public:
    // The model must have at least one member name, as the first, that of the ".LEV", is bound
    // here and used for each finding.
    GeometryChecks(const LevelModel& m, FindingList& out)
        : model_(m), out_(out), lev_(m.memberNames[0]), textures_(m.header.textures.size()) {}

    // Findings come out by sector: its floor and ceiling, then its walls in order, then its
    // outline. The walls go first because outline() stays silent about wall ends that wall() has
    // already reported.
    void run() {
        for (std::size_t s = 0; s < model_.sectors.size(); ++s) {
            const LevelSector& sector = model_.sectors[s];
            surfaceTexture(s, sector.floorTexture, sector.floorTextureLine, true);
            surfaceTexture(s, sector.ceilingTexture, sector.ceilingTextureLine, false);
            for (std::size_t w = 0; w < sector.walls.size(); ++w) wall(s, w);
            outline(s);
        }
    }

  private:
    const LevelModel& model_;
    FindingList& out_;
    const std::string& lev_;
    std::size_t textures_;
    std::vector<std::int32_t> asLeft_, asRight_;  // outline(): per vertex, kept for the next sector

    void error(LineNumber line, std::string_view id, std::string message) {
        out_.add(lev_, line, Severity::Error, id, std::move(message));
    }
    void warning(LineNumber line, std::string_view id, std::string message) {
        out_.add(lev_, line, Severity::Warning, id, std::move(message));
    }

    std::string textureBounds() const {
        return "the level has " + model::counted(textures_, "texture", "textures");
    }

    void surfaceTexture(std::size_t s, std::int32_t index, LineNumber line, bool floor) {
        if (line == 0 || inRange(index, textures_)) return;
        error(
            line, check_id::TextureRange,
            sectorLabel(model_, s) + " has " + (floor ? "floor" : "ceiling") + " texture " +
                number(line, floor ? wide_field::FloorTexture : wide_field::CeilingTexture, index) +
                ", but " + textureBounds());
    }

    // A wall's field as the file writes it.
    std::string number(LineNumber line, std::uint16_t field, std::int64_t value) const {
        return model_.numberText(LevelMember::Lev, line, field, value);
    }
    // The number of the enum serves as the field key for numberText(), together with the wall's
    // line.
    std::string number(const LevelWall& wall, WallField field, std::int64_t value) const {
        return number(wall.line, static_cast<std::uint16_t>(field), value);
    }

    void wall(std::size_t s, std::size_t w) {
        const LevelSector& sector = model_.sectors[s];
        const LevelWall& wall = sector.walls[w];
        const std::size_t vertices = sector.vertices.size();
        // The two ends are tested on their own, so a wall with both out of range gives two
        // findings. In a sector of 4 vertices, LEFT 4 is already one too many.
        for (const auto& [field, value, name] :
             {std::tuple{WallField::Left, wall.left, "LEFT"}, std::tuple{WallField::Right, wall.right, "RIGHT"}}) {
            if (!wall.read(field) || inRange(value, vertices)) continue;
            error(wall.line, check_id::VertexRange,
                  wallLabel(model_, s, w) + " has " + name + " " + number(wall, field, value) +
                      ", but the sector has " + model::counted(vertices, "vertex", "vertices"));
        }
        for (const auto& [field, value, name] :
             {std::tuple{WallField::Mid, wall.mid, "MID"}, std::tuple{WallField::Top, wall.top, "TOP"},
              std::tuple{WallField::Bot, wall.bot, "BOT"}, std::tuple{WallField::Sign, wall.sign, "SIGN"}}) {
            if (!wall.read(field) || inRange(value, textures_)) continue;
            // -1 means that the wall has no sign. MID, TOP and BOT have no such exception, so -1
            // is an error there.
            if (field == WallField::Sign && value == -1) continue;
            error(wall.line, check_id::TextureRange,
                  wallLabel(model_, s, w) + " has " + name + " texture " +
                      number(wall, field, value) + ", but " + textureBounds());
        }
        adjoin(s, w);
    }

    // A chain of tests in which each step needs the one before: ADJOIN must name a sector before
    // its walls can be counted, MIRROR must name one of those walls before it is looked at, and
    // the end points are compared only for a pair that points at each other. The first failure
    // ends it, so ADJOIN and MIRROR give at most one finding per wall.
    void adjoin(std::size_t s, std::size_t w) {
        const LevelWall& wall = model_.sectors[s].walls[w];
        const std::size_t sectors = model_.sectors.size();
        const auto sectorBounds = [sectors] {
            return ", but the level has " + model::counted(sectors, "sector", "sectors");
        };
        // WALK is independent of the adjoin, so a bad one is reported without leaving the method.
        // -1 stands for no sector, here as in ADJOIN.
        if (wall.read(WallField::Walk) && wall.walk != -1 && !inRange(wall.walk, sectors)) {
            error(wall.line, check_id::AdjoinRange,
                  wallLabel(model_, s, w) + " walks to sector " +
                      number(wall, WallField::Walk, wall.walk) + sectorBounds());
        }
        if (!wall.read(WallField::Adjoin) || wall.adjoin == -1) return;
        if (!inRange(wall.adjoin, sectors)) {
            error(wall.line, check_id::AdjoinRange,
                  wallLabel(model_, s, w) + " adjoins sector " +
                      number(wall, WallField::Adjoin, wall.adjoin) + sectorBounds());
            return;
        }
        const auto other = static_cast<std::size_t>(wall.adjoin);
        const LevelSector& o = model_.sectors[other];
        if (!wall.read(WallField::Mirror)) return;
        // The bound is the wall count of the adjoined sector, not of this one. -1 is no exception
        // here: a wall that has an ADJOIN must also name its mirror.
        if (!inRange(wall.mirror, o.walls.size())) {
            error(wall.line, check_id::AdjoinRange,
                  wallLabel(model_, s, w) + " adjoins " + sectorLabel(model_, other) +
                      " through MIRROR " + number(wall, WallField::Mirror, wall.mirror) +
                      ", but that sector has " + model::counted(o.walls.size(), "wall", "walls"));
            return;
        }
        const auto mw = static_cast<std::size_t>(wall.mirror);
        const LevelWall& mirror = o.walls[mw];
        // A mirror wall whose own ADJOIN or MIRROR was not read is reported at its line.
        if (!mirror.read(WallField::Adjoin) || !mirror.read(WallField::Mirror)) return;
        // The pair must agree both ways. If wall 2 of sector 5 has ADJOIN 7 and MIRROR 3, then
        // wall 3 of sector 7 must have ADJOIN 5 and MIRROR 2. The mirror wall is tested in its own
        // turn, so two walls can each get a finding.
        if (mirror.adjoin != static_cast<std::int64_t>(s) || mirror.mirror != static_cast<std::int64_t>(w)) {
            error(wall.line, check_id::AdjoinMirror,
                  wallLabel(model_, s, w) + " mirrors " + wallLabel(model_, other, mw) +
                      ", which adjoins sector " + number(mirror, WallField::Adjoin, mirror.adjoin) +
                      " wall " + number(mirror, WallField::Mirror, mirror.mirror) + " instead");
            return;
        }
        const LevelSector& here = model_.sectors[s];
        // Both walls must have usable ends, each judged by its own sector's vertices, before the
        // four lookups below. An end out of range is reported by wall().
        if (!endsRead(wall, here) || !endsRead(mirror, o)) return;
        // Vertex numbers count within a sector, so the two walls can be compared only by
        // coordinates. They face each other and run opposite ways: LEFT of one meets RIGHT of the
        // other, a with d and b with c.
        const LevelVertex& a = here.vertices[static_cast<std::size_t>(wall.left)];
        const LevelVertex& b = here.vertices[static_cast<std::size_t>(wall.right)];
        const LevelVertex& c = o.vertices[static_cast<std::size_t>(mirror.left)];
        const LevelVertex& d = o.vertices[static_cast<std::size_t>(mirror.right)];
        // A vertex without a number for X or Z is reported where it stands.
        for (const LevelVertex* v : {&a, &b, &c, &d})
            if (!std::isfinite(v->x) || !std::isfinite(v->z)) return;
        // Only the first of the two walls says it, so a pair gives one finding.
        if ((samePoint(a, d) && samePoint(b, c)) || std::make_pair(other, mw) < std::make_pair(s, w))
            return;
        // Wall 1 of sector 2 and its mirror, wall 0 of sector 5, both get this far when their ends
        // differ. The finding is given from sector 2, since (5, 0) is not less than (2, 1), and
        // held back from sector 5. It is a warning, as the links themselves agree.
        warning(wall.line, check_id::AdjoinGeometry,
                wallLabel(model_, s, w) + " and its mirror " + wallLabel(model_, other, mw) +
                    " do not share their two end points");
    }

    // Tests closure by counting instead of following the walls: in closed loops each vertex is the
    // LEFT of one wall and the RIGHT of one wall. Several separate loops in a sector pass as well,
    // such as an outer ring and a pillar.
    void outline(std::size_t s) {
        const LevelSector& sector = model_.sectors[s];
        // The finding concerns the walls together, so it points at the line that declares their
        // number, or at the sector's own line if there was none.
        const LineNumber line = sector.declaredWalls.line != 0 ? sector.declaredWalls.line : sector.line;
        if (sector.walls.empty()) {
            warning(line, check_id::OpenOutline, sectorLabel(model_, s) + " has no walls");
            return;
        }
        const std::size_t n = sector.vertices.size();
        // A wall whose ends were not read or name no vertex is reported already; the loops
        // it would break follow from that.
        for (const LevelWall& w : sector.walls)
            if (!endsRead(w, sector)) return;
        std::vector<std::int32_t>& asLeft = asLeft_;
        std::vector<std::int32_t>& asRight = asRight_;
        // Sets the counters back to zero for this sector's vertex count; without it the counts of
        // the sector before would be added in. The memory already held is used again where it
        // suffices.
        asLeft.assign(n, 0);
        asRight.assign(n, 0);
        for (const LevelWall& w : sector.walls) {
            if (inRange(w.left, n)) ++asLeft[static_cast<std::size_t>(w.left)];
            if (inRange(w.right, n)) ++asRight[static_cast<std::size_t>(w.right)];
        }
        for (std::size_t v = 0; v < n; ++v) {
            // Walls 0-1, 1-2, 2-3 and 3-0 give every vertex 1 and 1. Without the last wall, vertex
            // 0 is the RIGHT of none and vertex 3 the LEFT of none. A vertex that no wall uses has
            // 0 and 0 and is reported too.
            if (asLeft[v] == 1 && asRight[v] == 1) continue;
            warning(line, check_id::OpenOutline,
                    sectorLabel(model_, s) + ": vertex " + std::to_string(v) + " is the LEFT of " +
                        model::counted(asLeft[v], "wall", "walls") + " and the RIGHT of " +
                        std::to_string(asRight[v]) + ", so the walls do not form closed loops");
            // One gap upsets at least two vertices, so only the lowest is named and the sector
            // gets a single finding.
            return;
        }
    }
};

}  // namespace

// Accepts a number past the last sector, for which it gives the number alone, as it does for a
// sector without a name.
std::string sectorLabel(const LevelModel& model, std::size_t s) {
    std::string label = "sector " + std::to_string(s);
    if (s < model.sectors.size() && model.sectors[s].name.name != NoName)
        label += " " + model::quoted(model.text(model.sectors[s].name.name));
    return label;
}

// Neither number is checked against the level here; the wall number is simply written out, counted
// from 0 as in the file's MIRROR field.
std::string wallLabel(const LevelModel& model, std::size_t s, std::size_t w) {
    return "wall " + std::to_string(w) + " of " + sectorLabel(model, s);
}

// Appends to the list and only reads the model, so it can run beside the other checks as long as
// each has a list of its own.
void checkGeometry(const LevelModel& model, FindingList& out) { GeometryChecks(model, out).run(); }

}  // namespace gob

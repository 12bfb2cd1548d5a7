/*
 * Turns the line number of a finding into a sector, wall or object of the level. The finding's
 * member name picks the search, and a binary search over the first lines of that member's blocks
 * picks the block holding the line. INF findings take a further step, from the item's name to a
 * sector, through a table built at the first such finding and used by the later ones. A finding
 * that fits no block keeps the indices it came with.
 */
#include "model/finding_places.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace gob {
namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The last block (by the first line of each, in reading order) that begins at or before
// `line`; -1 before the first. Blocks that are out of line order are not searched for.
template <class Item, class FirstLine>
std::int32_t blockOf(const std::vector<Item>& items, LineNumber line, FirstLine first) {
    const auto after = std::upper_bound(items.begin(), items.end(), line,
                                        [&](LineNumber l, const Item& i) { return l < first(i); });
    return static_cast<std::int32_t>(after - items.begin()) - 1;
}

// A sector's vertices and walls are held in the order of their lines, so the last of each
// has the latest line and a wall is found by its line in a binary search.
LineNumber lastLineOf(const LevelSector& s) {
    LineNumber last = s.line;
    if (!s.vertices.empty()) last = std::max(last, s.vertices.back().line);
    if (!s.walls.empty()) last = std::max(last, s.walls.back().line);
    return std::max(
        {last, s.flagsLine, s.layerLine, s.declaredWalls.line, s.declaredVertices.line});
}

void placeLev(const LevelModel& m, Finding& f) {
    const std::int32_t s = blockOf(m.sectors, f.line, [](const LevelSector& x) { return x.line; });
    if (s < 0) return;
    const LevelSector& sector = m.sectors[static_cast<std::size_t>(s)];
    const bool last = static_cast<std::size_t>(s) + 1 == m.sectors.size();
    // A block reaches up to the start of the next one; the last has no next one, so its own latest
    // line bounds it.
    if (last && f.line > lastLineOf(sector)) return;
    f.sector = s;
    // Only an exact match is a wall's line; a vertex line, say, places the finding in the sector
    // alone.
    const auto wall = std::lower_bound(sector.walls.begin(), sector.walls.end(), f.line,
                                       [](const LevelWall& w, LineNumber l) { return w.line < l; });
    if (wall != sector.walls.end() && wall->line == f.line) f.wall = static_cast<std::int32_t>(wall - sector.walls.begin());
}

void placeObject(const LevelModel& m, Finding& f) {
    const std::int32_t o = blockOf(m.objects, f.line, [](const LevelObject& x) { return x.line; });
    if (o < 0) return;
    const LevelObject& object = m.objects[static_cast<std::size_t>(o)];
    const bool last = static_cast<std::size_t>(o) + 1 == m.objects.size();
    if (last && f.line > std::max({object.line, object.seqLine, object.seqEndLine})) return;
    f.object = o;
}

class InfPlaces {
  public:
    explicit InfPlaces(const LevelModel& m) : m_(m) {
        // Runs backwards so that the lowest index is written last: of sectors 4 and 9 with one
        // name, the table keeps 4.
        for (std::size_t s = m.sectors.size(); s-- > 0;) {
            const NameId name = m.sectors[s].name.name;
            if (name != NoName) first_[upper(m.text(name))] = static_cast<std::int32_t>(s);
        }
    }
    void place(Finding& f) const {
        const std::int32_t i =
            blockOf(m_.infItems, f.line, [](const InfItem& x) { return x.line; });
        if (i < 0) return;
        const InfItem& item = m_.infItems[static_cast<std::size_t>(i)];
        const bool last = static_cast<std::size_t>(i) + 1 == m_.infItems.size();
        if (last && f.line > std::max({item.line, item.seqLine, item.seqEndLine})) return;
        // Items of other kinds, such as LEVEL, name no sector.
        if (item.kind != InfItemKind::Sector && item.kind != InfItemKind::Line) return;
        const auto found = first_.find(upper(m_.text(item.name)));
        if (found == first_.end()) return;
        f.sector = found->second;
        // A wall number outside the sector is left out, since users of the finding may index with
        // it; the sector stays set.
        const auto walls = m_.sectors[static_cast<std::size_t>(f.sector)].walls.size();
        if (item.kind == InfItemKind::Line && item.wall >= 0 &&
            static_cast<std::size_t>(item.wall) < walls)
            f.wall = item.wall;
    }

  private:
    const LevelModel& m_;
    std::unordered_map<std::string, std::int32_t> first_;
};

}  // namespace

void placeFindings(const LevelModel& model, std::span<Finding> findings) {
    // Presence is asked too, so that a member the level lacks cannot match by its name.
    const auto is = [&](const Finding& f, LevelMember member) {
        return model.present[static_cast<std::size_t>(member)] &&
               f.member == model.memberNames[static_cast<std::size_t>(member)];
    };
    // Made on demand: the table goes through all sector names, which a list without INF findings
    // need not pay for.
    std::optional<InfPlaces> inf;
    for (Finding& f : findings) {
        if (f.line <= 0 || f.dropNote) continue;
        if (is(f, LevelMember::Lev)) {
            placeLev(model, f);
        } else if (is(f, LevelMember::Obj)) {
            placeObject(model, f);
        } else if (is(f, LevelMember::Inf)) {
            if (!inf) inf.emplace(model);
            inf->place(f);
        }
    }
}

}  // namespace gob

// Small levels for the map tests, written as level editors write them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace gob::test {

struct Vertex {
    std::string x;  // as written, so a test can write "1e308"
    std::string z;
};

// The counts in the written level come from the sizes of these lists, so adding or clearing walls
// keeps the text consistent. The numbers inside a wall are not checked.
struct SectorText {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::string> walls;  // "LEFT: 0 RIGHT: 1 ADJOIN: -1" and the like
    // Altitudes fall going up: -16 is a higher floor than 0. The ceiling is fixed at -32.
    double floor = 0;
    int layer = 0;
};

// A square from (x, z) with sides `size`, its walls running round it in order.
inline SectorText square(std::string name, double x, double z, double size, double floor = 0,
                         int layer = 0) {
    // A stream writes 40 as "40", with at most six significant digits.
    auto n = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    // Wall 0 lies along z, wall 1 along x + size, wall 2 along z + size and wall 3 along x. Tests
    // that replace a wall by its index rely on this order.
    SectorText s{std::move(name),
                 {{n(x), n(z)}, {n(x + size), n(z)}, {n(x + size), n(z + size)}, {n(x), n(z + size)}},
                 {},
                 floor,
                 layer};
    // The remainder closes the ring: wall 3 runs from vertex 3 back to vertex 0. With ADJOIN -1
    // the wall is solid.
    for (int w = 0; w < 4; ++w) {
        s.walls.push_back("LEFT: " + std::to_string(w) + " RIGHT: " + std::to_string((w + 1) % 4) +
                          " ADJOIN: -1 MIRROR: -1");
    }
    return s;
}

// A room round a pillar: the outer square (0, 0) to (30, 30), vertices 0 to 3, and the
// pillar (10, 10) to (20, 20), vertices 4 to 7, its walls running the other way. `order`
// lists the walls: 0 to 3 the room's in chain order, 4 to 7 the pillar's.
inline SectorText ring(std::string name, const std::vector<int>& order) {
    SectorText s{std::move(name),
                 {{"0", "0"},
                  {"30", "0"},
                  {"30", "30"},
                  {"0", "30"},
                  {"10", "10"},
                  {"20", "10"},
                  {"20", "20"},
                  {"10", "20"}},
                 {},
                 0,
                 0};
    const int walls[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 7}, {7, 6}, {6, 5}, {5, 4}};
    for (const int w : order) {
        s.walls.push_back("LEFT: " + std::to_string(walls[w][0]) +
                          " RIGHT: " + std::to_string(walls[w][1]) + " ADJOIN: -1 MIRROR: -1");
    }
    return s;
}

// A sector's number is its place in the list, which is what ADJOIN refers to. An empty list gives
// a valid header with NUMSECTORS 0.
inline std::string levText(const std::vector<SectorText>& sectors) {
    std::ostringstream t;
    t << "LEV 2.1\nLEVELNAME TEST\nTEXTURES 1\n TEXTURE: WALL.BM\nNUMSECTORS " << sectors.size()
      << "\n";
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const SectorText& s = sectors[i];
        t << "SECTOR " << i << "\n NAME " << s.name << "\n AMBIENT 20\n"
          << " FLOOR TEXTURE 0 0.00 0.00 0\n FLOOR ALTITUDE " << s.floor
          << "\n CEILING TEXTURE 0 0.00 0.00 0\n CEILING ALTITUDE -32\n SECOND ALTITUDE 0\n"
          << " FLAGS 0 0 0\n LAYER " << s.layer << "\n VERTICES " << s.vertices.size() << "\n";
        for (const Vertex& v : s.vertices) t << "  X: " << v.x << " Z: " << v.z << "\n";
        t << " WALLS " << s.walls.size() << "\n";
        for (const std::string& w : s.walls) {
            t << "  WALL " << w << " MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0"
              << " WALK: -1 FLAGS: 0 0 0 LIGHT: 0\n";
        }
    }
    return t.str();
}

// One object line per entry: {x, z, diff, logic}.
struct ObjectText {
    double x = 0;
    double z = 0;
    // 1 appears at each difficulty tried, -1 is left out on hard and 3 on easy.
    int diff = 1;
    std::string logic;
};

// The objects share one class and sprite, so just the logic can tell their kinds apart.
inline std::string objText(const std::vector<ObjectText>& objects) {
    std::ostringstream t;
    t << "O 1.1\nPODS 0\nSPRS 1\n SPR: TROOP.WAX\nFMES 0\nSOUNDS 0\nOBJECTS " << objects.size()
      << "\n";
    for (const ObjectText& o : objects) {
        t << "CLASS: SPRITE DATA: 0 X: " << o.x << " Y: 0 Z: " << o.z
          << " PCH: 0 YAW: 0 ROL: 0 DIFF: " << o.diff << "\n SEQ\n  LOGIC: " << o.logic
          << "\n SEQEND\n";
    }
    return t.str();
}

// Items are joined as they stand, so each must end with its own newline.
inline std::string infText(const std::vector<std::string>& items) {
    std::ostringstream t;
    t << "INF 1.0\nITEMS " << items.size() << "\n";
    for (const std::string& item : items) t << item;
    return t.str();
}

inline std::string elevatorItem(const std::string& sector) {
    return "ITEM: SECTOR NAME: " + sector + "\n SEQ\n  CLASS: ELEVATOR MOVE_FLOOR\n  STOP: 0 HOLD\n SEQEND\n";
}

// The wall number is not checked, so a test can name a wall the sector lacks.
inline std::string triggerItem(const std::string& sector, int wall) {
    return "ITEM: LINE NAME: " + sector + " NUM: " + std::to_string(wall) +
           "\n SEQ\n  CLASS: TRIGGER SWITCH1\n  CLIENT: " + sector + "\n SEQEND\n";
}

}  // namespace gob::test

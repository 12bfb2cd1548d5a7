// A level of distinct geometry for the check, map, grep and scan benchmarks: rooms on a grid,
// each a sector of its own shape (its corners moved a little off the grid) and adjoined to
// its four neighbours through mirrored walls; objects placed inside random rooms; INF items
// naming rooms and their walls. Every count in the headers is exact, every name is known and
// every file named is a member of the archive, so `gobreport check` finds nothing.
//
// Written piece by piece, never whole in memory: about 1.4 KB of ".LEV", 1.4 KB of ".O" and
// 1.4 KB of ".INF" per room, so the default 213 x 213 rooms make three members of about
// 63 MB each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "distinct_assets.h"

namespace gob::bench {

struct DistinctLevelShape {
    std::uint32_t columns = 213;
    std::uint32_t rows = 213;
    std::uint32_t objectsPer100Rooms = 933;  // 45,369 rooms: 423,292 objects
    std::uint32_t itemsPer100Rooms = 970;    // and 440,079 INF items
};

namespace distinct {

// A small fixed generator, so that every run writes the same bytes.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value in [0, n).
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
};

inline constexpr double Cell = 16.0;
inline constexpr double Jitter = 2.0;  // a corner lies at most this far off its grid point

// Appends to `out` and hands full pieces to the file.
class Sink {
  public:
    explicit Sink(std::FILE* file) : file_(file) {}
    ~Sink() { flush(); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    template <class... Args>
    void printf(const char* format, Args... args) {
        char line[512];
        const int n = std::snprintf(line, sizeof line, format, args...);
        if (n > 0) put(std::string_view(line, static_cast<std::size_t>(n) < sizeof line
                                                  ? static_cast<std::size_t>(n)
                                                  : sizeof line - 1));
    }
    void put(std::string_view text) {
        buffer_ += text;
        written_ += text.size();
        if (buffer_.size() >= (1u << 20)) flush();
    }
    void flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            ok_ = false;
        buffer_.clear();
    }
    std::uint64_t written() const { return written_; }
    bool ok() const { return ok_; }

  private:
    std::FILE* file_;
    std::string buffer_;
    std::uint64_t written_ = 0;
    bool ok_ = true;
};

// The sides of a room, and where each is cut in two: the vertical grid line c is cut when c
// is even, so a room has one cut side of its left and right; the horizontal grid line r is
// cut when r is a multiple of four. Rooms have 5 or 6 walls, 5.5 on average.
enum Side { Bottom, Right, Top, Left };

class Grid {
  public:
    explicit Grid(const DistinctLevelShape& shape) : shape_(shape) {}

    std::uint32_t rooms() const { return shape_.columns * shape_.rows; }
    std::uint32_t room(std::uint32_t column, std::uint32_t row) const {
        return row * shape_.columns + column;
    }
    // A grid point, moved off the grid by a fixed amount of its own.
    void corner(std::uint32_t i, std::uint32_t j, double& x, double& z) const {
        SplitMix mix{(std::uint64_t{i} << 32) ^ j ^ 0x5EEDull};
        const auto off = [&] {
            return static_cast<double>(mix.below(401)) / 100.0 - Jitter;
        };
        x = i * Cell + off();
        z = j * Cell + off();
    }
    static bool verticalCut(std::uint32_t c) { return c % 2 == 0; }
    static bool horizontalCut(std::uint32_t r) { return r % 4 == 0; }
    bool cut(std::uint32_t column, std::uint32_t row, Side side) const {
        switch (side) {
            case Bottom: return horizontalCut(row);
            case Top: return horizontalCut(row + 1);
            case Left: return verticalCut(column);
            case Right: return verticalCut(column + 1);
        }
        return false;
    }
    // The walls of a room, counterclockwise from its bottom-left corner: bottom, right, top,
    // left, each of one or two parts.
    std::uint32_t firstWall(std::uint32_t column, std::uint32_t row, Side side) const {
        std::uint32_t w = 0;
        for (int s = Bottom; s < side; ++s) w += cut(column, row, static_cast<Side>(s)) ? 2 : 1;
        return w;
    }
    std::uint32_t wallCount(std::uint32_t column, std::uint32_t row) const {
        return firstWall(column, row, Left) + (cut(column, row, Left) ? 2 : 1);
    }
    const DistinctLevelShape& shape() const { return shape_; }

  private:
    DistinctLevelShape shape_;
};

inline void writeLev(Sink& out, const Grid& g) {
    out.put("LEV 2.1\n# GENERATED BY Bench Builder 1.0\nLEVELNAME BENCH\nPALETTE BENCH.PAL\n"
            "MUSIC BENCH.GMD\nPARALLAX 1024.0000 1024.0000\nTEXTURES 3\n"
            "  TEXTURE: WALL.BM\n  TEXTURE: FLOOR.BM\n  TEXTURE: SKY.BM\n");
    out.printf("NUMSECTORS %u\n\n", g.rooms());
    const std::uint32_t columns = g.shape().columns, rows = g.shape().rows;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            const std::uint32_t s = g.room(c, r);
            out.printf("SECTOR %u\n  NAME            room%u_%u\n  AMBIENT         %u\n", s, c, r,
                       10 + s % 20);
            out.printf("  FLOOR TEXTURE   1 0.00 0.00 0\n  CEILING TEXTURE 2 0.00 0.00 0\n");
            out.printf("  FLOOR ALTITUDE  %.2f\n  CEILING ALTITUDE %.2f\n  SECOND ALTITUDE 0.00\n",
                       -static_cast<double>(s % 5), -16.0 - static_cast<double>(s % 7));
            out.printf("  FLAGS %u 0 0\n  LAYER %u\n", s % 9 == 0 ? 1u : 0u, r % 3 == 0 ? 0u : 1u);
            // Vertices counterclockwise: the corners, with the middle of each cut side.
            double x[4], z[4];
            g.corner(c, r, x[0], z[0]);
            g.corner(c + 1, r, x[1], z[1]);
            g.corner(c + 1, r + 1, x[2], z[2]);
            g.corner(c, r + 1, x[3], z[3]);
            const std::uint32_t walls = g.wallCount(c, r);
            out.printf("  VERTICES %u\n", walls);
            std::uint32_t v = 0;
            for (int side = Bottom; side <= Left; ++side) {
                const int next = (side + 1) % 4;
                out.printf("    X: %.2f Z: %.2f # %u\n", x[side], z[side], v++);
                if (g.cut(c, r, static_cast<Side>(side)))
                    out.printf("    X: %.2f Z: %.2f # %u\n", (x[side] + x[next]) / 2,
                               (z[side] + z[next]) / 2, v++);
            }
            out.printf("  WALLS %u\n", walls);
            for (int side = Bottom; side <= Left; ++side) {
                const Side sd = static_cast<Side>(side);
                const bool split = g.cut(c, r, sd);
                // The neighbour across this side, and the side it sees this room from.
                long nc = c, nr = r;
                Side across = Top;
                switch (sd) {
                    case Bottom: nr = static_cast<long>(r) - 1; across = Top; break;
                    case Right: nc = c + 1; across = Left; break;
                    case Top: nr = r + 1; across = Bottom; break;
                    case Left: nc = static_cast<long>(c) - 1; across = Right; break;
                }
                const bool inside = nc >= 0 && nr >= 0 && nc < static_cast<long>(columns) &&
                                    nr < static_cast<long>(rows);
                for (std::uint32_t part = 0; part < (split ? 2u : 1u); ++part) {
                    const std::uint32_t w = g.firstWall(c, r, sd) + part;
                    long adjoin = -1, mirror = -1;
                    if (inside) {
                        const auto oc = static_cast<std::uint32_t>(nc), orow = static_cast<std::uint32_t>(nr);
                        adjoin = g.room(oc, orow);
                        // The shared side runs the other way in the neighbour.
                        mirror = g.firstWall(oc, orow, across) + (split ? 1 - part : 0);
                    }
                    out.printf("    WALL LEFT: %u RIGHT: %u MID: 0 0.00 0.00 0 TOP: 0 0.00 0.00 0 "
                               "BOT: 0 0.00 0.00 0 SIGN: -1 0.00 0.00 ADJOIN: %ld MIRROR: %ld "
                               "WALK: %ld FLAGS: 0 0 0 LIGHT: 0\n",
                               w, (w + 1) % walls, adjoin, mirror, adjoin);
                }
            }
            out.put("\n");
        }
    }
}

// A point well inside room (c, r): its corners lie within Jitter of the grid, so a point
// within Cell / 2 - Jitter - 1 of the cell's middle is inside.
inline void pointIn(const Grid&, std::uint32_t c, std::uint32_t r, SplitMix& mix, double& x, double& z) {
    const double reach = Cell / 2 - Jitter - 1;
    const auto off = [&] { return (static_cast<double>(mix.below(2001)) / 1000.0 - 1.0) * reach; };
    x = (c + 0.5) * Cell + off();
    z = (r + 0.5) * Cell + off();
}

inline std::uint32_t objectCount(const Grid& g) {
    return static_cast<std::uint32_t>(std::uint64_t{g.rooms()} * g.shape().objectsPer100Rooms / 100);
}
inline std::uint32_t itemCount(const Grid& g) {
    return static_cast<std::uint32_t>(std::uint64_t{g.rooms()} * g.shape().itemsPer100Rooms / 100);
}

inline void writeObjects(Sink& out, const Grid& g) {
    out.put("O 1.1\nLEVELNAME BENCH\nPODS 1\n  POD: CRATE.3DO\nSPRS 2\n  SPR: STORM.WAX\n"
            "  SPR: COMMANDO.WAX\nFMES 2\n  FME: SHIELD.FME\n  FME: LAMP.FME\nSOUNDS 1\n"
            "  SOUND: DRIP.VOC\n");
    const std::uint32_t objects = objectCount(g);
    out.printf("OBJECTS %u\n", objects);
    SplitMix mix{0x0B1Eull};
    for (std::uint32_t i = 0; i < objects; ++i) {
        const std::uint32_t c = mix.below(g.shape().columns), r = mix.below(g.shape().rows);
        double x = 0, z = 0;
        pointIn(g, c, r, mix, x, z);
        const double y = -static_cast<double>(g.room(c, r) % 5);
        const int diff = static_cast<int>(i % 3) + 1;
        switch (i % 6) {
            case 0:
            case 1:
                out.printf("CLASS: SPRITE DATA: %u X: %.2f Y: %.2f Z: %.2f PCH: 0.00 YAW: %.2f "
                           "ROL: 0.00 DIFF: %d\n SEQ\n  LOGIC: %s\n SEQEND\n",
                           i % 2, x, y, z, static_cast<double>(i % 360), diff,
                           i % 2 ? "COMMANDO" : "STORM1");
                break;
            case 2:
                out.printf("CLASS: SPIRIT DATA: 0 X: %.2f Y: %.2f Z: %.2f PCH: 0.00 YAW: 0.00 "
                           "ROL: 0.00 DIFF: -%d\n SEQ\n  LOGIC: GENERATOR TROOP\n  DELAY: 1000\n"
                           "  MAX_ALIVE: 4\n  NUM_TERMINATE: 10\n SEQEND\n",
                           x, y, z, diff);
                break;
            case 3:
                out.printf("CLASS: FRAME DATA: %u X: %.2f Y: %.2f Z: %.2f PCH: 0.00 YAW: 0.00 "
                           "ROL: 0.00 DIFF: %d\n SEQ\n  LOGIC: ITEM SHIELD\n SEQEND\n",
                           i % 2, x, y, z, diff);
                break;
            case 4:
                out.printf("CLASS: 3D DATA: 0 X: %.2f Y: %.2f Z: %.2f PCH: 0.00 YAW: %.2f "
                           "ROL: 0.00 DIFF: %d\n SEQ\n  LOGIC: ANIM\n SEQEND\n",
                           x, y, z, static_cast<double>(i % 360), diff);
                break;
            default:
                out.printf("CLASS: SOUND DATA: 0 X: %.2f Y: %.2f Z: %.2f PCH: 0.00 YAW: 0.00 "
                           "ROL: 0.00 DIFF: %d\n",
                           x, y, z, diff);
                break;
        }
    }
}

inline void writeInf(Sink& out, const Grid& g) {
    const std::uint32_t items = itemCount(g);
    out.printf("INF 1.0\nLEVELNAME BENCH\nITEMS %u\n", items);
    SplitMix mix{0x1AFull};
    const std::uint32_t columns = g.shape().columns, rows = g.shape().rows;
    for (std::uint32_t i = 0; i < items; ++i) {
        const std::uint32_t c = mix.below(columns), r = mix.below(rows);
        const std::uint32_t oc = mix.below(columns), orow = mix.below(rows);
        if (i % 2 == 0) {
            out.printf("ITEM: SECTOR NAME: room%u_%u\n SEQ\n  CLASS: ELEVATOR %s\n  SPEED: %u\n"
                       "  STOP: 0 HOLD\n  STOP: %u 2\n  SOUND: 1 LIFT.VOC\n SEQEND\n",
                       c, r, i % 4 == 0 ? "MOVE_FLOOR" : "MOVE_CEILING", 10 + i % 20, 4 + i % 8);
        } else {
            out.printf("ITEM: LINE NAME: room%u_%u NUM: %u\n SEQ\n  CLASS: TRIGGER SWITCH1\n"
                       "  CLIENT: room%u_%u\n  MESSAGE: room%u_%u M_TRIGGER\n SEQEND\n",
                       c, r, i % g.wallCount(c, r), oc, orow, oc, orow);
        }
    }
}

// The small members the level names (distinct_assets.h), so that no file is missing.
inline const std::vector<std::string_view>& namedFiles() {
    static const std::vector<std::string_view> names = {
        "WALL.BM",    "FLOOR.BM", "SKY.BM",       "BENCH.PAL", "BENCH.GMD",
        "CRATE.3DO",  "STORM.WAX", "COMMANDO.WAX", "SHIELD.FME", "LAMP.FME",
        "DRIP.VOC",   "LIFT.VOC"};
    return names;
}

inline void putLe32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

}  // namespace distinct

// Writes the level's archive (LEVEL.LEV, LEVEL.O, LEVEL.INF and the small files it names) to
// `path`, and, when `membersPath` is not empty, the three level members' bytes one after the
// other into that plain file (the baseline's input of the whole-process benchmarks). Returns
// the three members' total size, 0 on failure.
inline std::uint64_t writeDistinctLevel(const std::string& path, const std::string& membersPath = {},
                                        const DistinctLevelShape& shape = {}) {
    using namespace distinct;
    const Grid grid(shape);
    std::FILE* gob = std::fopen(path.c_str(), "wb");
    if (!gob) return 0;
    std::FILE* plain = membersPath.empty() ? nullptr : std::fopen(membersPath.c_str(), "wb");
    bool ok = membersPath.empty() || plain != nullptr;
    std::fwrite("GOB\n\0\0\0\0", 1, 8, gob);
    struct Entry {
        std::string name;
        std::uint32_t offset, size;
    };
    std::vector<Entry> entries;
    std::uint64_t at = 8, members = 0;
    const auto member = [&](const std::string& name, auto&& write) {
        std::uint64_t size = 0;
        {
            Sink out(gob);
            write(out);
            out.flush();
            ok = ok && out.ok();
            size = out.written();
        }
        entries.push_back({name, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size)});
        at += size;
        return size;
    };
    const auto levelMember = [&](const std::string& name, auto&& write) {
        const long start = std::ftell(gob);
        members += member(name, write);
        if (!plain) return;
        // Copied from the archive, so both hold the same bytes.
        std::fflush(gob);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in) {
            ok = false;
            return;
        }
        std::fseek(in, start, SEEK_SET);
        std::vector<char> piece(1 << 20);
        std::uint64_t left = entries.back().size;
        while (left > 0) {
            const std::size_t want = left < piece.size() ? static_cast<std::size_t>(left) : piece.size();
            const std::size_t got = std::fread(piece.data(), 1, want, in);
            if (got == 0 || std::fwrite(piece.data(), 1, got, plain) != got) {
                ok = false;
                break;
            }
            left -= got;
        }
        std::fclose(in);
    };
    levelMember("LEVEL.LEV", [&](Sink& out) { writeLev(out, grid); });
    levelMember("LEVEL.O", [&](Sink& out) { writeObjects(out, grid); });
    levelMember("LEVEL.INF", [&](Sink& out) { writeInf(out, grid); });
    for (std::string_view name : namedFiles())
        member(std::string(name), [&](Sink& out) { out.put(namedFile(name)); });
    const auto directory = static_cast<std::uint32_t>(at);
    putLe32(gob, static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        putLe32(gob, e.offset);
        putLe32(gob, e.size);
        char field[13] = {};
        e.name.copy(field, sizeof field);
        std::fwrite(field, 1, sizeof field, gob);
    }
    std::fseek(gob, 4, SEEK_SET);
    putLe32(gob, directory);
    ok = std::fflush(gob) == 0 && ok;
    ok = std::fclose(gob) == 0 && ok;
    if (plain) ok = std::fclose(plain) == 0 && ok;
    return ok ? members : 0;
}

}  // namespace gob::bench

// gobreport html on an archive of one level of distinct geometry (45,000 rooms, no two
// alike, all adjoined to their neighbours, 15,000 objects, 900 INF items) against that level's
// gobreport check plus its gobreport map in the same run, all as whole commands; and the
// report's peak memory against the members' total size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "report/report.h"
#include "synthetic_level.h"

namespace gob {
namespace {

// The grid fixes the size of everything else: 225 * 200 = 45,000 rooms, a third of that in objects
// (15,000) and a fiftieth in INF items (900).
constexpr int Columns = 225;
constexpr int Rows = 200;  // 45,000 rooms

// A corner of the grid, moved by a fixed pseudo-random amount so that no two rooms repeat.
double jitter(int c, int r, int axis) {
    // The result depends on the arguments alone, so rooms that share a corner work out the same
    // position for it and their adjoined walls coincide.
    const std::uint32_t h = static_cast<std::uint32_t>(c * 73856093) ^
                            static_cast<std::uint32_t>(r * 19349663) ^
                            static_cast<std::uint32_t>(axis * 83492791);
    // The shift keeps the top 12 bits, 0 to 4095, which scale to -3.0 up to just under 3.0.
    // Corners are 32 apart, so neighbouring ones stay at least 26 apart along the grid and no room
    // folds over.
    return static_cast<double>((h * 2654435761u) >> 20) / 4096.0 * 6.0 - 3.0;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

struct Members {
    std::string lev, obj, inf;
};

// Builds the three texts of the level in step with each other: objects stand at the centres of
// grid cells, and INF items find their rooms by the names written here. Each count in a header
// comes from the same variable that bounds the loop writing the entries.
Members distinctLevel() {
    Members m;
    const int count = Columns * Rows;
    m.lev =
        "LEV 2.1\nLEVELNAME LEVEL\nPALETTE LEVEL.PAL\nMUSIC LEVEL.GMD\nTEXTURES 2\n TEXTURE: W.BM\n"
        " TEXTURE: F.BM\nNUMSECTORS " +
        std::to_string(count) + "\n";
    const auto corner = [](int c, int r) {
        return "  X: " + number(c * 32 + jitter(c, r, 0)) +
               " Z: " + number(r * 32 + jitter(c, r, 1)) + "\n";
    };
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const int s = r * Columns + c;
            // Neighbours in the order of the walls, -1 at the edge of the grid. Room 0 gets {-1,
            // 1, 225, -1}.
            const std::array<int, 4> next = {r > 0 ? s - Columns : -1, c + 1 < Columns ? s + 1 : -1,
                                             r + 1 < Rows ? s + Columns : -1, c > 0 ? s - 1 : -1};
            // Floors run from 0 to 16 under a ceiling at -24, so every room keeps some height.
            // Every third room goes on layer 1, the others on layer 0.
            m.lev += "SECTOR " + std::to_string(s) + "\n NAME room" + std::to_string(s) +
                     "\n AMBIENT 20\n FLOOR TEXTURE 1 0.00 0.00 1\n FLOOR ALTITUDE " +
                     number(s % 17) +
                     "\n CEILING TEXTURE 0 0.00 0.00 1\n CEILING ALTITUDE -24.00\n SECOND ALTITUDE "
                     "0.00\n"
                     " FLAGS 0 0 0\n LAYER " +
                     std::to_string(s % 3 == 0 ? 1 : 0) + "\n VERTICES 4\n";
            // The corner order decides which way each wall faces: wall w runs from vertex w to
            // vertex (w + 1) % 4, so wall 0 borders the previous row, 1 the next column, 2 the
            // next row and 3 the previous column. The order of next and Mirror depends on it.
            m.lev += corner(c, r) + corner(c + 1, r) + corner(c + 1, r + 1) + corner(c, r + 1);
            m.lev += " WALLS 4\n";
            // The neighbour's wall on the shared edge is the opposite one: wall 1 of room 0
            // adjoins room 1, whose wall 3 leads back.
            static constexpr std::array<int, 4> Mirror = {2, 3, 0, 1};
            for (int w = 0; w < 4; ++w) {
                const int n = next[static_cast<std::size_t>(w)];
                m.lev += "  WALL LEFT: " + std::to_string(w) +
                         " RIGHT: " + std::to_string((w + 1) % 4) +
                         " MID: 0 0 0 0 TOP: 0 0 0 0 BOT: 0 0 0 0 SIGN: -1 0 0 ADJOIN: " +
                         std::to_string(n) + " MIRROR: " +
                         std::to_string(n >= 0 ? Mirror[static_cast<std::size_t>(w)] : -1) +
                         " WALK: " + std::to_string(n) + " FLAGS: 0 0 0 LIGHT: 0\n";
            }
        }
    }
    const int objects = count / 3;
    m.obj = "O 1.1\nLEVELNAME LEVEL\nPODS 0\nSPRS 1\n SPR: T.WAX\nFMES 0\nSOUNDS 0\nOBJECTS " +
            std::to_string(objects) + "\n";
    for (int o = 0; o < objects; ++o) {
        // Rooms 1, 4, 7 and so on up to 44,998, all on layer 0. The cell centre, 16 from each grid
        // line, stays inside the room because corners move by 3 at most.
        const int s = o * 3 + 1;
        m.obj += "CLASS: " + std::string(o == 0 ? "SPIRIT" : "SPRITE") +
                 " DATA: 0 X: " + number((s % Columns) * 32 + 16) +
                 " Y: 0.00 Z: " + number((s / Columns) * 32 + 16) +
                 " PCH: 0.00 YAW: " + number(o % 360) +
                 " ROL: 0.00 DIFF: " + std::to_string(1 + o % 3) + "\n SEQ\n  LOGIC: " +
                 (o == 0  ? "PLAYER"
                  : o % 2 ? "TROOP"
                          : "STORM1") +
                 "\n SEQEND\n";
    }
    const int items = count / 50;
    m.inf = "INF 1.0\nLEVELNAME LEVEL\nITEMS " + std::to_string(items) + "\n";
    for (int i = 0; i < items; ++i) {
        // Each item names an existing room, from room0 to room44950 in steps of 50.
        m.inf += "ITEM: SECTOR NAME: room" + std::to_string(i * 50) +
                 "\n SEQ\n  CLASS: ELEVATOR MOVE_FLOOR\n  STOP: 0 HOLD\n  STOP: 8 HOLD\n SEQEND\n";
    }
    return m;
}

// Lays the archive out as an 8-byte header, the members' bytes, then the directory. The header's
// second half holds the directory's position, known only once the body is complete, so the parts
// are built apart and joined last.
std::string gobArchive(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string body, directory;
    bench::synthetic::putLe32(directory, static_cast<std::uint32_t>(members.size()));
    for (const auto& [name, bytes] : members) {
        // Taken before the bytes are appended, so it is this member's start; the 8 skips the
        // header. A first member of 25 bytes starts at 8 and the second at 33.
        bench::synthetic::putLe32(directory, static_cast<std::uint32_t>(8 + body.size()));
        bench::synthetic::putLe32(directory, static_cast<std::uint32_t>(bytes.size()));
        std::string field = name;
        // Pads the name with zeros to the fixed 13 bytes of a directory entry; a longer name would
        // be cut.
        field.resize(13, '\0');
        directory += field;
        body += bytes;
    }
    std::string out = "GOB\n";
    bench::synthetic::putLe32(out, static_cast<std::uint32_t>(8 + body.size()));
    return out + body + directory;
}

struct Fixture {
    bench::BenchDir dir;
    std::uint64_t memberBytes = 0;
    std::string path;
    Fixture() {
        Members m = distinctLevel();
        // JEDI.LVL's few bytes are left out of the total.
        memberBytes = m.lev.size() + m.obj.size() + m.inf.size();
        path = dir.write("DISTINCT.GOB", gobArchive({{"JEDI.LVL", "LEVELS 1\nDistinct, LEVEL\n"},
                                                     {"LEVEL.LEV", m.lev},
                                                     {"LEVEL.O", m.obj},
                                                     {"LEVEL.INF", m.inf}}));
    }
};

// Built on the first call and shared afterwards. The benchmarks call it before their loops, so
// building the level is not timed.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

int gobreport(std::vector<std::string> args) {
    // The name goes in before the pointers are taken, as inserting later could move the strings
    // and leave argv dangling.
    args.insert(args.begin(), "gobreport");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    // The output is held in memory until the command returns, so it counts towards the measured
    // peak.
    std::ostringstream out, err;
    return runReport(static_cast<int>(argv.size()), argv.data(), out, err, false);
}

// Every run writes to the same folder, hence --force for the runs after the first.
int html(const Fixture& f) {
    return gobreport({"html", f.path, "-o", f.dir.file("report"), "--force"});
}

void BM_Html(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        if (html(f) != 0) return state.SkipWithError("gobreport html failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.memberBytes));
}
BENCHMARK(BM_Html)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: the level's check, then its map with every object and label.
void BM_BaselineCheckAndMap(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Both commands run within one iteration, so the baseline time is their sum. The status of
        // check is not tested; only a failing map stops the run.
        benchmark::DoNotOptimize(gobreport({"check", f.path, "LEVEL"}));
        if (gobreport({"map", f.path, "LEVEL", "--objects", "--labels", "-o",
                       f.dir.file("level.png")}) != 0)
            return state.SkipWithError("gobreport map failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.memberBytes));
}
BENCHMARK(BM_BaselineCheckAndMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the earlier runs freed goes back to the system first: their threads' heaps would
// otherwise hold the measured run's memory unseen.
void printPeakMemory() {
    // Fetched before the trim, so that if no benchmark has built the fixture yet, its building
    // falls outside the measurement.
    Fixture& f = fixture();
    malloc_trim(0);
    bench::printPeakRatio(
        "html_level peak memory/members' size", "writing the report",
        static_cast<std::int64_t>(f.memberBytes / 1024),
        [&f] { benchmark::DoNotOptimize(html(f)); }, 1.0);
}

}  // namespace
}  // namespace gob

int main(int argc, char** argv) {
    // Google Benchmark adds "/iterations:3" to the names of benchmarks with a fixed count, so
    // these strings must change along with the Iterations calls.
    const int status =
        gob::bench::runBenchmarks(argc, argv,
                                  {{"html_level report/(check+map)", "BM_Html/iterations:3",
                                    "BM_BaselineCheckAndMap/iterations:3", 2.0}});
    if (status == 0) gob::printPeakMemory();
    return status;
}

// gobreport map of a level of distinct geometry (the fixture of level_check_bench) as PNG and
// as SVG, plain and with every marker and label, each against gobreport check of the same
// level, whole commands in this process, as the median of pairs run in turn; the peak memory
// of each against the members' total size, and the size of the SVG files.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "distinct_fixture.h"
#include "model/level_reader.h"
#include "report/report_context.h"

namespace gob {
namespace {

constexpr int CpusAssumed = 3;
constexpr double PeakGoal = 1.0;
constexpr double SvgFileGoalMib = 50;

struct MapCase {
    const char* label;
    std::vector<std::string> options;
    const char* picture;
    double goal;
};

// The model read alone, as map does it: the archive opened, the level found and read (its
// objects only for a map that shows them).
bool readModel(const std::string& path, ModelMembers members = ModelMembers::All) {
    Result<Session> session = report::openReportArchive(path);
    if (!session) return false;
    const Result<std::int32_t> place = report::levelPlace(session->catalogue, "LEVEL");
    if (!place) return false;
    const LevelSource source{session->archivePath, session->archive, session->catalogue};
    return static_cast<bool>(
        readLevelModel(source, session->catalogue.levelAt(*place), nullptr, members));
}

long long fileBytes(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

int run() {
    bench::DistinctFixture& f = bench::distinctFixture();
    if (!f.ready()) {
        std::fprintf(stderr, "level_map_bench: the fixture archive could not be written\n");
        return 1;
    }
    const auto check = [&f] { return bench::gobreport({"check", f.path, "LEVEL"}); };
    // The fixture's placeholder pictures and sounds may draw asset findings (status 1); the
    // check's time is what counts here.
    if (const int status = check(); status != 0 && status != 1) {
        std::fprintf(stderr, "level_map_bench: check failed on the fixture\n");
        return 1;
    }
    if (!readModel(f.path)) {
        std::fprintf(stderr, "level_map_bench: the model of the fixture could not be read\n");
        return 1;
    }
    const std::vector<MapCase> cases = {
        {"map png/check", {}, "plain.png", 1.5},
        {"map svg/check", {}, "plain.svg", 1.5},
        {"map --objects --labels png/check", {"--objects", "--labels"}, "all.png", 2.0},
        {"map --objects --labels svg/check", {"--objects", "--labels"}, "all.svg", 2.0},
    };
    std::printf("level of distinct geometry: 3 members, %lld KiB; %d CPUs\n",
                static_cast<long long>(f.memberKib()), bench::usableCpus());
    const int pairs = bench::pairCount(7);
    for (const MapCase& c : cases) {
        std::vector<std::string> args = {"map", f.path, "LEVEL"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"-o", f.dir.file(c.picture)});
        const auto map = [&args] { return bench::gobreport(args); };
        if (map() != 0) {
            std::printf("%s: gobreport map failed\n", c.label);
            continue;
        }
        const bench::PairedRatio whole = bench::pairedRatio(map, check, pairs);
        bench::printPairedRatio(std::string(c.label) + ", median of pairs in turn", whole, c.goal,
                                CpusAssumed);
        // The drawing's own time: the map less the model read it starts with, against check.
        const ModelMembers members =
            c.options.empty() ? ModelMembers::WithoutObjects : ModelMembers::All;
        const bench::PairedRatio read =
            bench::pairedRatio([&f, members] { readModel(f.path, members); }, check, pairs);
        const double drawMs = 1000 * (whole.measuredSeconds - read.measuredSeconds);
        std::printf("%s: model read %.1f ms, drawing %.1f ms = %.2fx check (%.1f ms)\n",
                    c.label, 1000 * read.measuredSeconds, drawMs,
                    drawMs / (1000 * whole.baselineSeconds), 1000 * whole.baselineSeconds);
        bench::printPeakRatio(std::string(c.label) + " peak memory/members' size", c.label,
                              f.memberKib(), [&] { map(); }, PeakGoal);
        const std::string picture = f.dir.file(c.picture);
        if (std::string(c.picture).ends_with(".svg")) {
            const double mib = static_cast<double>(fileBytes(picture)) / (1024.0 * 1024.0);
            std::printf("%s: the SVG file is %.1f MiB (goal < %.0f MiB); %s\n", c.label, mib,
                        SvgFileGoalMib, mib < SvgFileGoalMib ? "met" : "NOT met");
        }
    }
    return 0;
}

}  // namespace
}  // namespace gob

int main() { return gob::run(); }

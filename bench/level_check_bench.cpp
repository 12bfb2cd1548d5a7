// gobreport check of a level of distinct geometry (3 members of about 60 MB: 45,369 adjoined
// rooms, 423,292 objects placed in random rooms, 440,079 INF items, no finding) against
// gobreport level --json of the same level, both whole commands in this process, as the
// median of pairs run in turn; and the check's peak memory against the members' total size.
// Both read the three members on three threads: with fewer CPUs the figures are printed
// without a verdict.
#include <cstdio>
#include <string>
#include <vector>

#include "archive/gob_writer.h"

#include "distinct_fixture.h"

namespace gob {
namespace {

constexpr double CheckGoal = 3.0;
constexpr double PeakGoal = 1.0;
constexpr int CpusAssumed = 3;
constexpr double HostilePeakGoal = 2.0;

std::string repeated(std::string_view line, std::size_t n) {
    std::string text;
    text.reserve(line.size() * n);
    for (std::size_t i = 0; i < n; ++i) text += line;
    return text;
}

// Hostile members, every line of which makes an item of the model: the check stops at the
// model's budget (status 2), its peak memory within twice the members' size.
void hostile() {
    struct Case {
        const char* what;
        std::vector<GobMemberSource> members;
    };
    const std::string head = "LEV 2.1\nTEXTURES 0\nNUMSECTORS 0\n";
    std::vector<Case> cases;
    cases.push_back({"5 M lines of SECTOR", {{"LEVEL.LEV", repeated("SECTOR\n", 5'000'000)}}});
    cases.push_back({"5 M lines of CLASS:", {{"LEVEL.LEV", head}, {"LEVEL.O", repeated("CLASS:\n", 5'000'000)}}});
    cases.push_back({"7 M lines of WALL", {{"LEVEL.LEV", "SECTOR 0\n" + repeated("WALL\n", 7'000'000)}}});
    cases.push_back({"5 M INF lines of CLASS:",
                     {{"LEVEL.LEV", head},
                      {"LEVEL.INF", "ITEM: SECTOR NAME: a\nSEQ\n" + repeated("CLASS:\n", 5'000'000)}}});
    for (Case& c : cases) {
        bench::BenchDir dir;
        const std::string path = dir.file("HOSTILE.GOB");
        std::int64_t bytes = 0;
        for (const GobMemberSource& m : c.members) bytes += static_cast<std::int64_t>(m.bytes.size());
        if (!writeGobFile(path, c.members)) {
            std::fprintf(stderr, "level_check_bench: the hostile archive could not be written\n");
            continue;
        }
        c.members.clear();
        c.members.shrink_to_fit();
        int status = 0;
        std::printf("%s: ", c.what);
        bench::printPeakRatio(std::string(c.what) + ": check peak memory/members' size", "checking",
                              bytes / 1024, [&] { status = bench::gobreport({"check", path}); },
                              HostilePeakGoal);
        std::printf("%s: check status %d (2: past the model's budget)\n", c.what, status);
    }
}

int run() {
    bench::DistinctFixture& f = bench::distinctFixture();
    if (!f.ready()) {
        std::fprintf(stderr, "level_check_bench: the fixture archive could not be written\n");
        return 1;
    }
    const auto check = [&f] { return bench::gobreport({"check", f.path, "LEVEL"}); };
    const auto level = [&f] { return bench::gobreport({"level", "--json", f.path, "LEVEL"}); };
    // Both must work before they are timed, and the level must hold no finding.
    if (const int c = check(), l = level(); c != 0 || l != 0) {
        std::fprintf(stderr, "level_check_bench: check (status %d) or level (status %d) failed on the fixture\n", c, l);
        return 1;
    }
    std::printf("level of distinct geometry: 3 members, %lld KiB; %d CPUs\n",
                static_cast<long long>(f.memberKib()), bench::usableCpus());
    const int pairs = bench::pairCount(11);
    bench::printPairedRatio("check/level --json, median of pairs in turn",
                            bench::pairedRatio(check, level, pairs), CheckGoal, CpusAssumed);
    bench::printPeakRatio("check peak memory/members' size", "checking", f.memberKib(),
                          [&] { check(); }, PeakGoal);
    hostile();
    return 0;
}

}  // namespace
}  // namespace gob

int main() { return gob::run(); }

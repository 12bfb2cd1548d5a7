// gobreport check of a level of distinct geometry (3 members of about 60 MB: 45,369 adjoined
// rooms, 423,292 objects placed in random rooms, 440,079 INF items, no finding) against
// gobreport level --json of the same level, both whole commands in this process, as the
// median of pairs run in turn; and the check's peak memory against the members' total size.
// Both read the three members on three threads: with fewer CPUs the figures are printed
// without a verdict.
#include <cstdio>

#include "distinct_fixture.h"

namespace gob {
namespace {

constexpr double CheckGoal = 3.0;
constexpr double PeakGoal = 1.0;
constexpr int CpusAssumed = 3;

int run() {
    bench::DistinctFixture& f = bench::distinctFixture();
    if (!f.ready()) {
        std::fprintf(stderr, "level_check_bench: the fixture archive could not be written\n");
        return 1;
    }
    // The fixture's small named files are stand-ins, not pictures or sounds: their decoding is
    // left out of the check, as it is no part of what is measured.
    const auto check = [&f] {
        return bench::gobreport({"check", f.path, "LEVEL", "--ignore", "asset-format"});
    };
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
    return 0;
}

}  // namespace
}  // namespace gob

int main() { return gob::run(); }

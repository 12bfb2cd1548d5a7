// Peak memory of the viewer paging through a member, the search over it and gobreport grep
// over it, for a 200 MB member of one line against a 200 MB member of 80-byte lines: the
// one line must cost no more than a few MB more. Each member holds one match at its end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "archive/gob_directory.h"
#include "bench_support.h"
#include "report/report.h"
#include "screens/search_screen.h"
#include "screens/viewer_screen.h"
#include "ui/console.h"

namespace gob {
namespace {

// Two members plus the 8-byte header come to 419,430,408, which fits the archive's 32-bit fields;
// at 2 GB a member the casts in writeArchive would wrap.
constexpr std::uint64_t MemberBytes = 200ull << 20;
// Divides MemberBytes exactly, into 2,621,440 lines, so the line feed ending Match falls where the
// last line's own would.
constexpr std::uint32_t LineLength = 80;
constexpr double GoalMib = 4.0;
constexpr std::string_view Match = "needle\n";

void putLe32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// ONE.TXT (one line) and LINES.TXT (80-byte lines), written piece by piece.
std::string writeArchive(const bench::BenchDir& dir) {
    constexpr std::uint32_t HeaderBytes = 8;
    std::string header = "GOB\n";
    putLe32(header, static_cast<std::uint32_t>(HeaderBytes + 2 * MemberBytes));
    std::string directory;
    putLe32(directory, 2);
    for (const char* name : {"ONE.TXT", "LINES.TXT"}) {
        // For ONE.TXT the directory holds just its 4-byte count, giving offset 8; for LINES.TXT it
        // already has 25 bytes, giving 8 + 209,715,200.
        putLe32(directory, static_cast<std::uint32_t>(HeaderBytes + (directory.size() > 4 ? MemberBytes : 0)));
        putLe32(directory, static_cast<std::uint32_t>(MemberBytes));
        std::string field(name);
        // Zero bytes pad the name to 13, so an entry takes 4 + 4 + 13 = 21 bytes.
        field.resize(13, '\0');
        directory += field;
    }
    const std::uint64_t total = HeaderBytes + 2 * MemberBytes + directory.size();
    // Position in the whole archive, kept from one piece to the next, so the pieces must be filled
    // in file order.
    std::uint64_t at = 0;
    return dir.writeStreamed("LONG.GOB", total, [&](std::string& piece) {
        for (char& c : piece) {
            const std::uint64_t i = at++;
            if (i < HeaderBytes) {
                c = header[i];
                continue;
            }
            if (i >= HeaderBytes + 2 * MemberBytes) {
                c = directory[i - HeaderBytes - 2 * MemberBytes];
                continue;
            }
            const std::uint64_t offset = (i - HeaderBytes) % MemberBytes;
            const bool lines = i - HeaderBytes >= MemberBytes;
            // Tested before the other cases so that both members end in Match; in ONE.TXT its line
            // feed is the only one.
            if (offset >= MemberBytes - Match.size()) {
                c = Match[offset - (MemberBytes - Match.size())];
            } else if (lines && offset % LineLength == LineLength - 1) {
                c = '\n';
            } else {
                // Letters run in alphabetical order, N followed by O, so the search text can't
                // turn up before the end, even ignoring case.
                c = static_cast<char>('A' + offset % 26);
            }
        }
    });
}

// path is initialised from dir, so dir must stay declared first. If loading fails, archive keeps
// its default state and main stops on the member count.
struct Fixture {
    bench::BenchDir dir;
    std::string path = writeArchive(dir);
    Archive archive;
    Fixture() {
        if (auto loaded = loadDirectory(path)) archive = std::move(*loaded);
    }
};

// A console that answers every wait with a space: the viewer pages to the end.
class PagingConsole : public ScriptedConsole {
  public:
    Key waitKey() override { return keys::Space; }
    std::optional<Key> pollKey() override { return std::nullopt; }
};

// Claims every write succeeded but stores nothing, so grep's output doesn't add to the peak being
// measured.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The peak is reset before each run so that a higher one from an earlier run isn't counted in this
// one.
template <class Run>
std::int64_t peakGrowthKib(Run run) {
    bench::resetPeakRss();
    const std::int64_t before = bench::currentRssKib();
    run();
    return bench::peakRssKib() - before;
}

void report(const char* what, std::int64_t oneLine, std::int64_t lines) {
    const double differenceMib = static_cast<double>(oneLine - lines) / 1024.0;
    std::printf(
        "peak memory growth, %s: 200 MB member of one line %lld KiB, of 80-byte lines %lld KiB; "
        "difference %.2f MiB (goal <= %.1f MiB)\n",
        what, static_cast<long long>(oneLine), static_cast<long long>(lines), differenceMib,
        GoalMib);
    std::fflush(stdout);
}

// Rows follow writeArchive's order: 1 is ONE.TXT, 2 is LINES.TXT. C++ doesn't fix which argument
// of report is evaluated first, so each run takes its own baseline.
void measure(const Fixture& f) {
    const auto viewer = [&](std::int32_t row) {
        return peakGrowthKib([&] {
            PagingConsole console;
            showMemberText(console, f.path, f.archive, row);
        });
    };
    report("viewer paging", viewer(1), viewer(2));

    const auto search = [&](std::int32_t row) {
        return peakGrowthKib([&] {
            PagingConsole console;
            benchmark::DoNotOptimize(searchMemberText(console, f.path, f.archive, row, "needle"));
        });
    };
    report("search", search(1), search(2));

    const auto grep = [&](const char* member) {
        return peakGrowthKib([&] {
            NullBuffer sink;
            std::ostream out(&sink), err(&sink);
            const char* args[] = {"gobreport", "grep", f.path.c_str(), "needle", member};
            benchmark::DoNotOptimize(runReport(5, args, out, err, false));
        });
    };
    report("gobreport grep", grep("ONE.TXT"), grep("LINES.TXT"));
}

}  // namespace
}  // namespace gob

int main() {
    gob::Fixture fixture;
    if (fixture.archive.memberCount != 2) {
        std::fprintf(stderr, "fixture archive not readable\n");
        return 1;
    }
    gob::measure(fixture);
    return 0;
}

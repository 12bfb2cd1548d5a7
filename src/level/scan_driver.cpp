/*
 * Turns a menu place into a scanned level: chooseLevel() checks the place, clears the tables and
 * calls scanLevel(), then derives the settings and size. scanLevel() builds its scanners first,
 * then reads the members either whole, through PassJob, or with the object and INF members in
 * parts shared out by TaskRunner. The calling thread alone writes progress, and each pass leaves
 * its read error in a slot of its own. The remaining functions turn a difficulty value into a code
 * and a label.
 */
#include "level/scan_driver.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "archive/member_reader.h"
#include "archive/member_span.h"
#include "level/geometry_scan.h"
#include "level/inf_parts.h"
#include "level/inf_scan.h"
#include "level/line_pass.h"
#include "level/line_rules.h"
#include "level/member_parts.h"
#include "level/numeric_field.h"
#include "level/object_parts.h"
#include "level/object_scan.h"
#include "level/pass_job.h"

namespace gob {

std::int32_t diffCodeOf(std::string_view line) {
    constexpr std::string_view Key = "DIFF:";
    const auto at = line.find(Key);
    if (at == std::string_view::npos) return 0;
    return diffCodeAfterKey(line.substr(at + Key.size()));
}

// Drops the character after the colon, then leading blanks, and keeps the text up to the next
// space. "DIFF: -2 x" gives -2, while "DIFF:12" loses its 1 and gives 2.
std::int32_t diffCodeAfterKey(std::string_view rest) {
    if (rest.size() <= 1) return 0;  // one character after the colon is dropped
    std::string_view value = trimLeadingBlanks(rest.substr(1));
    value = value.substr(0, value.find(' '));
    if (value.empty()) return 0;
    // The usual code: a sign perhaps and a few digits, the whole value.
    const std::size_t sign = value[0] == '-' || value[0] == '+' ? 1 : 0;
    // Nine digits make at most 999999999, which fits 32 bits, so the loop below cannot overflow.
    // Longer values, a lone sign and values with other characters go on to numericField().
    if (value.size() > sign && value.size() - sign <= 9 &&
        std::all_of(value.begin() + static_cast<std::ptrdiff_t>(sign), value.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        std::int32_t code = 0;
        for (const char c : value.substr(sign)) code = code * 10 + (c - '0');
        return value[0] == '-' ? -code : code;
    }
    // The number at the start of the value, read by the rule of numericField.
    std::string field = "D ";
    field += value;
    return numericField(field);
}

std::string_view difficultyLabel(std::int32_t code, std::string_view previous) {
    switch (code) {
        case -1:
            return "Easy";
        case -2:
            return "Easy-Medium";
        case -3:
        case 0:
        case 1:
            return "Easy-Medium-Hard";
        case 2:
            return "Medium-Hard";
        case 3:
            return "Hard";
        default:
            // A code outside -3 to 3 keeps the earlier label. The result is then the caller's own
            // view, so its text must outlive the result.
            return previous;
    }
}

void resetScanCounters(LevelStats& stats) {
    stats.logicCounts = {};
    stats.generatorStats = {};
    stats.keyCounts = {};
    stats.elevatorCounts = {};
    stats.triggerCounts = {};
    stats.infKeywordCounts = {};
    stats.multiLogicCounts = {};
    // A first entry of 0 tells collectMultiLogicStartLines() to collect again; the later entries
    // stay stale until it does.
    if (!stats.multiLogicStartLines.empty()) stats.multiLogicStartLines.front() = 0;
}

// LIFE is special: a Hard count one below Easy does not make Hard differ.
std::string_view difficultySettingsOf(const LevelStats& stats) {
    bool easyDiffers = false;
    bool hardDiffers = false;
    for (int i = 0; i < LogicCount; ++i) {
        const auto& c = stats.logicCounts[static_cast<std::size_t>(i)];
        const std::int64_t e = c[0], m = c[1], h = c[2];
        if (e != m) easyDiffers = true;
        if (i == LifeLogicIndex) {
            // With Easy, Medium and Hard at 3, 3, 2 Hard is not flagged, as 3 - 2 is 1; at 3, 3, 1
            // it is. Equality with Easy is no excuse here, unlike for other logics: 2, 3, 2 flags
            // both.
            if (e - h != 1 && h != m) hardDiffers = true;
        } else if (h != e && h != m) {
            hardDiffers = true;
        }
    }
    if (easyDiffers && hardDiffers) return "Easy-Med-Hard";
    if (easyDiffers) return "Easy-Med";
    if (hardDiffers) return "Easy-Hard";
    return "NO";
}

std::int32_t levelSizeOf(const LevelSource& source, std::int32_t level) {
    if (level < 1 || level > source.catalogue.levelCount()) return 0;
    std::int64_t total = 0;
    for (const char* extension : {".LEV", ".O", ".INF"}) {
        const std::int32_t row =
            findMember(source.archive, source.catalogue.name(level) + extension);
        if (row > 0) total += source.archive.row(row).size;
    }
    // Summed in 64 bits and capped before the cast, so large members cannot wrap to a negative
    // size that would fall below the threshold in scanLevel().
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

namespace {

void writeDone(ProgressSink& progress) {
    progress.write("Done");
    progress.lineEnd();
}

constexpr std::size_t TestParts = 8;

MemberSpan spanOf(const LevelSource& source, std::int32_t level, const char* suffix) {
    return memberSpanOf(source.archive,
                        findMember(source.archive, source.catalogue.name(level) + suffix));
}

// The larger of the level's object and INF members: the ones that may be cut.
std::int64_t largestSplitMember(const LevelSource& source, std::int32_t level) {
    return std::max(spanOf(source, level, ".O").size, spanOf(source, level, ".INF").size);
}

// The parts of the level's member with that suffix under `threads` on `cpus` CPUs.
PartCuts cutsOf(const LevelSource& source, std::int32_t level, const char* suffix,
                PassThreads threads, int cpus, PartOpener& open) {
    const MemberSpan span = spanOf(source, level, suffix);
    open = archivePartOpener(std::string(source.archivePath), span);
    const std::size_t parts =
        threads == PassThreads::Parts ? TestParts : partCountFor(span.size, cpus);
    return lineAlignedCuts(source.archivePath, span, parts);
}

// The object and INF passes in parts, counted by `helpers` threads from the start and by the
// calling thread once it has run the geometry pass.
void scanInParts(LevelStats& stats, const LevelSource& source, std::int32_t level,
                 PassThreads threads, int cpus, GeometryScanner& geometry, ObjectScanner& objects,
                 ProgressSink& progress, std::array<std::optional<std::string>, 3>& failures) {
    PartOpener objectOpen, infOpen;
    PartCuts objectCuts = cutsOf(source, level, ".O", threads, cpus, objectOpen);
    PartCuts infCuts = cutsOf(source, level, ".INF", threads, cpus, infOpen);
    ObjectParts objectParts(std::move(objectCuts), std::move(objectOpen));
    InfParts infParts(std::move(infCuts), std::move(infOpen));
    const std::size_t tasks = objectParts.count() + infParts.count();
    // One is taken off because the calling thread counts too, in finish(). With 4 CPUs, 6 tasks
    // and a MaxPartThreads of at least 4, that makes 3 helpers. The lower bound keeps one helper
    // working during the geometry pass, or two when parts are forced.
    const int helpers = std::max(threads == PassThreads::Parts ? 2 : 1,
                                 std::min({cpus, MaxPartThreads, static_cast<int>(tasks)}) - 1);
    // Task numbers run through the object parts first, then the INF parts: with 3 object parts,
    // task 4 is INF part 1. The lambda refers to both part objects, so the runner must stay
    // declared after them: its destruction joins the helpers while the parts still exist.
    TaskRunner runner(tasks, helpers, [&](std::size_t i) {
        if (i < objectParts.count()) return objectParts.scan(i);
        infParts.scan(i - objectParts.count());
    });

    progress.write("Checking Level File ..");
    failures[0] = readLevelMember(geometry, source, level, ".LEV");
    writeDone(progress);
    progress.write("Checking Object File ..");
    runner.finish();
    // Merging has to wait for finish(), when no task is still writing. If the object parts cannot
    // be merged, the whole member is read again by the ordinary scanner, and that read's outcome
    // replaces the failure slot.
    if (!objectParts.merge(stats, failures[1]))
        failures[1] = readLevelMember(objects, source, level, ".O");
    writeDone(progress);
    progress.write("Checking INF File ..");
    infParts.merge(stats, failures[2]);
    writeDone(progress);
}

}  // namespace

std::optional<std::string> scanLevel(LevelStats& stats, const LevelSource& source,
                                     std::int32_t level, bool fastLoad, ProgressSink& progress,
                                     PassThreads threads) {
    if (level < 1 || level > source.catalogue.levelCount()) return std::nullopt;
    stats.ensureLevelRows(source.catalogue.levelCount());
    // The scanners set back what each pass owns, in pass order; after that the passes write
    // disjoint members of the record, so they may run side by side.
    GeometryScanner geometry(stats, level, fastLoad);
    ObjectScanner objects(stats);
    // Needed on the parts path too, where it reads nothing: constructing it sets back the INF
    // pass's share of the record before the parts are merged.
    InfScanner inf(stats);
    std::array<std::optional<std::string>, 3> failures;
    const bool threaded =
        threads == PassThreads::Three || threads == PassThreads::Parts ||
        (threads == PassThreads::BySize && levelSizeOf(source, level) >= ThreadedPassBytes);
    const int cpus = threaded && threads != PassThreads::Three ? usableCpus() : 1;
    if (threads == PassThreads::Parts || (threads == PassThreads::BySize && threaded && cpus > 1 &&
                                          largestSplitMember(source, level) >= SplitMemberBytes)) {
        scanInParts(stats, source, level, threads, cpus, geometry, objects, progress, failures);
    } else {
        // When threaded is false the constructor runs the job to its end, so the object and INF
        // members are read before the geometry. The progress texts and the order in which failures
        // are reported stay the same.
        PassJob objectJob([&] { failures[1] = readLevelMember(objects, source, level, ".O"); },
                          threaded);
        PassJob infJob([&] { failures[2] = readLevelMember(inf, source, level, ".INF"); },
                       threaded);
        progress.write("Checking Level File ..");
        // Should this throw, the jobs' destructors wait for the other passes first.
        failures[0] = readLevelMember(geometry, source, level, ".LEV");
        writeDone(progress);
        progress.write("Checking Object File ..");
        objectJob.join();
        writeDone(progress);
        progress.write("Checking INF File ..");
        infJob.join();
        writeDone(progress);
    }
    // Every pass has ended by now, so the slot order decides which error is returned, not which
    // pass failed first.
    for (std::optional<std::string>& failure : failures) {
        if (failure) return std::move(failure);
    }
    return std::nullopt;
}

bool chooseLevel(LevelStats& stats, const LevelSource& source, std::int32_t place, bool fastLoadKey,
                 ProgressSink& progress) {
    const LevelCatalogue& catalogue = source.catalogue;
    if (place < 1 || static_cast<std::size_t>(place) > catalogue.levelOrder.size()) return false;
    const std::int32_t level = catalogue.levelAt(place);
    // The order list may hold a number outside the catalogue, so the level is checked as well as
    // the place. Choosing the current level again returns here and keeps its counts.
    if (level == stats.currentLevel || level < 1 || level > catalogue.levelCount()) return false;

    stats.currentLevel = level;
    // Must come before the scan, since scanLevel() leaves these tables to its caller and old
    // counts would otherwise remain.
    resetScanCounters(stats);
    progress.home();
    progress.write("** Checking Level Data **");
    progress.lineEnd();
    stats.readError = scanLevel(stats, source, level, fastLoadKey, progress);
    if (stats.readError) stats.currentLevel = 0;  // counts of a failed read are never reused
    stats.difficultySettings = std::string(difficultySettingsOf(stats));
    stats.levelSize = levelSizeOf(source, level);
    return true;
}

}  // namespace gob

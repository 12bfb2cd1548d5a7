/*
 * Runs three scanners one after another over texts in memory, with one LevelStats shared by all of
 * them. A single template serves both ways of feeding lines, so the scanners are the same
 * whichever is chosen. Only the geometry scanner can end its pass early, and whether it did goes
 * to its finish call.
 */
#include "level/text_scan.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "archive/member_regions.h"
#include "level/geometry_scan.h"
#include "level/inf_scan.h"
#include "level/object_scan.h"

namespace gob {
namespace {

// Calls fn(line) for each line of `text` as the member regions cut it; fn returns false to
// stop. Returns false when stopped.
template <class Fn>
bool forEachLine(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a newline `end` is npos, the largest value, so the minimum still cuts a long
        // last line.
        const std::string_view line = text.substr(0, std::min(end, LongLineLimit));
        if (!fn(line)) return false;
        if (end == std::string_view::npos) break;
        // Drops the full line, not the cut one. "a\n" gives one line, with no empty line after it.
        text.remove_prefix(end + 1);
    }
    return true;
}

template <class Scanner>
bool feed(Scanner& scanner, std::string_view text, LineFeed how) {
    if (how == LineFeed::Regions) {
        MemberRegions regions;
        regions.openBytes(text);
        if constexpr (std::is_same_v<Scanner, GeometryScanner>) {
            return scanner.walk(regions);
        } else {
            scanner.walk(regions);
            return true;
        }
    }
    return forEachLine(text, [&](std::string_view line) {
        if constexpr (std::is_same_v<Scanner, GeometryScanner>) {
            return scanner.line(line);
        } else {
            scanner.line(line);
            return true;
        }
    });
}

}  // namespace

void scanLevelTexts(LevelStats& stats, std::int32_t level, const LevelTexts& texts,
                    bool fastLoad, LineFeed how) {
    stats.ensureLevelRows(level);
    GeometryScanner geometry(stats, level, fastLoad);
    ObjectScanner objects(stats);
    InfScanner inf(stats);
    geometry.finish(feed(geometry, texts.geometry, how));
    feed(objects, texts.objects, how);
    feed(inf, texts.inf, how);
}

}  // namespace gob

/*
 * Runs one level's three member texts through the geometry, object and INF scanners in turn, all
 * adding to the same LevelStats. The chosen LineFeed decides whether a scanner walks member
 * regions or is handed each line.
 */
#include "level/text_scan.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "archive/member_regions.h"
#include "base/text_lines.h"
#include "level/geometry_scan.h"
#include "level/inf_scan.h"
#include "level/object_scan.h"

namespace gob {
namespace {

// Each line of `text` as the member regions cut it: lines longer than LongLineLimit as their
// first LongLineLimit bytes. fn returns false to stop; false when stopped.
template <class Fn>
bool forEachLine(std::string_view text, Fn&& fn) {
    return forEachTextLine(text, [&](std::string_view line) {
        return fn(line.substr(0, std::min(line.size(), LongLineLimit)));
    });
}

template <class Scanner>
void feed(Scanner& scanner, std::string_view text, LineFeed how) {
    if (how != LineFeed::EveryLine) {
        MemberRegions regions;
        regions.openBytes(text, how == LineFeed::KeywordPadding ? KeywordPaddingFill : "");
        // KeywordPadding also takes the widest filter, so it differs from Regions in the padding
        // bytes alone.
        const FilterWidth width =
            how == LineFeed::NarrowRegions ? FilterWidth::Narrow : FilterWidth::Widest;
        scanner.walk(regions, width);
    } else {
        forEachLine(text, [&](std::string_view line) {
            scanner.line(line);
            // A scanner that is done ends the loop early; finish below still runs.
            return !scanner.done();
        });
    }
    scanner.finish(true);
}

}  // namespace

void scanLevelTexts(LevelStats& stats, std::int32_t level, const LevelTexts& texts,
                    bool fastLoad, LineFeed how) {
    stats.ensureLevelRows(level);
    GeometryScanner geometry(stats, level, fastLoad);
    ObjectScanner objects(stats);
    InfScanner inf(stats);
    // An absent member becomes empty text but is still fed, so its scanner gets its finish call
    // too.
    feed(geometry, texts.lev.value_or(""), how);
    feed(objects, texts.obj.value_or(""), how);
    feed(inf, texts.inf.value_or(""), how);
}

}  // namespace gob

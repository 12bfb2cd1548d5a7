/*
 * Scans the parts of a cut object member independently, then folds their counts into one total in
 * member order. Each scan fills its own slot of parts_ and no other, and merge reads the slots, so
 * every scan must have ended before it. merge carries the true scan state from part to part and
 * takes the cheapest source that fits it: the stored counts, a recounted head with the stored
 * rest, or a recount of the whole part. A running bound on the generator sums decides at the end
 * whether the total is used.
 */
#include "level/object_parts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

#include "level/line_rules.h"

namespace gob {
namespace {

// A head longer than this is not kept: its part is counted again whole.
constexpr std::size_t KeptHeadBytes = 4 * 1024;

// Entry k belongs to bit k of the scanner's header set, so this order must stay that of the PODS
// to OBJECTS keywords.
constexpr std::array<std::int32_t ObjectCounts::*, HeaderCountFields> HeaderCounts = {
    &ObjectCounts::podCount, &ObjectCounts::frameCount, &ObjectCounts::spriteCount,
    &ObjectCounts::soundCount, &ObjectCounts::objectCount};

// Every field must be merged below: a new one changes the size.
static_assert(sizeof(ObjectCounts) ==
              sizeof(std::int32_t) *
                  (8 + DifficultyCount * (LogicCount + KeyColourCount +
                                          (GeneratorStatCount + 1) * EnemyLogicCount)));

template <class Table, class Fn>
void forEachCell(Table& into, const Table& part, Fn&& fn) {
    for (std::size_t i = 0; i < into.size(); ++i) {
        if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(into[i])>>)
            fn(into[i], part[i]);
        else
            forEachCell(into[i], part[i], fn);
    }
}

// The largest magnitude of the generator sums that take any value.
std::int64_t largestSignedSum(const ObjectCounts& counts) {
    std::int64_t largest = 0;
    for (const int stat : {MaxAliveStat, NumTerminateStat}) {
        for (const auto& row : counts.generatorStats[static_cast<std::size_t>(stat)])
            for (const std::int32_t v : row) largest = std::max(largest, std::abs(std::int64_t{v}));
    }
    return largest;
}

}  // namespace

void addObjectCounts(ObjectCounts& into, const ObjectCounts& part, std::uint32_t headerSet) {
    for (std::size_t k = 0; k < HeaderCounts.size(); ++k) {
        // A later header line replaces an earlier one, so parts must be added in member order. A
        // headerSet of 5 (bits 0 and 2) overwrites podCount and spriteCount and leaves the other
        // three.
        if ((headerSet >> k) & 1u) into.*HeaderCounts[k] = part.*HeaderCounts[k];
    }
    const auto add = [](std::int32_t& a, std::int32_t b) { addSaturated(a, b); };
    add(into.vueCount, part.vueCount);
    add(into.generatorCount, part.generatorCount);
    add(into.multiLogicCount, part.multiLogicCount);
    forEachCell(into.logicCounts, part.logicCounts, add);
    forEachCell(into.keyCounts, part.keyCounts, add);
    forEachCell(into.generatorStats, part.generatorStats, add);
    forEachCell(into.multiLogicCounts, part.multiLogicCounts, add);
}

// n + 1 cuts bound n parts, so there must be at least one cut or the size wraps around.
ObjectParts::ObjectParts(PartCuts cuts, PartOpener open)
    : cuts_(std::move(cuts)), open_(std::move(open)), parts_(cuts_.size() - 1) {}

void ObjectParts::scan(std::size_t k) {
    Part& part = parts_[k];
    MemberRegions regions;
    open_(regions, cuts_[k], cuts_[k + 1]);
    ObjectScanner scanner(part.head.counts);
    scanner.walkSettling(regions, [&](std::string_view head) {
        part.settled = true;
        if (!head.empty() && head.size() <= KeptHeadBytes) part.headBytes.emplace(head);
        part.afterHead = scanner.scanState();
        part.head.headerSet = scanner.headerSet();
        // Without this the rest would also claim the head's headers, and its zero counts would
        // overwrite the head's values at the merge.
        scanner.clearHeaderSet();
        scanner.countInto(part.rest.counts);
    });
    (part.settled ? part.rest : part.head).headerSet = scanner.headerSet();
    part.end = scanner.scanState();
    part.volume = scanner.signedVolume();
    part.failure = regions.ioError();
    regions.closeMember();
}

ObjectParts::Counted ObjectParts::countAgain(std::size_t k, const std::optional<std::string>& bytes,
                                             const ObjectScanState& from, ObjectScanState& end,
                                             std::int64_t& volume,
                                             std::optional<std::string>& failure) const {
    Counted counted;
    MemberRegions regions;
    if (bytes)
        regions.openBytes(*bytes);
    else
        open_(regions, cuts_[k], cuts_[k + 1]);
    ObjectScanner scanner(counted.counts);
    scanner.resume(from);
    scanner.walk(regions);
    counted.headerSet = scanner.headerSet();
    // merge passes one object as both `from` and `end`, so this must come after resume has copied
    // the state.
    end = scanner.scanState();
    volume += scanner.signedVolume();
    failure = regions.ioError();
    return counted;
}

bool ObjectParts::merge(ObjectCounts& stats, std::optional<std::string>& failure) {
    ObjectCounts total = stats;
    ObjectScanState state;  // where the whole member's scan starts
    const ObjectScanState start;
    std::int64_t volume = largestSignedSum(stats);
    for (std::size_t k = 0; k < parts_.size() && !failure; ++k) {
        const Part& part = parts_[k];
        if (part.failure || state.continuesAs(start)) {
            volume += part.volume;
            addObjectCounts(total, part.head.counts, part.head.headerSet);
            addObjectCounts(total, part.rest.counts, part.rest.headerSet);
            state = part.end;
            failure = part.failure;
            continue;
        }
        if (part.settled && part.headBytes) {
            ObjectScanState afterHead;
            std::optional<std::string> unused;
            // The recount adds to volume even if the head is then rejected. The bound only errs
            // high, which at worst costs a whole scan.
            const Counted head = countAgain(k, part.headBytes, state, afterHead, volume, unused);
            if (afterHead.continuesAs(part.afterHead)) {
                volume += part.volume;  // the rest's, and more
                addObjectCounts(total, head.counts, head.headerSet);
                addObjectCounts(total, part.rest.counts, part.rest.headerSet);
                state = part.end;
                continue;
            }
        }
        const Counted whole = countAgain(k, std::nullopt, state, state, volume, failure);
        addObjectCounts(total, whole.counts, whole.headerSet);
    }
    // Saturation depends on order: from 2147483640, adding 10 and then -10 in one scan is held at
    // 2147483647 and ends at 2147483637, while a part summing them to 0 leaves 2147483640. Here
    // volume is 2147483660, so the merge is refused.
    if (volume > std::numeric_limits<std::int32_t>::max()) {
        failure.reset();
        return false;
    }
    stats = total;
    return true;
}

}  // namespace gob

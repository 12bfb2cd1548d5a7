/*
 * Counts a member cut into consecutive parts, then folds the parts into one total. Each scan
 * guesses the state its part starts in, since the parts before it may not be counted yet, and
 * stores the result in its own slot. The merge goes through the slots in order, carrying the real
 * comment state along, and recounts a part whose guess was wrong. It therefore needs the scans
 * finished first.
 */
#include "level/inf_parts.h"

#include <utility>

#include "level/inf_scan.h"
#include "level/line_rules.h"

namespace gob {

// Every field must be merged below: a new one changes the size.
static_assert(sizeof(InfCounts) == sizeof(std::int32_t) * (2 + ElevatorClassCount +
                                                           TriggerClassCount + InfKeywordCount));

// The item count is not summed: the first nonzero one wins, so parts must be added in member
// order.
void addInfCounts(InfCounts& into, const InfCounts& part) {
    if (into.infItemCount == 0) into.infItemCount = part.infItemCount;
    addSaturated(into.teleporterChuteCount, part.teleporterChuteCount);
    for (std::size_t i = 0; i < into.elevatorCounts.size(); ++i)
        addSaturated(into.elevatorCounts[i], part.elevatorCounts[i]);
    for (std::size_t i = 0; i < into.triggerCounts.size(); ++i)
        addSaturated(into.triggerCounts[i], part.triggerCounts[i]);
    for (std::size_t i = 0; i < into.infKeywordCounts.size(); ++i)
        addSaturated(into.infKeywordCounts[i], part.infKeywordCounts[i]);
}

// Neighbouring cuts bound a part, so 4 cuts give 3 parts; at least one cut is required.
InfParts::InfParts(PartCuts cuts, PartOpener open)
    : cuts_(std::move(cuts)), open_(std::move(open)), parts_(cuts_.size() - 1) {}

InfParts::Part InfParts::count(std::size_t k, const CommentState& comments,
                               std::int32_t itemCount) const {
    Part part;
    MemberRegions regions;
    open_(regions, cuts_[k], cuts_[k + 1]);
    InfScanner scanner(part.counts);
    scanner.resume(comments);
    part.counts.infItemCount = itemCount;
    scanner.walk(regions);
    if (itemCount != 0) part.counts.infItemCount = 0;  // taken before the part, not by it
    part.end = scanner.comments();
    part.failure = regions.ioError();
    return part;
}

void InfParts::scan(std::size_t k) {
    // Any count but 0 stands for the one taken in a part before.
    parts_[k] = count(k, CommentState{}, k == 0 ? 0 : 1);
}

void InfParts::merge(InfCounts& stats, std::optional<std::string>& failure) {
    CommentState comments;
    for (std::size_t k = 0; k < parts_.size() && !failure; ++k) {
        // A later part's scan assumed depth 0 and an item count already taken. If part 0 ends at
        // depth 1, part 1 is counted again from there.
        const bool asScanned = k == 0 || (comments.commentDepth == 0 && stats.infItemCount != 0);
        const Part& part = parts_[k].failure || asScanned
                               ? parts_[k]
                               : (parts_[k] = count(k, comments, stats.infItemCount));
        addInfCounts(stats, part.counts);
        comments = part.end;
        failure = part.failure;
    }
}

}  // namespace gob

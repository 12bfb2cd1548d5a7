// The INF pass over a member cut into parts (member_parts.h) that are scanned side by side,
// then merged into exactly what one scan of the whole member leaves.
//
// All the pass carries from line to line is the depth of the block comments and whether the
// item count has been taken. The first part is scanned from where a member starts, every
// other from where the usual member stands after its header: no comment open, the count
// taken. A part the parts before it leave elsewhere is counted again at the merge.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "level/block_comment.h"
#include "level/level_stats.h"
#include "level/member_parts.h"

namespace gob {

class InfParts {
  public:
    InfParts(PartCuts cuts, PartOpener open);

    std::size_t count() const { return parts_.size(); }
    // Scans part `k`; the parts may be scanned on any threads, each once.
    void scan(std::size_t k);
    // Adds the scanned parts, in order, to `stats` as a scan of the whole member from them
    // would (after InfScanner's set-back). `failure`: the first read error of the parts; the
    // counts then end with the part that had it.
    void merge(InfCounts& stats, std::optional<std::string>& failure);

  private:
    struct Part {
        InfCounts counts;  // from zero; the item count only when the part took it
        CommentState end;
        std::optional<std::string> failure;
    };

    // Counts part `k` from `comments`, with `itemCount` taken before it (or 0).
    Part count(std::size_t k, const CommentState& comments, std::int32_t itemCount) const;

    PartCuts cuts_;
    PartOpener open_;
    std::vector<Part> parts_;
};

// Adds `part`'s counts to `into`; the item count when `into` has none yet.
void addInfCounts(InfCounts& into, const InfCounts& part);

}  // namespace gob

// The object pass over a member cut into parts (member_parts.h) that are scanned side by
// side, then merged into exactly what one scan of the whole member leaves.
//
// Every part is scanned from the state a member starts in. Where that is the state the parts
// before leave, the part counts as scanned. Elsewhere only its first lines can count
// otherwise: once a "DIFF:" line and a SEQEND have been taken, the state no longer depends on
// where the scan began (the comments aside). So the counts up to that line, the head, are
// kept apart from the rest, with the head's bytes and the state after it. At the merge the
// head is counted again from the true state; when that leads to the same state, the rest
// counts as scanned. A part that never settles, whose head is long, or whose head leads
// elsewhere (it began inside a block comment, say) is counted again whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/level_stats.h"
#include "level/member_parts.h"
#include "level/object_scan.h"

namespace gob {

class ObjectParts {
  public:
    ObjectParts(PartCuts cuts, PartOpener open);

    std::size_t count() const { return parts_.size(); }
    // Scans part `k`; the parts may be scanned on any threads, each once.
    void scan(std::size_t k);
    // Adds the scanned parts, in order, to `stats` as a scan of the whole member from them
    // would (after ObjectScanner's set-back). `failure`: the first read error of the parts;
    // the counts then end with the part that had it. False, with `stats` as they were, when
    // the sum of parts could differ from the whole scan (generator sums that may reach the
    // 32-bit limit): the caller then scans the whole member.
    bool merge(ObjectCounts& stats, std::optional<std::string>& failure);

  private:
    // The counts of a run of lines from zero, and the header counts it set.
    struct Counted {
        ObjectCounts counts;
        std::uint32_t headerSet = 0;
    };
    struct Part {
        Counted head;  // up to the line that settled the scan; the whole part if none did
        Counted rest;
        bool settled = false;
        std::optional<std::string> headBytes;  // kept when short and in the first region
        ObjectScanState afterHead;
        ObjectScanState end;
        std::int64_t volume = 0;  // see ObjectScanner::signedVolume
        std::optional<std::string> failure;
    };

    // Counts part `k`, or the bytes given, from `from`.
    Counted countAgain(std::size_t k, const std::optional<std::string>& bytes,
                       const ObjectScanState& from, ObjectScanState& end, std::int64_t& volume,
                       std::optional<std::string>& failure) const;

    PartCuts cuts_;
    PartOpener open_;
    std::vector<Part> parts_;
};

// Adds `part`'s counts to `into`, and takes the header counts of `headerSet` from it.
void addObjectCounts(ObjectCounts& into, const ObjectCounts& part, std::uint32_t headerSet);

}  // namespace gob

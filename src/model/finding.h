// A finding of the level checks: what is wrong, where, and how bad. Printed as
// "MEMBER:LINE: severity: message [id]" (the line left out when it is 0).
#pragma once

#include <cstdint>
#include <type_traits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gob {

enum class Severity : std::uint8_t { Warning, Error };

struct Finding {
    std::string member;        // the member (or archive) the finding is about
    std::int32_t line = 0;     // 1-based; 0 for the member or archive as a whole
    Severity severity = Severity::Warning;
    std::string_view id;       // one of the check ids (check_ids.h), stable
    std::string message;       // one line; archive texts in it are kept as bytes
    bool dropNote = false;     // the "... more" note of a kind over the limit (line 0)
    // The place of the level it concerns, -1 when none (see finding_places.h): a sector
    // index, a wall index in that sector, an object index of the ".O" member.
    std::int32_t sector = -1;
    std::int32_t wall = -1;
    std::int32_t object = -1;
};

// Findings in the order they were made. Of each (member, id) only the first
// MaxKeptPerKind are kept, so a member of a million bad lines costs no more than a thousand;
// the rest are counted, and noteDropped() adds one finding per kind that says how many more.
class FindingList {
  public:
    static constexpr std::int32_t MaxKeptPerKind = 1000;

    void add(Finding finding);
    void add(std::string_view member, std::int32_t line, Severity severity, std::string_view id,
             std::string message) {
        if (counted(member, severity, id)) keep({std::string(member), line, severity, id, std::move(message)});
    }
    // The same, with the message made only when the finding is kept: `message()` gives it.
    template <class MakeMessage>
        requires std::is_invocable_r_v<std::string, MakeMessage>
    void add(std::string_view member, std::int32_t line, Severity severity, std::string_view id,
             MakeMessage&& message) {
        if (counted(member, severity, id)) keep({std::string(member), line, severity, id, message()});
    }
    // Adds the "... more" findings for the kinds that went over the limit; then clears the
    // dropped counts.
    void noteDropped();

    const std::vector<Finding>& all() const { return kept_; }
    std::vector<Finding>& all() { return kept_; }
    std::int64_t errorCount() const { return errors_; }
    std::int64_t warningCount() const { return warnings_; }

    // Moves every finding of `other` to this list, counts included.
    void append(FindingList&& other);

    // Keeps only the findings whose id `keep` accepts, and counts only those, the dropped
    // ones included. Made before noteDropped, so that the notes follow the same choice.
    template <class Keep>
        requires std::is_invocable_r_v<bool, Keep, std::string_view>
    void keepOnly(Keep&& keep) {
        std::erase_if(kept_, [&](const Finding& f) { return !keep(f.id); });
        std::erase_if(kinds_, [&](const Kind& k) { return !keep(k.id); });
        lastKind_ = 0;
        errors_ = warnings_ = 0;
        for (const Finding& f : kept_) (f.severity == Severity::Error ? errors_ : warnings_) += 1;
        for (const Kind& k : kinds_) (k.severity == Severity::Error ? errors_ : warnings_) += k.dropped;
    }

  private:
    // Of each (member, id): how many were kept and how many dropped. Few kinds occur in a
    // list, so they are looked up in order, the last one used first.
    struct Kind {
        std::string member;
        std::string_view id;
        std::int32_t kept = 0;
        std::int64_t dropped = 0;
        Severity severity = Severity::Warning;
    };
    // A list that has one finding mostly has more: room for a few is made at once.
    void keep(Finding&& finding) {
        if (kept_.capacity() == 0) kept_.reserve(32);
        kept_.push_back(std::move(finding));
    }
    // Counts a finding; true when it is to be kept.
    bool counted(std::string_view member, Severity severity, std::string_view id);

    std::vector<Finding> kept_;
    std::vector<Kind> kinds_;
    std::size_t lastKind_ = 0;
    std::int64_t errors_ = 0;
    std::int64_t warnings_ = 0;
};

}  // namespace gob

/*
 * Collects findings while limiting how many are stored of each kind. Adding one first goes through
 * counted(), which raises the error or warning total and tells whether the kind still has room.
 * Findings turned away live on as a number per kind until noteDropped() makes a note of it.
 */
#include "model/finding.h"

namespace gob {

bool FindingList::counted(std::string_view member, Severity severity, std::string_view id) {
    (severity == Severity::Error ? errors_ : warnings_) += 1;
    // Ids mostly come from the one table of ids, so the same text is mostly the same bytes.
    const auto same = [&](const Kind& k) {
        const bool sameId = (k.id.data() == id.data() && k.id.size() == id.size()) || k.id == id;
        return sameId && k.member == member;
    };
    if (lastKind_ >= kinds_.size() || !same(kinds_[lastKind_])) {
        // A search that finds nothing ends at the size of the list, which is the index of the kind
        // added next.
        lastKind_ = 0;
        while (lastKind_ < kinds_.size() && !same(kinds_[lastKind_])) ++lastKind_;
        if (lastKind_ == kinds_.size()) {
            if (kinds_.capacity() == 0) kinds_.reserve(8);
            kinds_.push_back(Kind{std::string(member), id});
        }
    }
    Kind& k = kinds_[lastKind_];
    if (k.kept < MaxKeptPerKind) {
        ++k.kept;
        return true;
    }
    // The note later takes the severity of the last finding dropped.
    k.severity = severity;
    ++k.dropped;
    return false;
}

void FindingList::add(Finding finding) {
    if (counted(finding.member, finding.severity, finding.id)) keep(std::move(finding));
}

void FindingList::noteDropped() {
    for (Kind& k : kinds_) {
        if (k.dropped == 0) continue;
        // The note itself is not counted: its findings already are.
        kept_.push_back(Finding{k.member, 0, k.severity, k.id,
                                std::to_string(k.dropped) + " more findings of this kind not shown",
                                true});
        k.dropped = 0;
    }
}

void FindingList::append(FindingList&& other) {
    // The kinds of the other list are not merged, so its dropped counts must become notes before
    // it is cleared.
    other.noteDropped();
    errors_ += other.errors_;
    warnings_ += other.warnings_;
    if (kept_.empty()) {
        kept_ = std::move(other.kept_);
    } else {
        kept_.reserve(kept_.size() + other.kept_.size());
        for (Finding& f : other.kept_) kept_.push_back(std::move(f));
    }
    other = FindingList{};
}

}  // namespace gob

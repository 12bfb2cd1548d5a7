#include "model/finding.h"

namespace gob {

void FindingList::add(Finding finding) {
    (finding.severity == Severity::Error ? errors_ : warnings_) += 1;
    const auto key = std::make_pair(finding.member, finding.id);
    std::int32_t& kept = keptPerKind_[key];
    if (kept >= MaxKeptPerKind) {
        Dropped& d = dropped_[key];
        d.severity = finding.severity;
        ++d.count;
        return;
    }
    ++kept;
    kept_.push_back(std::move(finding));
}

void FindingList::noteDropped() {
    for (const auto& [key, d] : dropped_) {
        // The note itself is not counted: its findings already are.
        kept_.push_back(Finding{key.first, 0, d.severity, key.second,
                                std::to_string(d.count) + " more findings of this kind not shown"});
    }
    dropped_.clear();
}

void FindingList::append(FindingList&& other) {
    other.noteDropped();
    errors_ += other.errors_;
    warnings_ += other.warnings_;
    for (Finding& f : other.kept_) kept_.push_back(std::move(f));
    other = FindingList{};
}

}  // namespace gob

// The warnings a decoder gathers while it reads: the first few in full, then only how many
// more there were, so that a hostile member cannot make the list grow with its size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gob::assets {

class WarningList {
  public:
    explicit WarningList(std::vector<std::string>& into) : into_(into) {}

    void add(std::string warning) {
        if (into_.size() < Kept) {
            into_.push_back(std::move(warning));
        } else {
            ++dropped_;
        }
    }
    // Closes the list with a line that counts the warnings left out, if any.
    void finish() {
        if (dropped_ > 0) into_.push_back("and " + std::to_string(dropped_) + " more warnings");
        dropped_ = 0;
    }

  private:
    static constexpr std::size_t Kept = 16;
    std::vector<std::string>& into_;
    std::size_t dropped_ = 0;
};

}  // namespace gob::assets

// Collection of the lines at which the multiple-logic objects of the current level begin.
// The interface is collectMultiLogicStartLines in level/scan_driver.h; this is its core.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace gob {

// Fills `startLines` (already sized: one entry per multiple-logic object) from the lines of an
// object member, given one at a time, numbered from 1. Entry k receives the number of the line
// before the logic line that made object k + 1 a multiple-logic object; objects beyond the
// list are not recorded.
class StartLineCollector {
  public:
    explicit StartLineCollector(std::vector<std::int32_t>& startLines);
    ~StartLineCollector();

    void line(std::string_view line);
    std::int32_t recorded() const { return recorded_; }

  private:
    struct Classifier;
    std::vector<std::int32_t>& startLines_;
    std::unique_ptr<Classifier> classifier_;
    std::int32_t lineNumber_ = 0;
    std::int32_t recorded_ = 0;
};

}  // namespace gob

// The first pass of grep over one member: whether it is text (no zero byte), how many of its
// lines match, and the matched lines themselves while they are few and short.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/file_layer.h"
#include "archive/member_reader.h"
#include "archive/needle_finder.h"
#include "archive/text_search.h"
#include "base/result.h"

namespace gob::report {

inline constexpr std::size_t KeptTextBudget = 1 << 20;  // matched text kept for a member in one pass

inline std::int32_t plusOne(std::int32_t count) {
    return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
}

// Matched lines of one member, kept until the member is known to be text.
struct KeptMatches {
    std::vector<std::pair<std::int32_t, std::size_t>> lines;  // line number, end in `text`
    std::string text;

    bool fits(std::size_t bytes) const { return text.size() + bytes <= KeptTextBudget; }
    void clear() {
        lines.clear();
        text.clear();
    }
};

struct FirstPass {
    bool binary = false;
    std::int32_t count = 0;
    std::int64_t notKeptAt = -1;  // member offset of the first match not kept, if any
    std::int32_t notKeptLine = 0;
};

// Where a member's bytes are: in memory, or in the archive file.
struct MemberBytes {
    std::optional<std::span<const std::uint8_t>> memory;
    const ReadOnlyFile* file = nullptr;
    std::int64_t offset = 0;  // in the file
    std::int64_t size = 0;
};

// Runs the first pass member after member. A text the whole-member search can look for is
// found in each member's bytes at once (see grep_first_pass.cpp); any other (an empty one)
// line by line through the reader. `reader` is open on the same member as `bytes`.
class FirstPassReader {
  public:
    FirstPassReader(TextSearch& search, bool keep);
    Result<FirstPass> run(MemberReader& reader, const MemberBytes& bytes, KeptMatches& kept);

  private:
    TextSearch& search_;
    bool keep_;
    bool whole_;
    NeedleFinder finder_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace gob::report

// The prefilter of the walks against a plain search: candidates() picks every position where a
// keyword stands (it may pick more) and marks exactly the line feeds; keywordsAt() tells the
// keywords at a position as a plain compare does, near the region's start too.
#include "level/accel/keyword_filter.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "archive/member_regions.h"
#include "base/text.h"

namespace gob {
namespace {

constexpr std::array<FilterKey, 5> Keys = {{
    {"WALLS", 0, 0},
    {"FLAGS ", 1, 1},
    {"/*", 2, 2},
    {"LOGIC:", 3, 3, true},
    {"DIFF:", 4, 4, true},
}};
constexpr KeywordFilter Filter({.offsets = {0, 1, 2}, .colonAt = 2, .alsoAt = -1}, Keys);

// The keywords at `at` by a plain compare of the upper-cased region.
std::uint32_t plainKeywordsAt(std::string_view upper, std::size_t at) {
    std::uint32_t found = 0;
    for (const FilterKey& key : Keys) {
        const std::ptrdiff_t start = key.endsAtColon
                                         ? static_cast<std::ptrdiff_t>(at + Filter.colonAt() + 1) -
                                               static_cast<std::ptrdiff_t>(key.text.size())
                                         : static_cast<std::ptrdiff_t>(at);
        if (start < 0 || static_cast<std::size_t>(start) + key.text.size() > upper.size()) continue;
        if (upper.substr(static_cast<std::size_t>(start), key.text.size()) == key.text)
            found |= 1u << key.bit;
    }
    return found;
}

TEST(KeywordFilter, PicksEveryKeywordAndTellsThemApart) {
    const std::string alphabet = "WALSFGOICDF:/* \nwalsfgoicdf\t\xc9";
    std::mt19937 random(5);
    std::string upper;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 200, ' ');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        for (int k = 0; k < 3; ++k) {
            const std::string_view key = Keys[random() % Keys.size()].text;
            bytes.insert(random() % (bytes.size() + 1), key);
        }
        const std::size_t n = bytes.size();
        bytes.append(RegionPadding, 'W');  // padding that looks like keyword bytes
        const std::string_view region(bytes.data(), n);
        const std::string_view folded = upperInto(upper, region);
        for (std::size_t at = 0; at < n; ++at)
            ASSERT_EQ(Filter.keywordsAt(region, at), plainKeywordsAt(folded, at))
                << region << " @" << at;
        if (!KeywordFilter::avx2()) continue;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t w = 0; w < n; w += 64) {
            std::uint64_t picked = 0;
            std::uint64_t feeds = 0;
            Filter.candidates(p + w, 1, &picked, &feeds);
            for (std::size_t j = 0; j < 64 && w + j < n; ++j) {
                if (plainKeywordsAt(folded, w + j) != 0) {
                    ASSERT_TRUE((picked >> j) & 1u) << region << " @" << w + j;
                }
                ASSERT_EQ((feeds >> j) & 1u, bytes[w + j] == '\n' ? 1u : 0u);
            }
        }
    }
}

}  // namespace
}  // namespace gob

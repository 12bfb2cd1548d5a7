// The probes against a plain compare: at every position of generated text, the bits of the
// keywords that begin there (plain ones) or end two bytes after it with their colon.
#include "level/accel/keyword_probes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "base/text.h"

namespace gob {
namespace {

#if GOB_SSE2
constexpr std::array<ProbeKey, 5> Keys = {{
    {"ITEMS", false, 0},
    {"SET_BITS", false, 1},
    {"CLASS:", true, 2},
    {"MESSAGE:", true, 3},
    {"KEY:", true, 4},
}};
constexpr KeywordProbes Probes(Keys);

TEST(KeywordProbes, TellTheKeywordsAtAPosition) {
    const std::string alphabet = "ITEMSBCLAGKY_: itemsclagky\x89";
    std::mt19937 random(9);
    std::string upper;
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 60, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        text.insert(random() % (text.size() + 1), Keys[random() % Keys.size()].text);
        // Room for the probe's reads around every position.
        const std::string bytes = std::string(KeywordProbes::Before, '\0') + text +
                                  std::string(KeywordProbes::After, '\0');
        upperInto(upper, bytes);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const std::size_t p = at + KeywordProbes::Before;
            std::uint32_t expected = 0;
            for (const ProbeKey& key : Keys) {
                const std::size_t start = key.endsAtColon ? p + 3 - key.text.size() : p;
                if (upper.compare(start, key.text.size(), key.text) == 0) expected |= 1u << key.bit;
            }
            ASSERT_EQ(Probes.at(bytes.data() + p), expected) << text << " @" << at;
        }
    }
}
#endif

}  // namespace
}  // namespace gob

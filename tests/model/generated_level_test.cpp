// The findings of generated levels against those recorded for them before the model and the
// checks were made faster (flat answers per name, objects placed by grid cells, the name
// table's slots, reserved arrays): the same findings, in the same order, at the same places.
// A level that differs prints its findings; a change meant to alter findings records anew
// (GOB_RECORD=1 prints the table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/generated_level.h"

namespace gob::test {
namespace {

struct Recorded {
    std::uint32_t seed;
    std::size_t findings;
    std::uint64_t hash;
};

// Seeds 1 to 23: levels of 2 x 2 to 7 x 8 rooms; seed 24: 26 x 26 rooms, large enough to be
// read and checked on three threads.
constexpr Recorded RecordedFindings[] = {
    {1, 67, 0xab66b057053c4ba4ull},
    {2, 100, 0x74ceab95046151c3ull},
    {3, 182, 0x2b57869ef5a9b09full},
    {4, 218, 0x5949a87adf964d74ull},
    {5, 303, 0x0473347cb7932d6cull},
    {6, 40, 0x402f326f1c39ac43ull},
    {7, 50, 0x16b9d6604cf8a238ull},
    {8, 100, 0x5187fd79802683c6ull},
    {9, 193, 0x96377ca738277fd1ull},
    {10, 255, 0xf4f81931144c120dull},
    {11, 326, 0xa2c9e462c0c29e07ull},
    {12, 31, 0x3f298dacf98e3d9full},
    {13, 65, 0x58cf8f4e56f0abdfull},
    {14, 96, 0x4928b67cce3b5b31ull},
    {15, 220, 0xa053e6d1324bb2e9ull},
    {16, 242, 0xe111244a5713b9fdull},
    {17, 334, 0x0760ae3580e2b384ull},
    {18, 34, 0x12db1fccc7034b46ull},
    {19, 64, 0x1992aa7aa0e83bd7ull},
    {20, 103, 0xfb38c629de3a00dbull},
    {21, 200, 0x31422283a9d382aeull},
    {22, 222, 0xbe18479d0a3874c2ull},
    {23, 325, 0x3faea9cacdd1657cull},
    {24, 4602, 0x75df428a16e71fa7ull},
};

TEST(GeneratedLevel, FindingsAreThoseRecorded) {
    const bool record = std::getenv("GOB_RECORD") != nullptr;
    for (const Recorded& r : RecordedFindings) {
        const int side = r.seed == 24 ? 26 : 2 + static_cast<int>(r.seed % 6);
        LevelGenerator generator(r.seed, side, side + (r.seed % 3 == 0));
        const LevelTexts texts = generator.texts();
        const std::string found = checkedFindings(texts);
        const auto lines = static_cast<std::size_t>(std::count(found.begin(), found.end(), '\n'));
        if (record) {
            std::printf("    {%u, %zu, 0x%016llxull},\n", r.seed, lines,
                        static_cast<unsigned long long>(textHash(found)));
            continue;
        }
        EXPECT_EQ(lines, r.findings) << "seed " << r.seed;
        EXPECT_EQ(textHash(found), r.hash) << "seed " << r.seed << ":\n" << found;
        EXPECT_EQ(checkedFindings(texts, true), found) << "seed " << r.seed << ", geometry ahead";
    }
}

}  // namespace
}  // namespace gob::test

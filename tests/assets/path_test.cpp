// VUE: the worked example, a round trip through our writer, one malformed file per refusal
// and the lines that are skipped.
#include "assets/path.h"

#include <gtest/gtest.h>

#include "assets/hex_bytes.h"
#include "encoders/vue_encoder.h"

namespace gob::test {
namespace {

using assets::decodeVue;

// Like the file's bytes: the text without a terminating zero.
Result<assets::PathSet> decodeText(std::string_view text) {
    return decodeVue(textBytes(text));
}

// Nine matrix numbers are followed by the place. The file's 10, 20, -5 become 10, 5, 20: the third
// number is negated and moves to second, the second moves to third.
TEST(Vue, WorkedExampleIsIdentityAtItsPlace) {
    const Result<assets::PathSet> s =
        decodeText("vue 1\ntransform \"ship\" 1 0 0 0 1 0 0 0 1 10.0 20.0 -5.0\n");
    ASSERT_TRUE(s) << s.error().message;
    ASSERT_EQ(s->paths.size(), 1u);
    EXPECT_EQ(s->paths[0].id, "ship");
    ASSERT_EQ(s->paths[0].keyframes.size(), 1u);
    const assets::Keyframe& k = s->paths[0].keyframes[0];
    EXPECT_EQ(k.position, (assets::EnginePoint{10, 5, 20}));
    EXPECT_EQ(k.matrix, (std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(k.scale(), 1);
    EXPECT_EQ(k.heading(), 0);
    EXPECT_EQ(k.line, 2u);
    EXPECT_TRUE(s->warnings.empty());
}

// The ids are not in alphabetical order and the paths differ in length, three keyframes and two,
// so sorting the paths or mixing up their keys would show.
TEST(Vue, RoundTripKeepsIdsOrderAnglesAndCamera) {
    assets::PathSet set;
    set.paths = {{"lift", {}}, {"door", {}}};
    for (int k = 0; k < 3; ++k) {
        assets::Keyframe key;
        // Scale 2, heading 30 * k, pitch -10 and roll 5; for the last key, k = 2, the heading is
        // 60.
        key.matrix = encoders::orientation(2, 30.0 * k, -10, 5);
        key.position = {1.5 * k, -8, 4};
        set.paths[0].keyframes.push_back(key);
        if (k < 2) set.paths[1].keyframes.push_back(key);
    }
    set.camera = {{{0, -2, 0}, {1, -3, 4}, -1}};
    const Result<assets::PathSet> back = decodeVue(textBytes(encoders::encodeVue(set)));
    ASSERT_TRUE(back) << back.error().message;
    ASSERT_EQ(back->paths.size(), 2u);
    EXPECT_EQ(back->paths[0].id, "lift");
    EXPECT_EQ(back->paths[1].keyframes.size(), 2u);
    const assets::Keyframe& last = back->paths[0].keyframes[2];
    // Scale and angles are worked out again from matrix numbers that went through text, hence the
    // tolerances. The positions are multiples of 0.5 and compare exactly.
    EXPECT_NEAR(last.scale(), 2, 1e-4);
    EXPECT_NEAR(last.heading(), 60, 1e-3);
    EXPECT_NEAR(last.pitch(), -10, 1e-3);
    EXPECT_NEAR(last.roll(), 5, 1e-3);
    EXPECT_EQ(last.position, (assets::EnginePoint{3, -8, 4}));
    // No frame was set on the keys above; the third one still comes back as frame 2, counted from
    // 0.
    EXPECT_EQ(last.frame, 2);
    ASSERT_EQ(back->camera.size(), 1u);
    EXPECT_EQ(back->camera[0].target, (assets::EnginePoint{1, -3, 4}));
    EXPECT_TRUE(back->warnings.empty());
}

TEST(Vue, MalformedPathsAreRefusedSayingWhy) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // A transform needs its quoted id directly after the word, then 9 + 3 = 12 numbers; a camera
    // needs 8. One number too few or a word among them refuses the whole file instead of skipping
    // the line. Empty text gets the same message as a wrong first word.
    const std::vector<Case> cases = {
        {"magic", "view 1\n", "VUE: does not begin with the word vue"},
        {"empty", "", "VUE: does not begin with the word vue"},
        {"eleven numbers", "vue 1\ntransform \"a\" 1 0 0 0 1 0 0 0 1 0 0\n",
         "line 2: transform has 11 numbers, not 12"},
        {"camera", "vue 1\ncamera 1 2 3 4 5 6 7\n", "line 2: camera has 7 numbers, not 8"},
        {"word", "vue 1\ntransform \"a\" 1 0 0 0 1 0 0 0 one 0 0 0\n",
         "line 2: transform holds a word that is not a number"},
        {"unquoted id", "vue 1\ntransform object \"a\" 1 0 0 0 1 0 0 0 1 0 0 0\n",
         "line 2: transform without an id in quotes"},
        {"quote", "vue 1\ntransform \"a 1 0 0 0 1 0 0 0 1 0 0 0\n",
         "line 2: a quote is not closed"},
    };
    for (const Case& c : cases) {
        const Result<assets::PathSet> s = decodeText(c.text);
        ASSERT_FALSE(s) << c.name;
        EXPECT_NE(s.error().message.find(c.message), std::string::npos)
            << c.name << ": " << s.error().message;
    }
}

TEST(Vue, OtherLinesAreSkipped) {
    // The line ends are CR LF, and a comment stands before the vue line. frame 7 is not skipped:
    // it numbers the transform that follows.
    const Result<assets::PathSet> s = decodeText(
        "# made by hand\r\nvue 1\r\nframe 7\r\nlight 1 2 3\r\nviewport 0 0 1 1\r\n"
        "transform \"a\" 1 0 0 0 1 0 0 0 1 0 0 0\r\nsmoke 3\r\n");
    ASSERT_TRUE(s) << s.error().message;
    EXPECT_EQ(s->paths[0].keyframes[0].frame, 7);
    // light and viewport pass silently, so the one warning belongs to smoke, whose line number
    // also counts the comment and the skipped lines.
    ASSERT_EQ(s->warnings.size(), 1u);
    EXPECT_EQ(s->warnings[0], "line 7: unknown word smoke, line skipped");
}

}  // namespace
}  // namespace gob::test

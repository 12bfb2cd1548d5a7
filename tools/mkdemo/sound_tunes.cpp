// The demo's music: for each level a short calm cue and a short action cue, two tracks of
// one sequence, as the engine switches between them.
#include <cstdint>
#include <string>
#include <vector>

#include "demo_sounds.h"
#include "encoders/gmd_encoder.h"

namespace gob::demo {
namespace {

constexpr std::uint32_t Quarter = 480;  // ticks, the sequence's division

struct Tune {
    const char* name;
    std::uint8_t instrument;
    std::uint8_t root;                     // MIDI key of the tune's first degree
    std::vector<int> calm, action;         // scale degrees, one note each; -1 rests
    std::uint32_t calmTempo, actionTempo;  // microseconds a quarter note
};

// A minor scale's degrees as keys above the root.
std::uint8_t keyOf(std::uint8_t root, int degree) {
    constexpr int Steps[] = {0, 2, 3, 5, 7, 8, 10};
    return static_cast<std::uint8_t>(root + 12 * (degree / 7) + Steps[degree % 7]);
}

std::vector<std::uint8_t> track(const Tune& tune, const std::vector<int>& notes,
                                std::uint32_t tempo, const char* cue, std::uint32_t length) {
    encoders::MidiTrackWriter t;
    t.tempo(tempo).program(0, tune.instrument).engineCommand(0, cue);
    std::uint32_t rest = 0;
    for (const int degree : notes) {
        if (degree < 0) {
            rest += length;
            continue;
        }
        t.note(rest, 0, keyOf(tune.root, degree), 96, length - length / 8);
        rest = length / 8;
    }
    return t.end(rest).bytes();
}

GobMemberSource member(const Tune& tune) {
    const std::vector<std::vector<std::uint8_t>> tracks{
        track(tune, tune.calm, tune.calmTempo, "calm", Quarter),
        track(tune, tune.action, tune.actionTempo, "action", Quarter / 2)};
    const std::vector<std::uint8_t> bytes = encoders::encodeGmd(tracks);
    return {tune.name, std::string(bytes.begin(), bytes.end())};
}

}  // namespace

std::vector<GobMemberSource> tuneMembers() {
    const std::vector<Tune> tunes{
        {"CITADEL.GMD",
         19,
         50,
         {0, 2, 4, 7, 4, 2, 0, -1, 3, 5, 7, 5},
         {0, 0, 7, 0, 6, 0, 4, 3, 0, 0, 7, 9, 7, 6, 4, 2},
         750'000,
         400'000},
        {"OUTPOST.GMD",
         48,
         60,
         {0, 1, 2, 4, 2, 1, 0, -1, 4, 3, 2, 1},
         {0, 4, 0, 4, 5, 4, 2, 1, 0, 4, 7, 4, 5, 4, 2, 0},
         600'000,
         360'000},
        {"REFINERY.GMD",
         33,
         45,
         {0, -1, 0, 4, 3, -1, 1, 0},
         {0, 0, 3, 0, 0, 4, 3, 1, 0, 0, 3, 0, 6, 5, 4, 3},
         700'000,
         380'000},
    };
    std::vector<GobMemberSource> members;
    for (const Tune& tune : tunes) members.push_back(member(tune));
    return members;
}

}  // namespace gob::demo

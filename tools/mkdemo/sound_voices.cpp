// The demo's sounds: an alarm's two tones, a door's noise burst, a lift's endless hum and a
// switch's clicks, 8-bit unsigned mono at about 11 kHz as the game plays them.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "demo_sounds.h"
#include "encoders/voc_encoder.h"

namespace gob::demo {
namespace {

constexpr std::uint8_t Divisor11111 = 0xA6;  // 1 000 000 / 90
constexpr std::uint8_t Divisor10989 = 0xA5;  // 1 000 000 / 91

// The divisor is 256 less the microseconds per sample: 0xA6 is 166, leaving 90, or about 11111 Hz.
// A byte stops at 255, so the division is never by zero.
double rateOf(std::uint8_t divisor) {
    return 1'000'000.0 / (256 - divisor);
}

// Maps -1, 0 and 1 to 1, 128 and 255. Without the clamp a louder value would wrap round in the
// cast to a byte.
std::uint8_t sample(double value) {
    const double clamped = std::fmax(-1.0, std::fmin(1.0, value));
    return static_cast<std::uint8_t>(std::lround(128 + 127 * clamped));
}

// `seconds` of a sine at `hertz`, its amplitude shaped by `envelope(t)` (t from 0 to 1).
template <class Envelope>
std::vector<std::uint8_t> tone(std::uint8_t divisor, double hertz, double seconds,
                               Envelope envelope) {
    const double rate = rateOf(divisor);
    // The fraction is dropped: 0.08 s at 11111 Hz is 888.9, giving 888 samples.
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        // The envelope sees the share of the tone gone by, but the phase uses real time, i / rate,
        // so changing the length leaves the pitch alone.
        out[i] = sample(envelope(t) * std::sin(2 * std::numbers::pi * hertz * i / rate));
    }
    return out;
}

// White noise from a fixed seed, shaped by `envelope(t)`.
template <class Envelope>
std::vector<std::uint8_t> noise(std::uint8_t divisor, double seconds, Envelope envelope) {
    const auto count = static_cast<std::size_t>(seconds * rateOf(divisor));
    std::vector<std::uint8_t> out(count);
    // The state is local, so each call restarts the same sequence and the output is the same on
    // every run.
    std::uint32_t state = 0x2545F491;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped, as they are the least random in this kind of generator. The
        // remaining 24 bits, divided by 2^23, give 0 to just under 2, hence -1 to just under 1.
        const double white = static_cast<double>(state >> 8) / (1u << 23) - 1.0;
        out[i] = sample(envelope(static_cast<double>(i) / count) * white);
    }
    return out;
}

std::vector<std::uint8_t> alarm() {
    const auto flat = [](double) { return 0.8; };
    std::vector<std::uint8_t> high = tone(Divisor11111, 880, 0.08, flat);
    const std::vector<std::uint8_t> low = tone(Divisor11111, 660, 0.08, flat);
    encoders::VocWriter voc;
    // A continuation block carries no rate of its own, so low must be made with the same divisor
    // as high.
    voc.text("two-tone alarm").repeat(3).sound(Divisor11111, high).more(low).repeatEnd();
    return voc.finish();
}

std::vector<std::uint8_t> doorOpen() {
    const std::vector<std::uint8_t> burst =
        noise(Divisor10989, 0.25, [](double t) { return 0.9 * std::exp(-4 * t); });
    return encoders::VocWriter().sound(Divisor10989, burst).finish();
}

std::vector<std::uint8_t> liftRun() {
    // The burst fades to nearly nothing, close to the midpoint 128 at which the hum starts.
    const std::vector<std::uint8_t> start =
        noise(Divisor11111, 0.05, [](double t) { return 0.7 * (1 - t); });
    // Whole periods of 111.11 Hz (100 samples each), so the loop joins without a click.
    std::vector<std::uint8_t> hum(1000);
    // Ten periods of 100 samples. The tripled phase also closes every 100 samples, so it keeps the
    // loop seamless, and the amplitudes sum to 0.7, so nothing is clamped.
    for (std::size_t i = 0; i < hum.size(); ++i) {
        const double phase = 2 * std::numbers::pi * static_cast<double>(i) / 100;
        hum[i] = sample(0.5 * std::sin(phase) + 0.2 * std::sin(3 * phase));
    }
    encoders::VocWriter voc;
    // The burst stays outside the repeat so that only the hum loops.
    voc.sound(Divisor11111, start)
        .repeat(encoders::EndlessRepeatCount)
        .sound(Divisor11111, hum)
        .repeatEnd();
    return voc.finish();
}

std::vector<std::uint8_t> switchClick() {
    // At the end exp(-6) is about 0.0025, under half a step of a sample, so both clicks finish at
    // the midpoint without a jump.
    const auto decay = [](double t) { return std::exp(-6 * t); };
    const std::vector<std::uint8_t> click = tone(Divisor11111, 2000, 0.015, decay);
    const std::vector<std::uint8_t> clack = tone(Divisor11111, 1500, 0.02, decay);
    encoders::VocWriter voc;
    voc.sound(Divisor11111, click).marker(1).silence(440, Divisor11111).sound(Divisor11111, clack);
    return voc.finish();
}

// Copying by range keeps zero bytes, which a C string would end at.
GobMemberSource member(const char* name, const std::vector<std::uint8_t>& bytes) {
    return {name, std::string(bytes.begin(), bytes.end())};
}

}  // namespace

std::vector<GobMemberSource> voiceMembers() {
    return {member("ALARM.VOC", alarm()), member("DOOROPN.VOC", doorOpen()),
            member("LIFTRUN.VOC", liftRun()), member("SWITCH.VOC", switchClick())};
}

}  // namespace gob::demo

// WAV files read back with libsndfile: rate, frames, samples and loops, from memory and
// from a file written complete.
#include "report/wav_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>

#include "encoders/voc_encoder.h"
#include "support/temp_archive.h"

namespace gob::test {
namespace {

struct ReadBack {
    SF_INFO info{};
    std::vector<std::int16_t> samples;
    SF_INSTRUMENT instrument{};
    bool hasInstrument = false;
};

// Takes over the open handle and closes it, so the caller must not use it again.
ReadBack readWav(SNDFILE* in, const SF_INFO& info) {
    ReadBack r;
    r.info = info;
    // sf_read_short counts single samples and not frames: 3 stereo frames need room for 6.
    r.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_short(in, r.samples.data(), static_cast<sf_count_t>(r.samples.size()));
    // The loops are part of the instrument data and have to be fetched while the file is still
    // open.
    r.hasInstrument =
        sf_command(in, SFC_GET_INSTRUMENT, &r.instrument, sizeof r.instrument) == SF_TRUE;
    sf_close(in);
    return r;
}

ReadBack readFile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    // With no handle to ask, sf_strerror(nullptr) gives the reason the last open failed. The empty
    // ReadBack then fails the caller's checks instead of crashing.
    EXPECT_NE(in, nullptr) << sf_strerror(nullptr);
    return in ? readWav(in, info) : ReadBack{};
}

TEST(WavFile, EightBitSoundWithItsLoopsReadsBack) {
    // The two parts differ in length and content, 0 to 245 rising and 255 to 156 falling, so
    // swapped or lost blocks would show in the samples.
    std::vector<std::uint8_t> start(50), hum(100);
    for (std::size_t i = 0; i < start.size(); ++i) start[i] = static_cast<std::uint8_t>(i * 5);
    for (std::size_t i = 0; i < hum.size(); ++i) hum[i] = static_cast<std::uint8_t>(255 - i);
    // The repeat encloses the second sound alone. The loop therefore starts after the 50 frames of
    // the first and ends at 50 + 100 = 150, one past the last frame.
    const auto voc = encoders::VocWriter()
                         .sound(0xA5, start)
                         .repeat(encoders::EndlessRepeatCount)
                         .sound(0xA5, hum)
                         .repeatEnd()
                         .finish();
    const Result<assets::Sound> sound = assets::decodeVoc(voc);
    ASSERT_TRUE(sound) << sound.error().message;
    const report::WavSound wav = report::wavOf(*sound);
    EXPECT_EQ(wav.rate, 11025u);

    TempDir dir;
    const std::string path = dir.file("LIFT.VOC.wav");
    const Status written = report::writeWavFile(path, "LIFT.VOC.wav", wav, Placement::Creates);
    ASSERT_TRUE(written) << written.error().message;
    const ReadBack r = readFile(path);
    EXPECT_EQ(r.info.samplerate, 11025);
    EXPECT_EQ(r.info.channels, 1);
    EXPECT_EQ(r.info.frames, 150);
    EXPECT_EQ(r.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_U8);
    EXPECT_EQ(r.samples, sound->samples);  // 8-bit samples convert back without loss
    ASSERT_TRUE(r.hasInstrument);
    ASSERT_EQ(r.instrument.loop_count, 1);
    EXPECT_EQ(r.instrument.loops[0].mode, SF_LOOP_FORWARD);
    EXPECT_EQ(r.instrument.loops[0].start, 50u);
    EXPECT_EQ(r.instrument.loops[0].end, 150u);
    EXPECT_EQ(r.instrument.loops[0].count, 0u);  // endless

    // An existing file is left alone unless it may be replaced.
    EXPECT_FALSE(report::writeWavFile(path, "LIFT.VOC.wav", wav, Placement::Creates));
    EXPECT_TRUE(report::writeWavFile(path, "LIFT.VOC.wav", wav, Placement::Replaces));
    // The refused write and the replacing one must leave no other file behind in the directory.
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"LIFT.VOC.wav"}));
}

TEST(WavFile, SixteenBitStereoInMemory) {
    // The extremes of 16 bits and the values around zero would reveal clipping, scaling or a wrong
    // byte order.
    const std::vector<std::int16_t> samples{-32768, 32767, -1, 1, 0, 1234};
    report::WavSound wav;
    wav.rate = 22050;
    wav.channels = 2;
    wav.eightBit = false;
    // WavSound keeps a view of the samples and no copy, so the vector has to outlive it.
    wav.samples = samples;
    // Start, end and number of plays, counted in frames and not in samples: the loop covers frames
    // 1 and 2 of 3.
    wav.loops = {{1, 3, 4}};
    const Result<std::vector<std::uint8_t>> bytes = report::wavBytes(wav);
    ASSERT_TRUE(bytes) << bytes.error().message;
    // 44 bytes is the size of the plain RIFF, fmt and data headers, so a longer result has
    // something after them.
    ASSERT_GT(bytes->size(), 44u);
    EXPECT_EQ(std::memcmp(bytes->data(), "RIFF", 4), 0);

    TempDir dir;
    const ReadBack r = readFile(dir.write("x.wav", std::string(bytes->begin(), bytes->end())));
    EXPECT_EQ(r.info.samplerate, 22050);
    EXPECT_EQ(r.info.channels, 2);
    EXPECT_EQ(r.info.frames, 3);
    EXPECT_EQ(r.samples, samples);
    // Asserted so that a file without loops stops here and its zeroed instrument is not compared.
    ASSERT_TRUE(r.hasInstrument);
    EXPECT_EQ(r.instrument.loops[0].start, 1u);
    EXPECT_EQ(r.instrument.loops[0].end, 3u);
    EXPECT_EQ(r.instrument.loops[0].count, 4u);

    wav.samples = std::span(samples).first(5);
    EXPECT_FALSE(report::wavBytes(wav));  // not whole frames
}

}  // namespace
}  // namespace gob::test

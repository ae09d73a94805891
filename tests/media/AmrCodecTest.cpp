// The AMR-NB voice files: a recorded tone encoded into 12.2 kbit/s frames that GStreamer's own
// decoder reads back as the tone, our decoding of them beside its, the frame reader on frames of
// every mode and on damaged files, and the WAV formats the encoder refuses.
#include "platform/media/AmrCodec.h"
#include "platform/media/WavFile.h"
#include "tests/media/LargestAllocation.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VoiceSamples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Checks the voice codec from both sides: what it encodes is read back by an independent decoder,
// and what it decodes is compared with that decoder's result. The helpers make tones and build
// files in memory from the magic and raw frames, so damaged or oversized input can be written byte
// by byte. Files go through a test environment's own folder. The last test also watches the
// largest allocation while a file is decoded, since a refusal has to come before memory is taken.
std::vector<std::uint8_t> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Samples at 8 kHz, the rate the encoder accepts: 3 seconds give 24000.
std::vector<std::int16_t> tone(double seconds, double frequency)
{
    ToneSource source(0.5, frequency);
    std::vector<std::int16_t> samples(std::size_t(seconds * 8000));
    source.fill(samples, {});
    return samples;
}

std::vector<std::uint8_t> withMagic(std::vector<std::uint8_t> frames)
{
    std::vector<std::uint8_t> file(AmrCodec::magic.begin(), AmrCodec::magic.end());
    file.insert(file.end(), frames.begin(), frames.end());
    return file;
}

// The magic and `count` one-byte frames of type 15 (no data).
std::vector<std::uint8_t> noDataFrames(std::size_t count) { return withMagic(std::vector<std::uint8_t>(count, 0x7C)); }

// The stream is a temporary and closes at the end of the statement, so the file is complete before
// the caller reads it.
void writeAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}

TEST(AmrCodec, AToneEncodesToFramesThatTheReferenceDecoderReadsAsTheTone)
{
    TestEnvironment env;
    const auto wav = env.root() / "zone.wav";
    const auto amr = env.root() / "zone.amr";
    ASSERT_TRUE(WavFile::write(wav, {}, tone(3, 440)));
    std::string why;
    ASSERT_TRUE(AmrCodec::encodeWavFile(wav, amr, &why)) << why;

    const auto bytes = readAll(amr);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "#!AMR\n");
    auto frames = AmrCodec::frames(bytes);
    ASSERT_TRUE(frames);
    // 24000 samples in frames of 160 make 150.
    ASSERT_EQ(frames->size(), 150u);
    for (const auto& frame : *frames) {
        // At 12.2 kbit/s a 20 ms frame carries 244 bits, which fill 31 bytes; the header byte
        // makes 32.
        EXPECT_EQ(frame.size(), 32u);
        EXPECT_EQ(frame[0], 0x3C);
    }

    auto reference = referenceAmrDecode(amr, env.root() / "reference.wav");
    ASSERT_TRUE(reference) << "GStreamer's avdec_amrnb could not decode the file";
    EXPECT_EQ(reference->size(), 24000u);
    // The codec is lossy, so the test asks where the energy lies instead of comparing samples.
    EXPECT_GE(energyShareNear(*reference, 8000, 440), 0.9);

    ASSERT_TRUE(AmrCodec::decodeToWavFile(amr, env.root() / "back.wav"));
    auto back = WavFile::read(env.root() / "back.wav");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, (PcmFormat { 8000, 1, 16 }));
    EXPECT_EQ(back->samples.size(), 24000u);
    // The two decoders are compared by correlation, which leaves room for small differences
    // between them.
    EXPECT_GE(bestCorrelation(back->samples, *reference, 400), 0.99);
}

TEST(AmrCodec, APartialLastFrameIsPaddedWithSilence)
{
    const auto samples = tone(0.5, 300);
    // One full frame of 160 and a single sample more. That sample needs a second frame, so
    // decoding gives 320 samples, not 161.
    const std::vector<std::int16_t> odd(samples.begin(), samples.begin() + 161);
    auto frames = AmrCodec::frames(AmrCodec::encode(odd));
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 2u);
    auto decoded = AmrCodec::decode(AmrCodec::encode(odd));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), 320u);
}

TEST(AmrCodec, TheReaderKnowsEveryModeAndStopsAtADamagedEnd)
{
    // Header bytes of frame types 0 to 7 (the modes), 8 (comfort noise) and 15 (no data).
    struct Case {
        // The frame type sits in bits 3 to 6: 0x3C gives 7, 0x44 gives 8 and 0x7C gives 15. The
        // size includes this header byte.
        std::uint8_t header;
        std::size_t size;
    } cases[] = { { 0x04, 13 }, { 0x0C, 14 }, { 0x14, 16 }, { 0x1C, 18 }, { 0x24, 20 }, { 0x2C, 21 }, { 0x34, 27 },
        { 0x3C, 32 }, { 0x44, 6 }, { 0x7C, 1 } };
    std::vector<std::uint8_t> all;
    for (const auto& c : cases) {
        EXPECT_EQ(AmrCodec::frameBytes(c.header), c.size) << int(c.header);
        // The filler only takes up room; this test checks sizes, not sound.
        std::vector<std::uint8_t> frame(c.size, 0x55);
        frame[0] = c.header;
        all.insert(all.end(), frame.begin(), frame.end());
    }
    auto found = AmrCodec::frames(withMagic(all));
    ASSERT_TRUE(found);
    // Frames follow each other without an index, so one wrong size would shift the reader and
    // spoil all that come after it.
    ASSERT_EQ(found->size(), std::size(cases));
    for (std::size_t i = 0; i < found->size(); ++i)
        EXPECT_EQ((*found)[i].size(), cases[i].size);
    auto decoded = AmrCodec::decode(withMagic(all));
    ASSERT_TRUE(decoded);
    // Even the one-byte frame stands for 160 samples of time, so ten frames give 1600.
    EXPECT_EQ(decoded->size(), std::size(cases) * 160);

    // A last frame cut short is left out; a file without the magic is none.
    std::vector<std::uint8_t> cut(all.begin(), all.begin() + 13 + 10);
    EXPECT_EQ(AmrCodec::frames(withMagic(cut))->size(), 1u);
    // The magic alone is a valid file with no frames, unlike the next two cases, which have no
    // result at all.
    EXPECT_EQ(AmrCodec::frames(withMagic({}))->size(), 0u);
    EXPECT_FALSE(AmrCodec::frames(all));
    EXPECT_FALSE(AmrCodec::decode(std::vector<std::uint8_t>(AmrCodec::magic.begin(), AmrCodec::magic.end() - 1)));
}

TEST(AmrCodec, OnlyEightKilohertzSixteenBitMonoIsEncoded)
{
    TestEnvironment env;
    const auto samples = tone(0.2, 440);
    struct Case {
        const char* name;
        PcmFormat format;
        bool encodes;
    } cases[] = {
        { "8 kHz mono", { 8000, 1, 16 }, true },
        { "16 kHz", { 16000, 1, 16 }, false },
        { "stereo", { 8000, 2, 16 }, false },
        { "8-bit", { 8000, 1, 8 }, false },
    };
    for (const auto& c : cases) {
        const auto wav = env.root() / (std::string(c.name) + ".wav");
        const auto amr = env.root() / (std::string(c.name) + ".amr");
        if (c.format.bitsPerSample == 8) {
            // An 8-bit file: the header of a 16-bit one with the sizes and depth of 8 bits.
            auto header = WavFile::header({ 8000, 1, 16 }, 100);
            // The block size becomes 1 byte and the depth 8 bits. The byte rate is stored low byte
            // first, 0x40 then 0x1F, which is 0x1F40 or 8000.
            header[32] = 1;
            header[34] = 8;
            header[28] = 0x40;
            header[29] = 0x1F;
            header[30] = header[31] = 0;
            header.resize(header.size() + 100, 128);
            std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
        } else {
            ASSERT_TRUE(WavFile::write(wav, c.format, samples));
        }
        std::string why;
        EXPECT_EQ(AmrCodec::encodeWavFile(wav, amr, &why), c.encodes) << c.name;
        // A refused file must not leave an output file behind.
        EXPECT_EQ(std::filesystem::exists(amr), c.encodes) << c.name;
        if (!c.encodes) {
            EXPECT_EQ(why, "not 8 kHz 16-bit mono") << c.name;
        }
    }
    std::ofstream(env.root() / "text.wav") << "not a wave";
    std::string why;
    EXPECT_FALSE(AmrCodec::encodeWavFile(env.root() / "text.wav", env.root() / "text.amr", &why));
    EXPECT_EQ(why, "not a WAV file");
    // The same text serves as a voice file without the magic.
    EXPECT_FALSE(AmrCodec::decodeToWavFile(env.root() / "text.wav", env.root() / "text-back.wav"));
    EXPECT_FALSE(std::filesystem::exists(env.root() / "text-back.wav"));
}

// A voice holds at most two minutes. A small file of one-byte frames can say far more: it is refused
// before any samples are reserved for it (20 MiB of such frames would ask for 6.7 GB).
TEST(AmrCodec, AFileOfMoreFramesThanAVoiceHoldsIsRefusedBeforeItsSamplesAreReserved)
{
    TestEnvironment env;
    // Two bytes per sample; two minutes at 50 frames a second come to 6000 frames and 1,920,000
    // bytes.
    const std::size_t wholeVoiceBytes = AmrCodec::maxFrames * AmrCodec::samplesPerFrame * 2;
    struct Case {
        const char* name;
        std::size_t frames;
        bool decodes;
    } cases[] = {
        { "two minutes", AmrCodec::maxFrames, true },
        { "one frame more", AmrCodec::maxFrames + 1, false },
        { "20 MiB", std::size_t(20) << 20, false },
    };
    for (const auto& c : cases) {
        // Built before the watch starts, so the 20 MiB input does not count as an allocation of
        // the decoder.
        const auto file = noDataFrames(c.frames);
        {
            LargestAllocation watch;
            ASSERT_TRUE(watch.counting());
            auto samples = AmrCodec::decode(file);
            ASSERT_EQ(samples.has_value(), c.decodes) << c.name;
            if (samples)
                EXPECT_EQ(samples->size(), c.frames * AmrCodec::samplesPerFrame) << c.name;
            // An accepted voice may take one block for all its samples; a refused one must stay
            // within the same bound.
            EXPECT_LE(watch.bytes(), wholeVoiceBytes) << c.name;
            EXPECT_EQ(AmrCodec::frames(file).has_value(), c.decodes) << c.name;
        }

        const auto amr = env.root() / "voice.amr", wav = env.root() / "voice.wav";
        writeAll(amr, file);
        // A new watch for the file route, started after the input was written. Its limit is
        // 480,000 bytes, so loading the 20 MiB file in one block would fail too.
        LargestAllocation watch;
        std::string why;
        ASSERT_EQ(AmrCodec::decodeToWavFile(amr, wav, &why), c.decodes) << c.name;
        // Written a second at a time: never a block the size of the whole voice.
        EXPECT_LT(watch.bytes(), wholeVoiceBytes / 4) << c.name;
        EXPECT_EQ(std::filesystem::exists(wav), c.decodes) << c.name;
        if (c.decodes) {
            auto back = WavFile::read(wav);
            ASSERT_TRUE(back) << c.name;
            EXPECT_EQ(back->samples.size(), c.frames * AmrCodec::samplesPerFrame) << c.name;
            EXPECT_DOUBLE_EQ(back->duration(), AmrCodec::maxSeconds) << c.name;
        } else {
            EXPECT_EQ(why, "the voice is too long") << c.name;
        }
        // A file left by the accepted case would make the next refusal look like a success.
        std::filesystem::remove(wav);
    }
}

/*
 * Checks recording, playback, the shared audio session, media permissions and WAV reading on a
 * clock that the tests move by hand. The fixture puts the process-wide session and permission
 * state into a condition where recording works, and a test then changes the one thing it is about.
 * Recordings go through env.advanceBy, which makes the samples, and stop, after which the file can
 * be read back or played. Delegate calls and permission answers may wait on the loop, so the tests
 * run it before they count them. The sox tools act as an independent reader and writer of the same
 * format.
 */
#include "platform/foundation/Bytes.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSampleSource.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaAuthorization.h"
#include "platform/media/WavFile.h"
#include "tests/support/ImageTools.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VoiceSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Adding the bool counts an end reported with ok true as 1 and one with ok false as 0, so a failed
// end looks here the same as none.
struct FinishRecorder : AudioRecorderDelegate, AudioPlayerDelegate {
    int recorderFinished { 0 };
    int playerFinished { 0 };
    void audioRecorderDidFinishRecording(AudioRecorder&, bool ok) override { recorderFinished += ok; }
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool ok) override { playerFinished += ok; }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come before setStatus: it takes the microphone back to NotDetermined
        // and would undo the grant.
        MediaAuthorization::reset();
        MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Authorized);
        // A reset session is inactive and in the SoloAmbient category, where recording is not
        // allowed, so both the category and the activity are set again after it.
        AudioSession::shared().reset();
        AudioSession::shared().setCategory(AudioSessionCategory::PlayAndRecord);
        AudioSession::shared().setActive(true);
    }
    void TearDown() override
    {
        // The session and the permissions are static state that outlives the fixture, so they are
        // put back for whichever test runs next.
        AudioSession::shared().reset();
        MediaAuthorization::reset();
    }

    // Records `seconds` of the source into a new file and returns its path.
    std::filesystem::path recordFor(double seconds, std::shared_ptr<AudioSampleSource> source = nullptr)
    {
        // The name is fixed, so a second call in one test writes to the same path. Read the first
        // recording before making another.
        auto path = env.root() / "voice.wav";
        auto recorder = AudioRecorder::create(path, {});
        EXPECT_TRUE(recorder);
        // A null source stands for no input, and the recording is then silent but of full length.
        recorder->setSampleSource(std::move(source));
        EXPECT_TRUE(recorder->prepareToRecord());
        EXPECT_TRUE(recorder->record());
        // The parameter hides the function of the same name, hence the qualified call. Advancing
        // the clock is what fills the file: 2.5 seconds give 20000 samples.
        env.advanceBy(vorlo::seconds(seconds));
        // The file is ready to read after this, but the finish callback still waits on the loop.
        // Callers that need a quiet loop run it themselves.
        recorder->stop();
        return path;
    }

    // Asks soxi for one property and returns the answer without its trailing newlines. Standard
    // error is merged in so that a failure shows its reason. If the output is empty or just
    // newlines, find_last_not_of gives npos, adding 1 wraps to 0, and the result is an empty
    // string.
    std::string soxi(const std::string& option, const std::filesystem::path& path)
    {
        bool ok = false;
        std::string out = runCommand("soxi " + option + " " + quoted(path) + " 2>&1", &ok);
        EXPECT_TRUE(ok) << out;
        return out.substr(0, out.find_last_not_of("\n") + 1);
    }

    TestEnvironment env;
};

}

TEST_F(AudioTest, TheRecordingIsAnEightKilohertzMonoSixteenBitWav)
{
    auto path = recordFor(2.5, std::make_shared<ToneSource>(0.5));
    auto bytes = readBytes(path);
    // A 44-byte header and 2.5 s * 8000 samples * 2 bytes make 40044 bytes. This is an ASSERT
    // because the fixed offsets below index into the buffer without a check.
    ASSERT_EQ(bytes.size(), 44u + 2.5 * 8000 * 2);
    EXPECT_EQ(textOf(Bytes(bytes.begin(), bytes.begin() + 4)), "RIFF");
    EXPECT_EQ(textOf(Bytes(bytes.begin() + 8, bytes.begin() + 16)), "WAVEfmt ");
    // WAV numbers are little-endian: the lowest byte comes first and later ones are shifted up by
    // 8 bits a step.
    auto le32 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    // The RIFF size leaves out the tag and the size field themselves: 40044 - 8 = 40036.
    EXPECT_EQ(le32(4), int(bytes.size() - 8));
    EXPECT_EQ(le32(24), 8000);    // sample rate
    EXPECT_EQ(le32(28), 16000);   // byte rate
    // Channels and bits are two-byte fields, and such small values fit in the low byte, which
    // comes first.
    EXPECT_EQ(bytes[22], 1);      // channels
    EXPECT_EQ(bytes[34], 16);     // bits
    EXPECT_EQ(le32(40), 40000);   // data bytes

    EXPECT_EQ(soxi("-r", path), "8000");
    EXPECT_EQ(soxi("-c", path), "1");
    EXPECT_EQ(soxi("-b", path), "16");
    EXPECT_EQ(soxi("-e", path), "Signed Integer PCM");
    EXPECT_EQ(soxi("-D", path), "2.500000");

    auto wav = WavFile::read(path);
    ASSERT_TRUE(wav);
    EXPECT_DOUBLE_EQ(wav->duration(), 2.5);
    // At 8000 samples a second a 400 Hz tone repeats after 20 samples, so sample 20 starts the
    // second period and the expected value rounds to 0.
    EXPECT_EQ(wav->samples[20], std::int16_t(std::lround(0.5 * 32767 * std::sin(2 * std::numbers::pi * 400 * 20 / 8000.0))));
}

TEST_F(AudioTest, SilenceByDefaultAndWhileTheMicrophoneIsNotAllowed)
{
    // A failed ASSERT inside the lambda leaves the lambda alone, and the test goes on with its
    // next check.
    auto check = [&](std::shared_ptr<AudioSampleSource> source) {
        auto wav = WavFile::read(recordFor(0.5, std::move(source)));
        ASSERT_TRUE(wav);
        // Half a second at 8000 Hz. The length matters as much as the zeros: a refused microphone
        // still gives a recording of the full time, not an empty file.
        EXPECT_EQ(wav->samples.size(), 4000u);
        EXPECT_TRUE(std::all_of(wav->samples.begin(), wav->samples.end(), [](std::int16_t s) { return s == 0; }));
    };
    check(nullptr);
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Denied);
    // The tone is loud on purpose, so zeros in the file can come from the denied permission and
    // not from a quiet source.
    check(std::make_shared<ToneSource>(0.9));
}

TEST_F(AudioTest, CurrentTimePauseAndResumeFollowTheClock)
{
    auto recorder = AudioRecorder::create(env.root() / "r.wav", {});
    auto delegate = std::make_shared<FinishRecorder>();
    recorder->setDelegate(delegate);
    ASSERT_TRUE(recorder->record()); // prepares by itself
    env.advanceBy(milliseconds(1250));
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 1.25);
    recorder->pause();
    // Time that passes during a pause is not counted, neither in currentTime nor in the length of
    // the file.
    env.advanceBy(vorlo::seconds(3));
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 1.25);
    // After a pause, record continues the same file: 1.25 s + 0.75 s give the 2.0 s that soxi also
    // reports below.
    ASSERT_TRUE(recorder->record());
    env.advanceBy(milliseconds(750));
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 2.0);
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(delegate->recorderFinished, 0); // told on the loop
    env.runUntilIdle();
    // One call in total, so the pause and the resume were not reported as ends.
    EXPECT_EQ(delegate->recorderFinished, 1);
    EXPECT_EQ(soxi("-D", env.root() / "r.wav"), "2.000000");
    EXPECT_TRUE(recorder->deleteRecording());
    EXPECT_FALSE(std::filesystem::exists(env.root() / "r.wav"));
}

TEST_F(AudioTest, MetersReadPeakAndAveragePowerOfTheLastStretch)
{
    // Powers are in decibels relative to full scale, 20 * log10(amplitude) for the peak: 0.1 gives
    // -20 and 0.01 gives -40.
    struct Case {
        double amplitude;
        float peak;
        float average;
    };
    // A sine's RMS is its peak over √2: 3 dB lower.
    for (Case c : { Case { 1.0, 0.0f, -3.01f }, Case { 0.1, -20.0f, -23.01f }, Case { 0.01, -40.0f, -43.01f } }) {
        auto recorder = AudioRecorder::create(env.root() / "m.wav", {});
        recorder->setSampleSource(std::make_shared<ToneSource>(c.amplitude));
        recorder->setMeteringEnabled(true);
        ASSERT_TRUE(recorder->record());
        // 500 ms hold 200 whole periods of the 400 Hz tone, so no partial period pulls the average
        // away from the ideal value.
        env.advanceBy(milliseconds(500));
        recorder->updateMeters();
        EXPECT_NEAR(recorder->peakPower(0), c.peak, 0.05) << c.amplitude;
        EXPECT_NEAR(recorder->averagePower(0), c.average, 0.05) << c.amplitude;
        EXPECT_EQ(recorder->peakPower(1), AudioRecorder::silentPower); // no second channel
        recorder->stop();
    }
}

TEST_F(AudioTest, MetersReportSilenceWhenOffQuietOrWithNothingNew)
{
    auto recorder = AudioRecorder::create(env.root() / "m.wav", {});
    recorder->setSampleSource(std::make_shared<ToneSource>(0.5));
    ASSERT_TRUE(recorder->record());
    env.advanceBy(milliseconds(200));
    recorder->updateMeters(); // metering off
    EXPECT_EQ(recorder->averagePower(0), AudioRecorder::silentPower);
    recorder->setMeteringEnabled(true);
    // The clock has not moved since the previous update, so the stretch to measure is empty,
    // although a tone was recorded before metering went on.
    recorder->updateMeters(); // nothing since the last update
    EXPECT_EQ(recorder->peakPower(0), AudioRecorder::silentPower);
    // The source can be swapped during a recording. The next 200 ms are zeros, whose logarithm has
    // no finite value, and the meter reports silentPower for them.
    recorder->setSampleSource(nullptr);
    env.advanceBy(milliseconds(200));
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPower(0), AudioRecorder::silentPower);
}

TEST_F(AudioTest, RecordingNeedsARecordingCategoryAndAWritablePathAndPcm16)
{
    // Replaces the category from SetUp. The session stays authorized for the microphone, so the
    // refusal below comes from the category.
    AudioSession::shared().setCategory(AudioSessionCategory::Playback);
    auto recorder = AudioRecorder::create(env.root() / "x.wav", {});
    EXPECT_FALSE(recorder->record());
    EXPECT_FALSE(recorder->isRecording());
    AudioSession::shared().setCategory(AudioSessionCategory::Record);
    // The missing folders are not created. An unwritable path is noticed on preparing, not in
    // create, which still returns a recorder here.
    auto lost = AudioRecorder::create(env.root() / "no" / "such" / "x.wav", {});
    EXPECT_FALSE(lost->prepareToRecord());
    EXPECT_FALSE(lost->record());
    MediaError error;
    // The third number is the bits per sample. An unsupported format is refused in create already,
    // with null and an error code.
    EXPECT_EQ(AudioRecorder::create(env.root() / "y.wav", { 8000, 1, 8 }, &error), nullptr);
    EXPECT_EQ(error.code, MediaErrorCode::InvalidFormat);
}

TEST_F(AudioTest, ThePlayerKeepsTimeAndTellsTheEnd)
{
    auto path = recordFor(3.0);
    // Delivers what the recording left on the loop before the player starts.
    env.runUntilIdle();
    auto player = AudioPlayer::create(path);
    ASSERT_TRUE(player);
    auto delegate = std::make_shared<FinishRecorder>();
    player->setDelegate(delegate);
    EXPECT_DOUBLE_EQ(player->duration(), 3.0);
    ASSERT_TRUE(player->play());
    env.advanceBy(vorlo::seconds(1));
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    player->pause();
    // Ten seconds are longer than the two that remain, so an end still scheduled after the pause
    // would show up here.
    env.advanceBy(vorlo::seconds(10));
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    EXPECT_EQ(delegate->playerFinished, 0);
    player->play();
    // 1.0 s + 1.999 s is one millisecond short of the end. The next step reaches 3.0 s exactly,
    // and advanceBy itself delivers the callback.
    env.advanceBy(milliseconds(1999));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(delegate->playerFinished, 0);
    env.advanceBy(milliseconds(1));
    EXPECT_EQ(delegate->playerFinished, 1);
    EXPECT_FALSE(player->isPlaying());
    // Reaching the end rewinds to the start, unlike stop, which keeps the position.
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
}

TEST_F(AudioTest, StoppingKeepsThePositionAndSeekingMovesTheEnd)
{
    auto player = AudioPlayer::create(recordFor(2.0));
    auto delegate = std::make_shared<FinishRecorder>();
    player->setDelegate(delegate);
    player->play();
    env.advanceBy(milliseconds(500));
    player->stop();
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    // Only 1.5 s were left to play, so five seconds would bring out an end that stop had failed to
    // cancel.
    env.advanceBy(vorlo::seconds(5));
    EXPECT_EQ(delegate->playerFinished, 0);
    player->play();
    // Seeking during playback has to reschedule the end: it is now due after 0.1 s instead of 1.5
    // s.
    player->setCurrentTime(1.9);
    env.advanceBy(milliseconds(100));
    EXPECT_EQ(delegate->playerFinished, 1);
    // A position past the end is clamped to the duration.
    player->setCurrentTime(99);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
}

TEST_F(AudioTest, APlayerIsMadeOnlyFromAWavFile)
{
    // The container tags are right but no usable format or data follows, so checking the tags
    // alone would not be enough to refuse it.
    writeBytes(env.root() / "bad.wav", bytesOf("RIFF....WAVEjunk"));
    MediaError error;
    EXPECT_EQ(AudioPlayer::create(env.root() / "bad.wav", &error), nullptr);
    EXPECT_EQ(error.code, MediaErrorCode::InvalidFormat);
    EXPECT_EQ(AudioPlayer::create(env.root() / "missing.wav"), nullptr);
    // A file written by sox is read like ours.
    bool ok = false;
    // Rate and channel count differ from our recordings, so the duration comes out as 1.5 s only
    // if it is computed from the file's own header.
    runCommand("sox -n -r 16000 -c 2 -b 16 " + quoted(env.root() / "sox.wav") + " synth 1.5 sine 300 2>&1", &ok);
    ASSERT_TRUE(ok);
    auto player = AudioPlayer::create(env.root() / "sox.wav");
    ASSERT_TRUE(player);
    EXPECT_DOUBLE_EQ(player->duration(), 1.5);
}

TEST_F(AudioTest, WavFilesCutShortAreReadAsFarAsTheyGo)
{
    auto path = recordFor(1.0, std::make_shared<ToneSource>(0.3));
    auto bytes = readBytes(path);
    // The header still announces 16000 data bytes but 1000 remain. At two bytes a sample the
    // reader returns 500 samples instead of failing.
    bytes.resize(44 + 1000);
    writeBytes(path, bytes);
    auto wav = WavFile::read(path);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), 500u);
}

TEST_F(AudioTest, TheSessionKeepsCategoryActivityAndRoute)
{
    auto& session = AudioSession::shared();
    // Drops the category and activity from SetUp to show the initial state.
    session.reset();
    EXPECT_EQ(session.category(), AudioSessionCategory::SoloAmbient);
    EXPECT_FALSE(session.isActive());
    EXPECT_FALSE(session.allowsRecording());
    session.setCategory(AudioSessionCategory::PlayAndRecord);
    // With PlayAndRecord the sound goes to the receiver until the override sends it to the
    // speaker.
    EXPECT_EQ(session.outputRoute(), AudioOutputRoute::Receiver);
    session.overrideOutputToSpeaker(true);
    EXPECT_EQ(session.outputRoute(), AudioOutputRoute::Speaker);
    session.setActive(true);
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(session.allowsRecording());
}

TEST_F(AudioTest, PermissionRequestsAnswerAtOnceWhenDeterminedAndLaterWhenAsked)
{
    MediaAuthorization::reset();
    auto& session = AudioSession::shared();
    // Empty means not answered yet, which a plain bool could not tell from a refusal. The
    // callbacks hold it by reference, so they must have run before the test returns.
    std::optional<bool> answer;
    MediaAuthorization::setAnswer(MediaAccess::Microphone, false);
    session.requestRecordPermission([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer); // the person is being asked
    EXPECT_EQ(session.recordPermission(), AuthorizationStatus::NotDetermined);
    env.runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(session.recordPermission(), AuthorizationStatus::Denied);
    // Cleared so that the second answer cannot be mistaken for the first one.
    answer.reset();
    session.requestRecordPermission([&](bool granted) { answer = granted; });
    EXPECT_EQ(answer, false); // determined: at once

    // No answer was set for these two, and an unscripted request is granted.
    for (auto access : { MediaAccess::Camera, MediaAccess::PhotoLibrary }) {
        std::optional<bool> granted;
        MediaAuthorization::requestAccess(access, [&](bool g) { granted = g; });
        env.runUntilIdle();
        EXPECT_EQ(granted, true);
        EXPECT_EQ(MediaAuthorization::status(access), AuthorizationStatus::Authorized);
    }
    MediaAuthorization::setStatus(MediaAccess::Camera, AuthorizationStatus::Restricted);
    std::optional<bool> restricted;
    MediaAuthorization::requestAccess(MediaAccess::Camera, [&](bool g) { restricted = g; });
    // Restricted counts as determined: the refusal arrives without running the loop.
    EXPECT_EQ(restricted, false);
}

// What an interruption of the session does: it pauses the recorders and players that run, each
// told once, and tells them its end; nothing starts while it lasts; one that has not started, or
// has gone, hears nothing.
TEST_F(AudioTest, InterruptionsPauseAndTellRecordersAndPlayers)
{
    // Both interfaces write to one list, so the tests see the order between recorder and player
    // events as well as their number.
    struct Heard : AudioRecorderDelegate, AudioPlayerDelegate {
        std::vector<std::string> events;
        void audioRecorderBeginInterruption(AudioRecorder&) override { events.push_back("recorder began"); }
        void audioRecorderEndInterruption(AudioRecorder&, bool resume) override { events.push_back(resume ? "recorder resume" : "recorder end"); }
        void audioPlayerBeginInterruption(AudioPlayer&) override { events.push_back("player began"); }
        void audioPlayerEndInterruption(AudioPlayer&, bool resume) override { events.push_back(resume ? "player resume" : "player end"); }
    };
    auto heard = std::make_shared<Heard>();
    auto played = recordFor(3.0);
    env.runUntilIdle();
    auto player = AudioPlayer::create(played);
    auto idle = AudioPlayer::create(played);
    ASSERT_TRUE(player && idle);
    player->setDelegate(heard);
    // The idle player shares the delegate, so a call made for it would appear as an extra entry in
    // the list.
    idle->setDelegate(heard);
    ASSERT_TRUE(player->play());
    auto recorder = AudioRecorder::create(env.root() / "second.wav", {});
    recorder->setDelegate(heard);
    ASSERT_TRUE(recorder->record());
    env.advanceBy(vorlo::seconds(1));

    auto& session = AudioSession::shared();
    session.beginInterruption();
    // A second begin during an interruption adds no events, and the single end below closes both.
    session.beginInterruption();
    env.runUntilIdle();
    EXPECT_EQ(heard->events, (std::vector<std::string> { "player began", "recorder began" }));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(session.isActive());
    EXPECT_FALSE(idle->play());
    EXPECT_FALSE(recorder->record());
    // Positions stay at 1.0 s, where the interruption found them.
    env.advanceBy(vorlo::seconds(5));
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 1.0);

    session.endInterruption(true);
    env.runUntilIdle();
    EXPECT_EQ(heard->events, (std::vector<std::string> { "player began", "recorder began", "player resume", "recorder resume" }));
    // Being told to resume does not restart anything: the player has to be started again, which
    // works without another setActive from the test.
    ASSERT_TRUE(player->play());

    // The recorder has gone; a second interruption reaches the player alone.
    recorder.reset();
    heard->events.clear();
    session.beginInterruption();
    // Begin and end both happen before the loop runs, and the player still hears both in order.
    // With resume false the end is reported as such.
    session.endInterruption(false);
    env.runUntilIdle();
    EXPECT_EQ(heard->events, (std::vector<std::string> { "player began", "player end" }));
}

// The voice post's recorder: the 60-second limit, a release before the first tick, a submit while
// the button is held, "重录一次", a release beside the button, leaving while recording, the end of an
// interruption, a refused microphone; and a submission whose signing answer lacks the name, whose
// upload fails, and the retry that sends the AMR file already made; a second "提交" while the first
// submission is out.
#include "tests/activities/ZoneFixture.h"

#include "activities/zone/PublishVoiceViewController.h"
#include "tests/support/VoiceSamples.h"

#include "widgets/popups/ActivityView.h"

#include "platform/ui/AlertView.h"

namespace vorlo::test {
namespace {

class ZoneVoicePostTest : public ZoneFixture {
protected:
    std::shared_ptr<PublishVoiceViewController> openVoice()
    {
        auto voice = std::make_shared<PublishVoiceViewController>();
        voice->setDelegate(opener);
        push(voice);
        voice->setSampleSource(std::make_shared<ToneSource>(0.5, 440));
        return voice;
    }
    // A finger holding the record button for `held` (its press and release as the button's events).
    void hold(PublishVoiceViewController& voice, Duration held, unsigned release = ControlEvent::TouchUpInside)
    {
        voice.recordBt->sendActions(ControlEvent::TouchDown);
        env.advanceBy(held);
        voice.recordBt->sendActions(release);
        env.runUntilIdle();
    }
    std::shared_ptr<PublishCount> opener { std::make_shared<PublishCount>() };
};

TEST_F(ZoneVoicePostTest, TheRecorderStopsAtSixtySecondsAndRefusesEmptyOrUnfinishedRecordings)
{
    auto voice = openVoice();
    // A release before the first tick recorded no second.
    hold(*voice, milliseconds(600));
    EXPECT_EQ(voice->valideTime(), 0);
    tap(*voice->rightBtn());
    EXPECT_EQ(env.toasts.back(), "提交的内容不能为空！");
    tap(*voice->recordAgainBt);
    EXPECT_FALSE(voice->wavFileLocalPath());

    // Submitting while the button is held.
    voice->recordBt->sendActions(ControlEvent::TouchDown);
    env.advanceBy(seconds(2));
    tap(*voice->rightBtn());
    EXPECT_EQ(env.toasts.back(), "录音未完成！");
    // Held on: the recording ends by itself at the limit.
    env.advanceBy(seconds(58));
    EXPECT_EQ(voice->timeLabel->text(), "00:60");
    EXPECT_EQ(env.toasts.back(), "录音最多一分钟");
    EXPECT_FALSE(voice->isRecording());
    EXPECT_FALSE(voice->recorder()->isRecording());
    EXPECT_FALSE(voice->recordAgainBt->isHidden());
    EXPECT_TRUE(voice->time2Label->isHidden());
    EXPECT_FALSE(voice->recordBt->isUserInteractionEnabled());
    // The finger lifted later changes nothing; the minute is in the file.
    env.advanceBy(seconds(5));
    voice->recordBt->sendActions(ControlEvent::TouchUpOutside);
    voice->recordBt->sendActions(ControlEvent::TouchUpInside);
    ASSERT_TRUE(voice->wavFileLocalPath());
    auto wav = WavFile::read(*voice->wavFileLocalPath());
    ASSERT_TRUE(wav);
    EXPECT_DOUBLE_EQ(wav->duration(), 60.0);
    EXPECT_TRUE(posts(kSign).empty());
    draw("zone-voice-minute");

    // "重录一次" drops the recording and shows the ready state.
    const auto recorded = *voice->wavFileLocalPath();
    tap(*voice->recordAgainBt);
    EXPECT_FALSE(std::filesystem::exists(recorded));
    EXPECT_EQ(voice->timeLabel->text(), "00:00");
    EXPECT_TRUE(voice->recordAgainBt->isHidden());
    EXPECT_FALSE(voice->time2Label->isHidden());
    EXPECT_TRUE(voice->recordBt->isUserInteractionEnabled());
}

TEST_F(ZoneVoicePostTest, ARecordingDroppedBesideTheButtonByLeavingOrByAnInterruptionLeavesNoFile)
{
    auto voice = openVoice();
    struct Case {
        const char* name;
        std::function<void()> drop;
    } cases[] = {
        { "released beside the button", [&] { voice->recordBt->sendActions(ControlEvent::TouchUpOutside); } },
        { "an interruption that ended", [&] {
             AudioSession::shared().beginInterruption();
             AudioSession::shared().endInterruption(true);
         } },
    };
    for (const auto& c : cases) {
        voice->recordBt->sendActions(ControlEvent::TouchDown);
        env.advanceBy(seconds(2));
        const auto file = voice->wavFileLocalPath();
        ASSERT_TRUE(file && std::filesystem::exists(*file)) << c.name;
        c.drop();
        env.runUntilIdle();
        EXPECT_FALSE(std::filesystem::exists(*file)) << c.name;
        EXPECT_FALSE(voice->wavFileLocalPath()) << c.name;
        EXPECT_FALSE(voice->isRecording()) << c.name;
        EXPECT_FALSE(voice->recorder()->isRecording()) << c.name;
        EXPECT_EQ(voice->timeLabel->text(), "00:00") << c.name;
        env.advanceBy(seconds(3));
        EXPECT_EQ(voice->timeLabel->text(), "00:00") << c.name;
    }
    // Leaving while recording.
    voice->recordBt->sendActions(ControlEvent::TouchDown);
    env.advanceBy(seconds(2));
    const auto file = *voice->wavFileLocalPath();
    auto recorder = voice->recorder();
    tap(*voice->backBtn());
    env.advanceBy(seconds(1));
    EXPECT_NE(navigation->topViewController(), voice);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ZoneVoicePostTest, ARefusedMicrophoneRecordsNothing)
{
    MediaAuthorization::setStatus(MediaAccess::Microphone, AuthorizationStatus::Denied);
    auto voice = openVoice();
    voice->recordBt->sendActions(ControlEvent::TouchDown);
    env.runUntilIdle();
    auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), PublishVoiceViewController::kMicrophoneRefused);
    EXPECT_EQ(alerts[0]->title(), "");
    alerts[0]->tapButtonAtIndex(0);
    env.advanceBy(seconds(3));
    voice->recordBt->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(voice->wavFileLocalPath());
    EXPECT_EQ(voice->timeLabel->text(), "00:00");
    EXPECT_TRUE(voice->recordAgainBt->isHidden());
    EXPECT_TRUE(Sandbox::contentsOfDirectory(Sandbox::documents() / "zoneVoice").empty());
}

TEST_F(ZoneVoicePostTest, ASubmissionEndsAtOnceWithoutItsAddressAndARetrySendsTheAmrMade)
{
    auto voice = openVoice();
    hold(*voice, seconds(2));
    // The signing answer names another object: over at once, not after the overlay's 200 s.
    server.answer("POST", kSign, ok({ { "/zone/other.amr", server.baseUrl() + "storage/zone/other.amr" } }));
    tap(*voice->rightBtn());
    ASSERT_TRUE(waitFor([&] { return toasted("上传失败"); }));
    EXPECT_FALSE(voice->progress->box() && voice->progress->superview() && !voice->progress->isHidden());
    EXPECT_TRUE(server.requestsTo("PUT", "storage/zone/other.amr").empty());
    ASSERT_TRUE(voice->wavFileLocalPath());
    const auto amr = *voice->wavFileLocalPath();
    EXPECT_EQ(amr.extension(), ".amr");
    const std::string made = fileText(amr);
    ASSERT_EQ(made.substr(0, 6), "#!AMR\n");
    EXPECT_EQ(made.size(), 6u + 100 * 32);

    // The retry signs the same AMR name; a refused upload says so from its "resultInfo".
    const std::string base = server.baseUrl();
    server.respond("POST", kSign, [base](const FakeSchoolServer::Request& request) {
        const Json body = request.json();
        const std::string name = json::text(body["keys"][0], "name");
        return Answer::envelope({ { "result", 0 }, { "resultInfo", { { name, base + "refuse" + name } } } });
    });
    server.answer("PUT", "refuse", Answer::text("no", "text/plain", 403));
    env.toasts.clear();
    tap(*voice->rightBtn());
    ASSERT_TRUE(waitFor([&] { return toasted("上传失败"); }));
    ASSERT_EQ(posts(kSign).size(), 2u);
    EXPECT_EQ(posts(kSign)[1].json()["keys"][0]["name"], posts(kSign)[0].json()["keys"][0]["name"]);
    EXPECT_TRUE(posts(kZoneSave).empty());
    EXPECT_EQ(fileText(amr), made);
    EXPECT_EQ(opener->published, 0);
    EXPECT_EQ(navigation->topViewController(), voice);
    // Recorded again instead of sent, nothing of it stays: neither the AMR file nor the recording.
    tap(*voice->recordAgainBt);
    EXPECT_TRUE(Sandbox::contentsOfDirectory(Sandbox::documents() / "zoneVoice").empty());
}

// "提交" after a stall long enough for the overlay to go by itself (200 s) sends nothing more: the
// submission under way is the one of that confirmation, and it still saves once.
TEST_F(ZoneVoicePostTest, ASecondSubmitWhileTheFirstIsOutSendsNothing)
{
    for (const bool voicePost : { true, false }) {
        SCOPED_TRACE(voicePost ? "voice" : "text");
        server.clearRequests();
        signEveryName();
        std::shared_ptr<PublishTextViewController> screen;
        const char* first = voicePost ? kSign : kZoneSave;
        FakeSchoolServer::Answer held = voicePost ? Answer::envelope({ { "result", 0 } }) : ok();
        held.stall = true;
        if (voicePost) {
            auto voice = openVoice();
            hold(*voice, seconds(2));
            screen = voice;
            const std::string base = server.baseUrl();
            server.respond("POST", kSign, [base](const FakeSchoolServer::Request& request) {
                const std::string name = json::text(request.json()["keys"][0], "name");
                auto answer = Answer::envelope({ { "result", 0 }, { "resultInfo", { { name, base + "storage" + name } } } });
                answer.stall = true;
                return answer;
            });
            server.answer("POST", kZoneSave, ok());
        } else {
            auto text = std::make_shared<PublishTextViewController>();
            text->setDelegate(opener);
            push(text);
            text->textPublish->tap();
            text->textPublish->insertText("今天去了公园");
            screen = text;
            server.answer("POST", kZoneSave, held);
        }
        const int published = opener->published;
        tap(*screen->rightBtn());
        ASSERT_TRUE(waitForPosts(first, 1));
        env.advanceBy(seconds(201));
        tap(*screen->rightBtn());
        tap(*screen->rightBtn());
        env.runUntilIdle();
        EXPECT_EQ(posts(first).size(), 1u);
        EXPECT_TRUE(screen->isSubmitting());
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return opener->published == published + 1; }));
        drain();
        EXPECT_EQ(posts(kSign).size(), voicePost ? 1u : 0u);
        EXPECT_EQ(posts(kZoneSave).size(), 1u);
        EXPECT_FALSE(screen->isSubmitting());
        EXPECT_NE(navigation->topViewController(), screen);
    }
}

}
}

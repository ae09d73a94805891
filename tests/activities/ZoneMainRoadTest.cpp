// The zone's main road for a parent: the feed in day sections, a voice post recorded by holding the
// button for three seconds over a 440 Hz tone, turned into AMR-NB that GStreamer's own decoder reads
// back as the tone, put into storage and saved; the feed reloads at "全部" and the new post plays
// from the kept recording without a download.
#include "tests/activities/ZoneFixture.h"

#include "activities/zone/PublishVoiceViewController.h"
#include "activities/zone/ZoneItemHeadCell.h"
#include "tests/support/VoiceSamples.h"

#include "core/media/AudioUtil.h"

#include "platform/media/AmrCodec.h"
#include "platform/ui/PopMenuView.h"

#include <mutex>

namespace vorlo::test {
namespace {

class ZoneMainRoadTest : public ZoneFixture { };

TEST_F(ZoneMainRoadTest, AParentRecordsAVoicePostAndPlaysItBack)
{
    auto feed = std::make_shared<std::pair<std::mutex, Json>>();
    feed->second = Json::array({ zonePost(11, 0, "2026-06-12 10:00:00"), zonePost(12, 1, "2026-06-11 09:00:00", { { "info_url", "pictures/photo1.jpg" } }),
        zonePost(13, 2, "2026-06-12 08:00:00", { { "info_url", "阳光实验幼儿园" } }) });
    server.respond("POST", kZoneList, [feed](const FakeSchoolServer::Request& request) {
        std::lock_guard guard(feed->first);
        const bool first = json::integerValue(request.json(), "currentPage") == 1;
        return zonePage(first ? feed->second : Json::array(), 5);
    });
    server.respond("POST", kZoneSave, [feed](const FakeSchoolServer::Request& request) {
        std::lock_guard guard(feed->first);
        feed->second.insert(feed->second.begin(),
            zonePost(14, 3, "2026-06-13 10:00:00", { { "info_url", json::text(request.json(), "infoUrl") }, { "content", "" } }));
        return ok();
    });
    auto zone = openZone();
    ASSERT_EQ(zone->zoneContentArr().size(), 3u);
    auto header = std::dynamic_pointer_cast<ZoneItemHeadCell>(zone->table()->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->btnDate->titleForState(ControlState::Normal), "    06月12日");
    EXPECT_EQ(zone->zoneContentArr()[2]["time"], "2026-06-12");
    EXPECT_EQ(zone->allRecord()->text(), "全部记录(5)");
    const Json list = posts(kZoneList)[0].json();
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list["queryType"], -1);
    EXPECT_EQ(list["currentPage"], 1);
    draw("zone-feed");

    // "语音" of the publish menu.
    tap(*zone->rightBtn());
    ASSERT_TRUE(zone->popMenu() && zone->popMenu()->isShowing());
    draw("zone-menu");
    tap(*zone->popMenu()->itemButtons()[4]);
    env.runUntilIdle();
    auto voice = std::dynamic_pointer_cast<PublishVoiceViewController>(navigation->topViewController());
    ASSERT_TRUE(voice);
    voice->setSampleSource(std::make_shared<ToneSource>(0.5, 440));
    // Held for three seconds: the press lasts from touch down to the release inside.
    voice->recordBt->sendActions(ControlEvent::TouchDown);
    env.advanceBy(seconds(3));
    EXPECT_EQ(voice->timeLabel->text(), "00:03");
    draw("zone-voice-recording");
    voice->recordBt->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(voice->recordAgainBt->isHidden());
    draw("zone-voice-recorded");
    tap(*voice->rightBtn());
    ASSERT_TRUE(waitForPosts(kZoneSave, 1));
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == zone && zone->zoneContentTempArr().size() == 4 && !zone->listPager().isLoading(); }));

    // The signing, the PUT and the save, in that order; the voice declared as "video/mpeg4".
    std::vector<std::string> order;
    for (const auto& request : server.requests())
        if (request.query.starts_with("ossUrl") || request.method == "PUT" || request.path.ends_with(kZoneSave))
            order.push_back(request.method + (request.method == "PUT" ? "" : " " + request.path.substr(request.path.rfind('/') + 1)));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "POST member.do");
    EXPECT_EQ(order[1], "PUT");
    EXPECT_EQ(order[2], "POST saveSpaceContent");
    const Json signing = posts(kSign)[0].json();
    const std::string object = json::text(signing["keys"][0], "name");
    EXPECT_TRUE(object.starts_with("/zone/zone") && object.ends_with(".amr")) << object;
    EXPECT_EQ(signing["keys"][0]["contentType"], "video/mpeg4");
    const Json saved = posts(kZoneSave)[0].json();
    EXPECT_EQ(saved["spaceType"], 3);
    EXPECT_EQ(saved["infoUrl"], object);
    EXPECT_EQ(saved["videoLogoUrl"], "");
    EXPECT_EQ(saved["content"], "");
    EXPECT_EQ(saved.size(), 8u);
    for (const auto& request : server.requests()) {
        if (request.method == "PUT") {
            EXPECT_EQ(request.headers.value("Content-Type"), "video/mpeg4");
        }
    }
    EXPECT_TRUE(toasted("提交成功"));

    // The AMR file as stored: 150 frames of 12.2 kbit/s, which the reference decoder reads as the tone.
    const auto stored = storage / object.substr(1);
    const std::string bytes = fileText(stored);
    ASSERT_EQ(bytes.substr(0, 6), "#!AMR\n");
    auto frames = AmrCodec::frames(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 150u);
    for (const auto& frame : *frames)
        ASSERT_TRUE(frame.size() == 32 && frame[0] == 0x3C);
    auto reference = referenceAmrDecode(stored, env.root() / "reference.wav");
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->size(), 24000u);
    EXPECT_GE(energyShareNear(*reference, 8000, 440), 0.9);
    // The uploaded AMR file went; the recording stays as the post's playable file.
    const auto voiceFolder = Sandbox::documents() / "zoneVoice";
    const std::string playName = AudioUtil::voicePlayName(AudioUtil::voiceDownloadName(object).value_or(""));
    EXPECT_TRUE(std::filesystem::exists(voiceFolder / playName)) << playName;
    for (const auto& name : Sandbox::contentsOfDirectory(voiceFolder))
        EXPECT_FALSE(name.ends_with(".amr")) << name;

    // The feed back at "全部", the new post first; it plays at once, with no download.
    EXPECT_EQ(zone->curContentType(), -1);
    EXPECT_EQ(zone->labelType()->text(), "全部");
    EXPECT_EQ(posts(kZoneList).back().json()["queryType"], -1);
    ASSERT_EQ(json::integerValue(shownPost(*zone, 0, 0), "id"), 14);
    auto cell = row(*zone, 0, 0);
    ASSERT_TRUE(cell && cell->style() == ZoneCellStyle::Voice);
    tap(*cell->locationControl);
    EXPECT_TRUE(zone->isAudioPlaying());
    EXPECT_TRUE(json::boolValue(shownPost(*zone, 0, 0), "isPlaying"));
    EXPECT_FALSE(json::boolValue(shownPost(*zone, 0, 0), "isLoading"));
    EXPECT_TRUE(gets(object).empty());
    draw("zone-feed-playing");
}

}
}

// Voice posts played in the feed: an AMR post is fetched once (the row loading meanwhile), turned
// into the WAV that GStreamer's own decoder makes of it, played with its progress each second and
// back to idle at its end; a tap on the playing post stops it, another post switches; a ".wav" post
// plays as downloaded; a partial download resumes with "Range"; a failed download and a path that
// names no file say "获取语音数据失败"; the playing mark follows its post by id; a post tapped
// again while loading downloads once; the voice stops when the feed is covered, and a file that
// comes meanwhile waits; a sound that no longer decodes is logged and its row goes idle; every path
// has a file of its own, a path differing only by a "/" and one in other letters than ASCII too.
#include "tests/activities/ZoneFixture.h"

#include "tests/support/VoiceSamples.h"

#include "core/media/AudioUtil.h"

#include "platform/media/AmrCodec.h"
#include "platform/media/WavFile.h"

namespace vorlo::test {
namespace {

constexpr const char* kAmrPath = "/storage/zone/zonevoice1.amr";
constexpr const char* kWavPath = "/storage/zone/zonevoice2.wav";

class ZonePlaybackTest : public ZoneFixture {
protected:
    ZonePlaybackTest()
    {
        const auto tone = [](double seconds) {
            ToneSource source(0.5, 440);
            std::vector<std::int16_t> samples(std::size_t(seconds * 8000));
            source.fill(samples, {});
            return samples;
        };
        std::filesystem::create_directories(storage / "zone");
        amr = AmrCodec::encode(tone(4.5));
        std::ofstream(storage / "zone/zonevoice1.amr", std::ios::binary).write(reinterpret_cast<const char*>(amr.data()), std::streamsize(amr.size()));
        WavFile::write(storage / "zone/zonevoice2.wav", {}, tone(4));
    }

    // Posts 21 (AMR), 22 (WAV) and 23 (text) on one day, 24 (AMR, missing in storage) the day before.
    void scriptFeed(Json extra = Json::array())
    {
        Json feed = Json::array({ zonePost(21, 3, "2026-06-12 10:00:00", { { "info_url", kAmrPath } }),
            zonePost(22, 3, "2026-06-12 09:00:00", { { "info_url", kWavPath } }), zonePost(23, 0, "2026-06-12 08:00:00"),
            zonePost(24, 3, "2026-06-11 08:00:00", { { "info_url", "/storage/zone/missing.amr" } }) });
        for (const auto& post : extra)
            feed.push_back(post);
        server.answer("POST", kZoneList, zonePage(feed, long(feed.size())));
    }
    void tapPlay(MyZoneViewController& zone, int section, int index) { tap(*row(zone, section, index)->locationControl); }
    const Json& post(MyZoneViewController& zone, int section, int index) { return shownPost(zone, section, index); }
    static bool idle(const Json& shown)
    {
        return !json::boolValue(shown, "isPlaying") && !json::boolValue(shown, "isLoading") && json::integerValue(shown, "playProgress") == 0;
    }
    // The files a voice post's path comes to: as downloaded, partly downloaded and as played.
    static std::string downloadName(const std::string& path)
    {
        const auto name = AudioUtil::voiceDownloadName(path);
        EXPECT_TRUE(name) << path;
        return name.value_or("unnamed");
    }
    static std::filesystem::path downloaded(const std::string& path) { return Sandbox::documents() / "zoneVoice" / downloadName(path); }
    static std::filesystem::path partial(const std::string& path) { return Sandbox::documents() / "zoneVoiceTemp" / downloadName(path); }
    static std::filesystem::path playable(const std::string& path)
    {
        return Sandbox::documents() / "zoneVoice" / AudioUtil::voicePlayName(downloadName(path));
    }

    std::vector<std::uint8_t> amr;
};

TEST_F(ZonePlaybackTest, AnAmrPostIsFetchedOnceDecodedAndPlayedWithItsProgress)
{
    scriptFeed();
    FakeSchoolServer::Answer held = FakeSchoolServer::Answer::text(std::string(amr.begin(), amr.end()), "audio/amr");
    held.stall = true;
    server.answer("GET", "storage/zone/zonevoice1.amr", held);
    auto zone = openZone();
    tapPlay(*zone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return gets("storage/zone/zonevoice1.amr").size() == 1; }));
    env.runUntilIdle();
    EXPECT_TRUE(json::boolValue(post(*zone, 0, 0), "isLoading"));
    auto cell = row(*zone, 0, 0);
    EXPECT_FALSE(cell->indicator->isHidden());
    EXPECT_TRUE(cell->videoIcon->isHidden());
    draw("zone-voice-loading");
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    EXPECT_EQ(post(*zone, 0, 0)["playProgress"], 1);
    EXPECT_TRUE(json::boolValue(post(*zone, 0, 0), "isPlaying"));

    // The download became our WAV, the AMR file went; it matches the reference decoder's samples.
    EXPECT_FALSE(std::filesystem::exists(downloaded(kAmrPath)));
    auto ours = WavFile::read(playable(kAmrPath));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->format, (PcmFormat { 8000, 1, 16 }));
    auto reference = referenceAmrDecode(storage / "zone/zonevoice1.amr", env.root() / "reference.wav");
    ASSERT_TRUE(reference);
    EXPECT_GE(bestCorrelation(ours->samples, *reference, 400), 0.99);

    // Progress once a second, 100 once at most a second is left; the tick after it shows idle while
    // the last half second sounds, and the end of the file ends playing.
    const long long expected[] = { 22, 44, 100 };
    for (long long percent : expected) {
        env.advanceBy(seconds(1));
        EXPECT_EQ(post(*zone, 0, 0)["playProgress"], percent);
        EXPECT_TRUE(json::boolValue(post(*zone, 0, 0), "isPlaying"));
    }
    EXPECT_NEAR(row(*zone, 0, 0)->progressView->progress(), 1.0, 1e-9);
    env.advanceBy(seconds(1));
    EXPECT_TRUE(idle(post(*zone, 0, 0)));
    EXPECT_TRUE(zone->isAudioPlaying());
    env.advanceBy(milliseconds(500));
    EXPECT_FALSE(zone->isAudioPlaying());
    EXPECT_FALSE(zone->audioIndexPath());
    EXPECT_TRUE(idle(post(*zone, 0, 0)));

    // A second play finds the WAV: no download, no loading mark.
    tapPlay(*zone, 0, 0);
    EXPECT_TRUE(zone->isAudioPlaying());
    EXPECT_EQ(gets("storage/zone/zonevoice1.amr").size(), 1u);
}

TEST_F(ZonePlaybackTest, ATapStopsThePlayingPostAndAnotherSwitchesAWavPlaysAsDownloaded)
{
    scriptFeed();
    auto zone = openZone();
    // The WAV post downloads and plays under its own name, unconverted.
    tapPlay(*zone, 0, 1);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    EXPECT_TRUE(std::filesystem::exists(playable(kWavPath)));
    EXPECT_EQ(fileText(playable(kWavPath)), fileText(storage / "zone/zonevoice2.wav"));
    EXPECT_DOUBLE_EQ(zone->player()->duration(), 4.0);
    // The playing post tapped: stopped, not started again.
    tapPlay(*zone, 0, 1);
    EXPECT_FALSE(zone->isAudioPlaying());
    EXPECT_TRUE(idle(post(*zone, 0, 1)));
    env.runUntilIdle();
    EXPECT_FALSE(zone->isAudioPlaying());

    // Another post while one plays: the first back to idle, the second playing.
    tapPlay(*zone, 0, 1);
    ASSERT_TRUE(zone->isAudioPlaying());
    tapPlay(*zone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying() && zone->audioIndexPath() == IndexPath::forRow(0, 0); }));
    EXPECT_TRUE(idle(post(*zone, 0, 1)));
    EXPECT_TRUE(json::boolValue(post(*zone, 0, 0), "isPlaying"));

    // An interruption (a call) ends playing as the end of the file does.
    AudioSession::shared().beginInterruption();
    env.runUntilIdle();
    EXPECT_FALSE(zone->isAudioPlaying());
    EXPECT_FALSE(zone->player());
    EXPECT_FALSE(zone->audioIndexPath());
    EXPECT_TRUE(idle(post(*zone, 0, 0)));
    AudioSession::shared().endInterruption(true);
    env.runUntilIdle();
    tapPlay(*zone, 0, 0);
    EXPECT_TRUE(zone->isAudioPlaying());
}

TEST_F(ZonePlaybackTest, APartialDownloadResumesWithRange)
{
    scriptFeed();
    constexpr std::size_t kept = 1000;
    std::filesystem::create_directories(Sandbox::documents() / "zoneVoiceTemp");
    std::ofstream(partial(kAmrPath), std::ios::binary)
        .write(reinterpret_cast<const char*>(amr.data()), std::streamsize(kept));
    const std::string rest(amr.begin() + kept, amr.end());
    const std::size_t total = amr.size();
    server.respond("GET", "storage/zone/zonevoice1.amr", [rest, total](const FakeSchoolServer::Request&) {
        auto answer = FakeSchoolServer::Answer::text(rest, "audio/amr", 206);
        answer.headers.set("Content-Range", "bytes " + std::to_string(kept) + "-" + std::to_string(total - 1) + "/" + std::to_string(total));
        return answer;
    });
    auto zone = openZone();
    tapPlay(*zone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    const auto requests = gets("storage/zone/zonevoice1.amr");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.value("Range"), "bytes=1000-");
    auto ours = WavFile::read(playable(kAmrPath));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->samples, *AmrCodec::decode(amr));
}

TEST_F(ZonePlaybackTest, FailedDownloadsAndPathsThatNameNoFileSayTheVoiceFailed)
{
    scriptFeed(Json::array({ zonePost(25, 3, "2026-06-10 08:00:00", { { "info_url", "/../" } }),
        zonePost(26, 3, "2026-06-10 07:00:00", { { "info_url", "/zone/./a.amr" } }), zonePost(27, 3, "2026-06-10 06:00:00", { { "info_url", "/zone/" } }),
        zonePost(28, 3, "2026-06-10 05:00:00", { { "info_url", "/zone/a\tb.amr" } }) }));
    auto zone = openZone();
    tapPlay(*zone, 1, 0);
    ASSERT_TRUE(waitFor([&] { return toasted(MyZoneViewController::kVoiceFailure); }));
    env.runUntilIdle();
    EXPECT_TRUE(idle(post(*zone, 1, 0)));
    EXPECT_EQ(zone->audioIndexPath(), IndexPath::forRow(0, 1));
    const std::size_t before = server.requests().size();
    for (int index = 0; index < 4; ++index) {
        env.toasts.clear();
        tapPlay(*zone, 2, index);
        EXPECT_EQ(env.toasts, std::vector<std::string> { MyZoneViewController::kVoiceFailure }) << index;
        EXPECT_TRUE(idle(post(*zone, 2, index))) << index;
    }
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_FALSE(zone->isAudioPlaying());
}

TEST_F(ZonePlaybackTest, EveryPathHasAFileOfItsOwnWhateverItsLetters)
{
    std::ofstream(storage / "zone/声音.amr", std::ios::binary).write(reinterpret_cast<const char*>(amr.data()), std::streamsize(amr.size()));
    scriptFeed(Json::array({ zonePost(25, 3, "2026-06-10 08:00:00", { { "info_url", "/storage/zonezonevoice1.amr" } }),
        zonePost(26, 3, "2026-06-10 07:00:00", { { "info_url", "/storage/zone/声音.amr" } }) }));
    auto zone = openZone();
    tapPlay(*zone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    tapPlay(*zone, 0, 0);
    ASSERT_FALSE(zone->isAudioPlaying());

    // A path that differs from the played one only by a "/" is asked for, not played from its file.
    tapPlay(*zone, 2, 0);
    ASSERT_TRUE(waitFor([&] { return toasted(MyZoneViewController::kVoiceFailure); }));
    EXPECT_EQ(gets("storage/zonezonevoice1.amr").size(), 1u);
    EXPECT_FALSE(zone->isAudioPlaying());

    // A file named in other letters than ASCII is fetched and played like any.
    tapPlay(*zone, 2, 1);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    EXPECT_EQ(zone->audioIndexPath(), IndexPath::forRow(1, 2));
    auto ours = WavFile::read(playable("/storage/zone/声音.amr"));
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->samples, *AmrCodec::decode(amr));
}

TEST_F(ZonePlaybackTest, ThePlayingMarkFollowsItsPostById)
{
    scriptFeed();
    server.answer("POST", kZoneDelete, ok());
    AppSeams::shared().showPopDialog = [](const AppSeams::ConfirmDialog& dialog) { dialog.rightAction(); };
    auto zone = openZone();
    tapPlay(*zone, 0, 1);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    // Deleting the post above moves the playing one up a row: the mark goes with it.
    tap(*row(*zone, 0, 0)->btnDel);
    ASSERT_TRUE(waitForPosts(kZoneDelete, 1));
    ASSERT_TRUE(waitFor([&] { return !zone->isDealThreadRunning(); }));
    EXPECT_EQ(zone->audioIndexPath(), IndexPath::forRow(0, 0));
    env.advanceBy(seconds(1));
    EXPECT_EQ(json::integerValue(post(*zone, 0, 0), "id"), 22);
    EXPECT_EQ(post(*zone, 0, 0)["playProgress"], 25);

    // A refresh whose first page no longer holds the playing post: no row is marked.
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(23, 0, "2026-06-12 08:00:00"),
        zonePost(22, 3, "2026-06-11 09:00:00", { { "info_url", kWavPath } }) }), 2));
    zone->table()->headerBeginRefreshing();
    ASSERT_TRUE(waitFor([&] { return zone->zoneContentTempArr().size() == 2 && !zone->listPager().isLoading(); }));
    env.advanceBy(seconds(1));
    EXPECT_EQ(zone->audioIndexPath(), IndexPath::forRow(0, 1));
    EXPECT_EQ(post(*zone, 1, 0)["playProgress"], 50);
    EXPECT_TRUE(idle(post(*zone, 0, 0)));
    server.answer("POST", kZoneList, zonePage(Json::array({ zonePost(23, 0, "2026-06-12 08:00:00") }), 1));
    zone->typeDidSelected(0, "文本");
    ASSERT_TRUE(waitFor([&] { return zone->zoneContentTempArr().size() == 1 && !zone->listPager().isLoading(); }));
    env.advanceBy(seconds(1));
    EXPECT_FALSE(zone->audioIndexPath());
    EXPECT_TRUE(idle(post(*zone, 0, 0)));
}

TEST_F(ZonePlaybackTest, ASecondTapOnAPostStillLoadingDownloadsNothingMore)
{
    scriptFeed();
    FakeSchoolServer::Answer held = FakeSchoolServer::Answer::text(std::string(amr.begin(), amr.end()), "audio/amr");
    held.stall = true;
    server.answer("GET", "storage/zone/zonevoice1.amr", held);
    auto zone = openZone();
    tapPlay(*zone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return gets("storage/zone/zonevoice1.amr").size() == 1; }));
    tapPlay(*zone, 0, 0);
    EXPECT_EQ(zone->downloadCount(), 1u);
    EXPECT_TRUE(json::boolValue(post(*zone, 0, 0), "isLoading"));
    // Another post and back again while the file is on its way: still the one download.
    tapPlay(*zone, 0, 1);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    tapPlay(*zone, 0, 1);
    tapPlay(*zone, 0, 0);
    EXPECT_EQ(zone->downloadCount(), 1u);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    EXPECT_EQ(zone->downloadCount(), 0u);
    EXPECT_EQ(gets("storage/zone/zonevoice1.amr").size(), 1u);
    EXPECT_EQ(zone->audioIndexPath(), IndexPath::forRow(0, 0));
    EXPECT_TRUE(WavFile::read(playable(kAmrPath)));
}

TEST_F(ZonePlaybackTest, TheVoiceStopsWhenTheFeedIsCoveredAndItsRowIsIdleOnReturn)
{
    scriptFeed();
    auto zone = openZone();
    tapPlay(*zone, 0, 1);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    env.advanceBy(seconds(1));
    // The voice publish screen from the menu: it records through the same audio session.
    tap(*zone->rightBtn());
    ASSERT_TRUE(zone->popMenu() && zone->popMenu()->isShowing());
    tap(*zone->popMenu()->itemButtons()[4]);
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != zone; }));
    EXPECT_FALSE(zone->isAudioPlaying());
    EXPECT_FALSE(zone->player());
    EXPECT_TRUE(idle(post(*zone, 0, 1)));
    auto voiceScreen = std::dynamic_pointer_cast<BaseViewController>(navigation->topViewController());
    ASSERT_TRUE(voiceScreen);
    env.advanceBy(seconds(2));
    tap(*voiceScreen->backBtn());
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == zone && zone->isVisible(); }));
    env.advanceBy(seconds(2));
    EXPECT_TRUE(idle(post(*zone, 0, 1)));
    // Played again, it starts from its beginning with its progress moving.
    tapPlay(*zone, 0, 1);
    EXPECT_TRUE(zone->isAudioPlaying());
    env.advanceBy(seconds(1));
    EXPECT_EQ(post(*zone, 0, 1)["playProgress"], 25);
}

TEST_F(ZonePlaybackTest, AFileThatLeftTheFeedWhileCoveredDoesNotPlayUnderTheCover)
{
    scriptFeed();
    FakeSchoolServer::Answer held = FakeSchoolServer::Answer::text(std::string(amr.begin(), amr.end()), "audio/amr");
    held.stall = true;
    server.answer("GET", "storage/zone/zonevoice1.amr", held);
    auto zone = openZone();
    tapPlay(*zone, 0, 0);
    ASSERT_TRUE(waitFor([&] { return gets("storage/zone/zonevoice1.amr").size() == 1; }));
    push(std::make_shared<ViewController>());
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return zone->downloadCount() == 0; }));
    env.runUntilIdle();
    EXPECT_FALSE(zone->isAudioPlaying());
    EXPECT_TRUE(idle(post(*zone, 0, 0)));
    EXPECT_TRUE(WavFile::read(playable(kAmrPath)));
}

TEST_F(ZonePlaybackTest, ASoundThatNoLongerDecodesIsLoggedAndItsRowGoesIdle)
{
    scriptFeed();
    auto zone = openZone();
    tapPlay(*zone, 0, 1);
    ASSERT_TRUE(waitFor([&] { return zone->isAudioPlaying(); }));
    std::ofstream(playable(kWavPath), std::ios::binary | std::ios::trunc) << "not a sound";
    env.advanceBy(seconds(5));
    EXPECT_TRUE(std::any_of(env.logLines.begin(), env.logLines.end(), [](const std::string& line) {
        return line.find("audioPlayerDecodeErrorDidOccur: the sound being played no longer decodes") != std::string::npos;
    }));
    EXPECT_FALSE(zone->isAudioPlaying());
    EXPECT_TRUE(idle(post(*zone, 0, 1)));
}

}
}

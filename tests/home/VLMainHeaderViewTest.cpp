// The home header: its banners from the answers and from the cache file, the ad strip by the number
// of ads, the carousel timer on the manual clock, the icon pictures, and what it does when it fails.
#include "tests/home/HomePageFixture.h"
#include "tests/support/ImageTools.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewTreeDump.h"
#include "tests/support/Drawings.h"

#include <array>
#include <cstdio>
#include <filesystem>

namespace vorlo::test {
namespace {

// Records the header's four kinds of call; loaded tells a test that the header has released the
// page.
struct Delegate : VLMainHeaderViewDelegate {
    void quikEnterItemClickAction(int index) override { icons.push_back(index); }
    void informationBannerItemClickAction(std::int64_t linkId, const std::string& logoUrl, int type) override
    {
        // Packed into one object, so a test can compare the whole call at once.
        infos.push_back({ { "linkId", linkId }, { "url", logoUrl }, { "type", type } });
    }
    void advBannerItemClickAction(const Json& ad) override { ads.push_back(ad); }
    void headerViewDidLoadSubview() override { ++loaded; }

    std::vector<int> icons;
    std::vector<Json> infos;
    std::vector<Json> ads;
    int loaded { 0 };
};

class VLMainHeaderViewTest : public HomePageFixture {
protected:
    // The delegate is set before the loop runs, so the load report cannot be missed.
    std::shared_ptr<VLMainHeaderView> makeHeader()
    {
        auto header = VLMainHeaderView::create({});
        header->setDelegate(m_headerDelegate);
        return header;
    }
    // Made, and run until `ready` holds for it (by default: its information list has come).
    std::shared_ptr<VLMainHeaderView> answeredHeader(std::function<bool(VLMainHeaderView&)> ready = {})
    {
        auto header = makeHeader();
        // The default suits tests whose information list has items. A test with a failing list
        // must pass its own condition, as this one would not come true.
        if (!ready)
            ready = [](VLMainHeaderView& made) { return made.inforBanner()->numberOfItems() > 0; };
        // Expected and not asserted, because the fatal form cannot be used in a function that
        // returns a value. After a timeout the header is still returned and the test's own checks
        // fail as well.
        EXPECT_TRUE(env.runUntil([&] { return ready(*header); }));
        return header;
    }
    // Returns the cell's view tree as text, in which a test looks for the name of a built-in
    // picture. Without a cell the text is empty, so such a search fails.
    std::string iconOf(VLMainHeaderView& header, int item)
    {
        auto cell = header.collectionTable()->cellForItemAtIndexPath({ 0, item });
        auto images = cell ? ViewTreeDump::dump(*cell) : std::string();
        return images;
    }

    std::shared_ptr<Delegate> m_headerDelegate = std::make_shared<Delegate>();
};

TEST_F(VLMainHeaderViewTest, TheFirstStartFillsFromTheAnswersAndTheNextFromTheCache)
{
    signIn(0, "ad");
    // The nulls sit at two depths, inside an entry and at the top of the answer, because both have
    // to be removed before the cache is written.
    Json infoList = envelope(infoItems(3));
    infoList["resultInfo"][1]["linkId"] = nullptr;   // a null the property list cannot hold
    infoList["extra"] = nullptr;
    scriptHeader(envelope(ads(2)), infoList);
    // A cache left from before would fill the banners at once and spoil the check that nothing
    // shows yet.
    ASSERT_FALSE(std::filesystem::exists(VLMainHeaderView::cachePath()));
    {
        // Lives in its own block, so the first header is gone before the next start is played.
        auto header = makeHeader();
        EXPECT_EQ(header->inforBanner()->numberOfItems(), 0) << "nothing to show before the answers";
        EXPECT_NE(iconOf(*header, 5).find("main-icon-6"), std::string::npos);
        // Waits for both, as the information list and the ads come from separate requests.
        ASSERT_TRUE(env.runUntil([&] { return header->inforBanner()->numberOfItems() == 3 && m_headerDelegate->loaded == 1; }));
        EXPECT_EQ(header->bannerTitleLabel()->text(), "资讯0");
        EXPECT_EQ(header->advBanner()->numberOfItems(), 2);
        EXPECT_TRUE(header->isTimerRunning());
        ViewRenderer::writePng(*header, test::drawingPath("homepage/header.png"), 2);
    }

    // The cache as another reader sees it: whole answers, the nulls left out.
    std::string read = runCommand("python3 -c \"import plistlib,json,sys; print(json.dumps(plistlib.load(open(sys.argv[1],'rb')), "
                                     "ensure_ascii=False, sort_keys=True))\" '" + VLMainHeaderView::cachePath().string() + "'");
    // Parsed without exceptions, so a failed command gives a value that is no object, and the
    // check below prints what was read.
    Json cache = Json::parse(read, nullptr, false);
    ASSERT_TRUE(cache.is_object()) << read;
    EXPECT_EQ(cache["bannerData"]["result"], 0);
    EXPECT_EQ(cache["bannerData"]["resultInfo"].size(), 3u);
    // The entry loses just the key that was null; the list keeps its three entries.
    EXPECT_FALSE(cache["bannerData"]["resultInfo"][1].contains("linkId"));
    EXPECT_FALSE(cache["bannerData"].contains("extra"));
    EXPECT_EQ(cache["advBannerData"]["resultInfo"][1]["linkId"], 41);

    // The next start shows the cached banners before any answer has come.
    m_server.answer("POST", "app/homePage/newInfoList", [] {
        // Held back and empty as well, so the three banners found below can come from nothing but
        // the cache.
        auto stalled = FakeSchoolServer::Answer::envelope(envelope(Json::array()));
        stalled.stall = true;
        return stalled;
    }());
    auto next = makeHeader();
    // Checked straight after making the header, without running the loop, so the cache must be
    // read while it is being made.
    EXPECT_EQ(next->inforBanner()->numberOfItems(), 3);
    EXPECT_EQ(next->bannerTitleLabel()->text(), "资讯0");
    EXPECT_EQ(next->advBanner()->numberOfItems(), 2);
    EXPECT_TRUE(next->isTimerRunning());
    m_server.releaseStalls();
}

TEST_F(VLMainHeaderViewTest, TheAdStripFollowsTheNumberOfAds)
{
    const double width = Screen::main().size().width;
    // The full height with the ad strip, which takes 0.22 of the width. For a width of 375 it is
    // floor(176.25 + 168) + 82.5 = 426.5, and without ads 344.
    const double full = std::floor(width * 0.47 + std::floor(width * 0.25 * 2 * 0.9)) + width * 0.22;
    struct Case {
        int ads;
        bool layerButton;
        bool indicatorHidden;
        bool stripTakesTouches;
        double heightLoss;
    };
    // One ad stands still under a button, with no page dots and no touches for the strip. Without
    // ads the dots are not hidden by themselves; the strip's height of 0 does the work.
    for (const Case& c : { Case { 0, false, false, true, width * 0.22 }, Case { 1, true, true, false, 0 }, Case { 2, false, false, true, 0 } }) {
        SCOPED_TRACE(c.ads);
        // Each case starts without a cache, or the ads of the case before would be shown first.
        std::filesystem::remove(VLMainHeaderView::cachePath());
        signIn(0, "ad");
        scriptHeader(envelope(ads(c.ads)), envelope(infoItems(2)));
        m_headerDelegate = std::make_shared<Delegate>();
        // Waits for the load report, because the default condition watches the information list
        // and says nothing about the ads.
        auto header = answeredHeader([this](VLMainHeaderView&) { return m_headerDelegate->loaded == 1; });
        EXPECT_EQ(header->advBannerLayerButton() != nullptr, c.layerButton);
        EXPECT_EQ(header->advBannerPageControl()->isHidden(), c.indicatorHidden);
        EXPECT_EQ(header->advBanner()->isUserInteractionEnabled(), c.stripTakesTouches);
        // One point of tolerance leaves room for rounding in the layout.
        EXPECT_NEAR(header->viewHeight(), full - c.heightLoss, 1);
        if (c.layerButton) {
            // Fires the button's own action; the first ad has link 40.
            header->advBannerLayerButton()->sendActions(ControlEvent::TouchUpInside);
            ASSERT_EQ(m_headerDelegate->ads.size(), 1u);
            EXPECT_EQ(m_headerDelegate->ads[0]["linkId"], 40);
        }
        if (c.ads == 0) {
            EXPECT_EQ(header->advBanner()->frame().height(), 0) << "the strip folds away";
        }
    }
}

TEST_F(VLMainHeaderViewTest, AFailingAdListStillReleasesThePageAndShowsThePlaceholder)
{
    signIn(0, "ad");
    // Both lists are refused, each with its own failInfo, so the toast shows which of them speaks.
    scriptHeader({ { "result", 1 }, { "failInfo", "x" } }, { { "result", 2 }, { "failInfo", "资讯暂不可用" } });
    auto header = answeredHeader([this](VLMainHeaderView&) { return m_headerDelegate->loaded == 1; });
    ASSERT_TRUE(header->advBannerBackImage());
    EXPECT_TRUE(header->advBannerBackImage()->superview());
    // Waited for separately, as the load report does not tell whether the information list has
    // been answered.
    ASSERT_TRUE(env.runUntil([&] { return header->bannerBackImage() && header->bannerBackImage()->superview(); }));
    EXPECT_EQ(env.toasts, std::vector<std::string>({ "资讯暂不可用" })) << "only the information list tells its failure";
}

TEST_F(VLMainHeaderViewTest, TheCarouselTurnsEveryThreeSecondsUntilADragStopsIt)
{
    signIn(0, "");
    scriptHeader(envelope(Json::array()), envelope(infoItems(3)));
    auto header = answeredHeader();
    auto banner = header->inforBanner();
    ASSERT_EQ(banner->numberOfItems(), 3);
    EXPECT_EQ(banner->currentItemIndex(), 0);
    // The manual clock makes the turn exact; title and page dots have to move with the banner.
    env.advanceBy(seconds(3));
    EXPECT_EQ(banner->currentItemIndex(), 1);
    EXPECT_EQ(header->bannerTitleLabel()->text(), "资讯1");
    EXPECT_EQ(header->bannerPageControl()->currentPage(), 1);
    // Two more turns, from 1 to 2 and on to 0.
    env.advanceBy(seconds(6));
    EXPECT_EQ(banner->currentItemIndex(), 0) << "it wraps round";

    // A drag 2 s into a turn: the old rhythm is gone, the next turn comes 3 s after the drag.
    env.advanceBy(seconds(2));
    // One screen width to the left is one item forwards.
    banner->dragBy({ -Screen::main().size().width, 0 });
    EXPECT_EQ(banner->currentItemIndex(), 1);
    // The old rhythm would have turned one second after the drag, so an unchanged item at two
    // seconds shows that the timer was started anew.
    env.advanceBy(seconds(2));
    EXPECT_EQ(banner->currentItemIndex(), 1);
    env.advanceBy(seconds(1));
    EXPECT_EQ(banner->currentItemIndex(), 2);

    banner->tapItem({ 0, 2 });
    ASSERT_EQ(m_headerDelegate->infos.size(), 1u);
    EXPECT_EQ(m_headerDelegate->infos[0], Json({ { "linkId", 902 }, { "url", "pictures/info2.jpg" }, { "type", 0 } }));
}

TEST_F(VLMainHeaderViewTest, IconPicturesComeByServerCodeAndTheBuiltInOnesStayForTheMissing)
{
    signIn(0, "");
    // Pictures for three codes only; the other items have to keep their built-in icons.
    Json icons = { { "album", "pictures/album.png" }, { "inout", "pictures/inout.png" }, { "notice", "pictures/notice.png" } };
    scriptHeader(envelope(Json::array()), envelope(infoItems(1)), envelope(icons));
    // Waits for the icons as well, as they come from a request of their own.
    auto header = answeredHeader([](VLMainHeaderView& made) {
        return made.inforBanner()->numberOfItems() > 0 && made.mainItemsArr()[0].contains("url");
    });
    const Json& items = header->mainItemsArr();
    EXPECT_EQ(items[0]["url"], "pictures/album.png");
    // Item 5 belongs to the course code; without a picture it gets no url key, not an empty one.
    EXPECT_FALSE(items[5].contains("url")) << "no course in the answer";
    EXPECT_NE(iconOf(*header, 5).find("main-icon-6"), std::string::npos);
    EXPECT_TRUE(header->bannerPageControl()->isHidden()) << "one information item";
    header->collectionTable()->tapItemAtIndexPath({ 0, 7 });
    EXPECT_EQ(m_headerDelegate->icons, std::vector<int>({ 7 }));

    // An answer without pictures: every item falls back to its built-in icon.
    answer("app/homePage/iconList", envelope(nullptr));
    header->updateData();
    // The old url stays until the new answer is in, so the wait looks for the empty text that
    // replaces it.
    ASSERT_TRUE(env.runUntil([&] { return !header->mainItemsArr().empty() && header->mainItemsArr()[0]["url"] == ""; }));
    EXPECT_NE(iconOf(*header, 0).find("main-icon-1"), std::string::npos);
}

TEST_F(VLMainHeaderViewTest, ADiscardedHeaderIsFreedAndItsTimerNoLongerRuns)
{
    signIn(0, "");
    scriptHeader(envelope(Json::array()), envelope(infoItems(3)));
    // Declared outside the block, so it can be asked after the last strong reference is gone.
    std::weak_ptr<VLMainHeaderView> weak;
    {
        auto holder = std::make_shared<View>();
        auto header = answeredHeader();
        holder->addSubview(header);
        ASSERT_TRUE(header->isTimerRunning());
        weak = header;
        // Taking the header off its parent must stop the timer at once, while the local pointer
        // still holds the header.
        header->removeFromSuperview();
        EXPECT_FALSE(header->isTimerRunning());
    }
    // Leaving the block drops the last reference a test holds, so neither the timer nor an
    // answered request may own the header.
    EXPECT_TRUE(weak.expired());
    env.advanceBy(seconds(30));   // no turn of the freed header's timer (the sanitizer would see it)
}

TEST_F(VLMainHeaderViewTest, ACacheThatCannotBeWrittenIsLogged)
{
    signIn(0, "");
    // A cache file from before has to go first, since a directory cannot be created where a file
    // stands.
    std::filesystem::remove(VLMainHeaderView::cachePath());
    // A directory with something in it now stands at the cache path, so no file can be written or
    // moved there.
    std::filesystem::create_directories(VLMainHeaderView::cachePath() / "blocked");
    scriptHeader(envelope(Json::array()), envelope(infoItems(2)));
    auto header = answeredHeader();
    ASSERT_TRUE(env.runUntil([&] { return header->inforBanner()->numberOfItems() == 2; }));
    bool logged = false;
    // Looks through the whole log, as other lines may come before or after this one.
    for (const auto& line : env.logLines)
        logged = logged || line.find("cannot write the banner cache") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(header->bannerTitleLabel()->text(), "资讯0") << "the answer shows all the same";
}

}
}

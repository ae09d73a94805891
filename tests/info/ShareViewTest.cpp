// The share panel: what it makes of titles, texts and logos per share type, what each platform is
// given, the share score after a share the client reports as done, and the panel presented through
// its registry entry over the screen that shares.
#include "tests/info/InfoFixture.h"

#include "info/share/ShareService.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"

namespace vorlo::test {
namespace {

// The tests work on the one panel that ShareView::instance() returns. Each sets the share data,
// usually shows the panel and taps a platform, then reads what the client recorded, so data from
// an earlier share is still around unless setShareData replaces it.
class ShareViewTest : public InfoFixture {
protected:
    ShareViewTest() { show(std::make_shared<ViewController>()); }

    // Taps the platform's button of the shown panel and waits for the client's answer.
    void tapPlatform(int tag)
    {
        // The panel must be shown first, or there is no button to tap. Tags count from 1, so a
        // platform's name is at tag - 1 in SnsValuesArray.
        auto panel = ShareView::instance();
        ASSERT_TRUE(fingerTap(*panel->platformButton(tag)));
        env.runUntilIdle();
    }
    // Repeats whole pieces, so `times` counts characters even where one takes several bytes.
    static std::string repeat(const std::string& piece, std::size_t times)
    {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    }
};

TEST_F(ShareViewTest, TitlesAndTextsAreCutAtTheirLimitsAndNeverInsideAPair)
{
    // One character, but two UTF-16 units, which is how the limits count.
    const std::string pair = "😀";
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> text;
        std::string wantTitle;
        std::string wantText;
    };
    // The limits are 25 units for the title and 35 for the text, and the dots come on top. In the
    // third case the title is 24 + 2 + 1 = 27 units; a cut at 25 would split the pair, so 24
    // remain. An empty title stays empty while a missing one becomes the product title; the text
    // falls back to the article's default in both cases.
    const std::vector<Case> cases {
        { "25 and 35 stay whole", repeat("题", 25), repeat("文", 35), repeat("题", 25), repeat("文", 35) },
        { "26 and 36 are cut", repeat("题", 26), repeat("文", 36), repeat("题", 25) + "……", repeat("文", 35) + "……" },
        { "a pair across the cut goes whole", repeat("题", 24) + pair + "尾", repeat("文", 34) + pair + "尾", repeat("题", 24) + "……",
            repeat("文", 34) + "……" },
        { "no title, no text", std::nullopt, std::nullopt, ShareView::productShareTitle(), "我分享了一篇有趣的文章，快来看看吧" },
        { "an empty text", std::string(""), std::string(""), "", "我分享了一篇有趣的文章，快来看看吧" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = ShareView::instance();
        panel->setShareData("http://s/1", c.title, c.text, std::nullopt, ShareContentType::article);
        EXPECT_EQ(panel->shareTitle(), c.wantTitle);
        EXPECT_EQ(panel->shareText(), c.wantText);
    }
    // Guards the "no title" case above, which would otherwise also pass if both sides were empty.
    EXPECT_FALSE(ShareView::productShareTitle().empty());
}

TEST_F(ShareViewTest, EachPlatformGetsTheTextTitleAndPictureOfItsType)
{
    Settings::reload();
    // Read from the user's data and not written out here, because relative logo paths are expected
    // with this prefix.
    const std::string base = UserInfo::sharedUserInfo()->imgBaseUrl;
    struct Case {
        const char* name;
        std::int64_t type;
        std::optional<std::string> title;
        std::optional<std::string> text;
        std::optional<std::string> logo;
        int tag;
        std::string wantText;
        std::string wantTitle;
        ShareImage wantImage;
    };
    const std::string product = ShareView::productShareTitle();
    // Tag 2 is the moments timeline, where the type decides the title: an activity puts a given
    // title into a sentence, a location repeats its text, an article keeps its own. The two Weibo
    // platforms, 5 and 6, get the address joined to the text with a comma. Without a logo the
    // local "shareLogo" is used, otherwise the address of the logo.
    const std::vector<Case> cases {
        { "location without text: text and moments title", 6, std::nullopt, std::nullopt, std::nullopt, 2, "我在这儿，快来看看吧",
            "我在这儿，快来看看吧", { "shareLogo", "" } },
        { "activity without title on moments", 0, std::nullopt, std::string("画"), std::nullopt, 2, "画",
            "我参加了一个有趣的活动，快来给我点赞吧!", { "shareLogo", "" } },
        { "activity with a title on moments", 0, std::string("我的家乡"), std::nullopt, std::string("w/1.jpg"), 2,
            "我参加了一个有趣的活动，快来为我点赞吧", "我参加了《我的家乡》，快来给我点赞吧!", { "", base + "w/1.jpg" } },
        { "photo on moments", 2, std::nullopt, std::nullopt, std::string("p/2.jpg"), 2, "我分享了一张有趣的照片，快来看看吧",
            "我分享了一张有趣的图片，快来给我点赞吧", { "", base + "p/2.jpg" } },
        { "article on moments keeps its title", 1, std::string("春游"), std::string("去公园"), std::nullopt, 2, "去公园", "春游",
            { "shareLogo", "" } },
        { "Sina Weibo: text, comma, address", 1, std::string("春游"), std::string("去公园"), std::nullopt, 5, "去公园,http://s/9", "春游",
            { "shareLogo", "" } },
        { "Tencent Weibo: text, comma, address", 3, std::nullopt, std::nullopt, std::nullopt, 6, "我分享了一段有趣的视频，快来看看吧,http://s/9",
            product, { "shareLogo", "" } },
        { "QQ friends as given", 4, std::string("歌"), std::nullopt, std::nullopt, 3, "我分享了一段有趣的语音，快来听听吧", "歌", { "shareLogo", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = ShareView::instance();
        panel->setShareData("http://s/9", c.title, c.text, c.logo, c.type);
        panel->show();
        // The record of shares grows over the cases, so each one checks that its tap added exactly
        // one.
        const std::size_t before = sharesMade().size();
        tapPlatform(c.tag);
        ASSERT_EQ(sharesMade().size(), before + 1);
        const auto shared = sharesMade().back();
        EXPECT_EQ(shared.platform, ShareView::SnsValuesArray[std::size_t(c.tag - 1)]);
        EXPECT_EQ(shared.text, c.wantText);
        EXPECT_EQ(shared.image.localName, c.wantImage.localName);
        EXPECT_EQ(shared.image.url, c.wantImage.url);
        // Address and title are kept with the client per platform, apart from the text and image
        // of the share. The timeline has its own title; for the other tags the QQ entry stands for
        // the title as given.
        auto item = ShareClient::shared().shareItem(c.tag == 2 ? SharePlatform::wechatTimeline : SharePlatform::qq);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->url, "http://s/9");
        EXPECT_EQ(item->title, c.wantTitle);
        panel->hide();
    }
}

TEST_F(ShareViewTest, ATextPostRightAfterAnotherShareGoesWithAnEmptyText)
{
    auto panel = ShareView::instance();
    panel->setShareData("http://s/1", std::string("a"), std::string("上一次的文字"), std::nullopt, ShareContentType::photo);
    panel->show();
    tapPlatform(1);
    // A text post is the type whose empty text has to stay empty. An article with an empty text
    // gets a default sentence instead, and neither that nor the text of the share before may turn
    // up here.
    panel->setShareData("http://s/2", std::nullopt, std::string(""), std::nullopt, ShareContentType::textPost);
    panel->show();
    tapPlatform(1);
    EXPECT_EQ(sharesMade().back().text, "");
}

TEST_F(ShareViewTest, OnlyAShareTheClientReportsAsDoneEarnsTheShareScore)
{
    auto panel = ShareView::instance();
    panel->setShareData("http://s/1", std::nullopt, std::nullopt, std::nullopt, ShareContentType::photo);
    panel->show();
    // Neither a cancelled nor a failed share may earn the score. The code holds for the next
    // share, so it is set again before each tap.
    for (int code : { ShareResponse::cancelled, 500 }) {
        ShareClient::shared().setNextResponseCode(code);
        tapPlatform(3);
    }
    env.runUntilIdle();
    // Checked after the loop is idle, so a score request wrongly sent by either share would have
    // been seen.
    EXPECT_EQ(countOf("POST", "static/addShareScore"), 0u);
    // No code is set this time, so the client answers with its usual success. The panel was shown
    // once and is still up for this third tap.
    tapPlatform(4);
    ASSERT_TRUE(waitForRequests("POST", "static/addShareScore", 1));
    env.runUntilIdle();
    auto user = UserInfo::sharedUserInfo();
    // The whole list of bodies is compared, so this also fails if the score is posted twice or
    // with a field too many.
    EXPECT_EQ(bodiesTo("static/addShareScore"), (std::vector<Json> { { { "imei", NoticeRequest::deviceDigest() }, { "account", user->account },
                                                     { "userId", user->userId }, { "userType", user->userType }, { "schoolId", user->schoolId },
                                                     { "classId", user->classId } } }));
}

TEST_F(ShareViewTest, ThroughItsRegistryEntryItLiesOverThePresentingScreenUntilABackgroundTap)
{
    auto browser = std::make_shared<ViewController>();
    navigation->pushViewController(browser, false);
    env.runUntilIdle();
    // Title and text are left null and empty on purpose: the panel must fill in the product title
    // and the default sentence for type 2, a photo.
    const Json values = { { "shareData", "http://share/p/105" }, { "shareTitle", nullptr }, { "shareText", "" }, { "shareLogoUrl", "p/105.jpg" },
        { "shareType", 2 } };
    // What an earlier share left with the client.
    ShareClient::shared().setShareItem(SharePlatform::qq, ShareItem { "http://share/old", "旧的" });
    // The second round presents the same panel again after it was dismissed, so anything left over
    // from the first closing would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto panel = AppSeams::shared().screens.make("ShareView", ScreenArgs(values));
        ASSERT_EQ(panel, ShareView::instance());
        // The client shares this screen's address and title, not an earlier share's.
        for (const char* platform : { SharePlatform::qq, SharePlatform::qzone, SharePlatform::wechatSession, SharePlatform::wechatTimeline }) {
            auto item = ShareClient::shared().shareItem(platform);
            ASSERT_TRUE(item) << platform;
            EXPECT_EQ(item->url, "http://share/p/105") << platform;
            EXPECT_EQ(item->title, ShareView::productShareTitle()) << platform;
        }
        browser->presentViewController(panel, true);
        // The presentation is animated; the clock is moved on before the panel's place and the
        // screen under it are checked.
        env.advanceBy(seconds(1));
        env.runUntilIdle();
        ASSERT_EQ(browser->presentedViewController(), panel);
        EXPECT_TRUE(browser->view()->window()) << "the browser shows beneath the panel";
        EXPECT_TRUE(panel->view()->window());
        EXPECT_EQ(ShareView::instance()->shareText(), "我分享了一张有趣的照片，快来看看吧");
        if (round == 0)
            draw("share-panel");
        // Between the card's buttons the panel stays; beside the card it goes.
        const Rect card = ShareView::instance()->card()->frame();
        // Five points above the card's lower edge, in the middle: on the card but not on a button.
        // The later tap at 5, 5 is in the corner of the window, outside the card.
        window->tapAt({ card.midX(), card.maxY() - 5 });
        env.runUntilIdle();
        EXPECT_EQ(browser->presentedViewController(), panel);
        window->tapAt({ 5, 5 });
        env.runUntilIdle();
        EXPECT_FALSE(browser->presentedViewController());
        // Being dismissed is not enough: the view must also have left the window's tree, or it
        // would still cover the screen beneath.
        EXPECT_FALSE(panel->view()->superview());
        EXPECT_TRUE(browser->view()->window());
    }
}

}
}

// The sample school answers every score-mall screen with its sample mall.
#include "tests/mall/home/MallScreenFixture.h"
#include "tests/support/SampleSchool.h"

#include "mall/product/GiftDetailViewController.h"
#include "mall/result/ExchangeRuleViewController.h"

#include "platform/ui/WebView.h"

using namespace vorlo;
using namespace vorlo::test;

namespace {

class SampleMallTest : public MallScreenFixture {
protected:
    SampleMallTest()
    {
        // The base constructor has already put in its recording doubles. They are reset here and
        // the mall's own screens registered, because the test needs a real product page from the
        // screen registry.
        EXPECT_TRUE(school.load(SampleSchool::defaultFolder()));
        school.install(server);
        AppSeams::reset();
        installMallFeature(AppSeams::shared());
        // Pictures are loaded from the fake server as well.
        UserInfo::sharedUserInfo()->imgBaseUrl = server.baseUrl();
    }
    SampleSchool school;
};

}

TEST_F(SampleMallTest, EveryMallScreenIsFilled)
{
    // Built directly and not through openMall, which would put its own lists over the sample ones.
    mall = std::make_shared<ScoreMallViewController>();
    show(mall);
    ASSERT_TRUE(waitFor([&] { return mall->activityProductArr().size() == 4 && mall->giftArr().size() == 5 && !mall->isListLoading(); }));
    // The drawing waits for the pictures, or it would show cells without them.
    ASSERT_TRUE(waitFor([&] { return ImageLoader::shared().pendingLoads() == 0; }));
    env.runUntilIdle();
    drawPng("sample_mall_activity.png");
    tap(*mall->btnExchangeArea());
    env.advanceBy(seconds(0.3));
    ASSERT_TRUE(waitFor([&] { return ImageLoader::shared().pendingLoads() == 0; }));
    env.runUntilIdle();
    drawPng("sample_mall_exchange.png");
    // The mall is about to be covered by other pages and its timer has no more use.
    mall->stopTimer();

    // Just the two ids are passed in, so the name and the banners awaited below can come from the
    // server's answer alone.
    auto detail = AppSeams::shared().screens.make("GiftDetailViewController", Json { { "giftInfo", { { "productId", 301 }, { "id", 311 } } }, { "giftType", 0 } });
    auto page = std::dynamic_pointer_cast<GiftDetailViewController>(detail);
    ASSERT_TRUE(page);
    show(page);
    ASSERT_TRUE(waitFor([&] { return json::text(page->giftInfoDic(), "name") == "益智玩具礼包" && page->giftBannerArr().size() == 3; }));
    EXPECT_FALSE(page->infoWeb()->loadedHTML().empty());
    ASSERT_TRUE(waitFor([&] { return ImageLoader::shared().pendingLoads() == 0; }));
    env.runUntilIdle();
    drawPng("sample_gift_detail.png");

    auto rules = std::make_shared<ExchangeRuleViewController>();
    show(rules);
    // The label is null until the rules have arrived.
    ASSERT_TRUE(waitFor([&] { return rules->ruleLabel() != nullptr; }));
    drawPng("sample_exchange_rule.png");
}

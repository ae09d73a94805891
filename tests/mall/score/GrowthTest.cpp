// The growth-rules page and the level-up popup.
#include "tests/mall/score/ScoreScreenFixture.h"

#include "mall/growth/GrowthSystemController.h"
#include "mall/growth/VLLevelUpView.h"

#include "widgets/popups/VLLoadingAnimationView.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/HtmlTextView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/WebView.h"
#include "tests/support/SampleSchool.h"

#include <cairo.h>

#include <cstdlib>

using namespace vorlo;
using namespace vorlo::test;

namespace {

// Exercises the growth-rules web page and the level-up popup through AppSeams, on the fixture's
// server, window and clock. The page test serves a folder, points an environment variable at it
// and rereads the settings before the controller is made, because the address has to be in place
// when the page loads. The popup tests trigger showLevelUpView and then find what appeared by
// scanning a host view's direct subviews with popups(). Timing is driven by advancing env and
// draining it, so the animation steps are checked to the millisecond without real waiting.
class GrowthTest : public ScoreScreenFixture {
protected:
    // The variable belongs to the whole process and would reach later tests. Removing it before
    // the reload matters: the other way round, Settings would pick up this test's server address
    // again.
    ~GrowthTest() override
    {
        ::unsetenv("VORLO_STATIC_WEB_HOST");
        Settings::reload();
    }
    // Looks at direct children only and keeps their order, so the last entry is the uppermost
    // popup.
    std::vector<std::shared_ptr<VLLevelUpView>> popups(const View& host) const
    {
        std::vector<std::shared_ptr<VLLevelUpView>> found;
        for (const auto& view : host.subviews())
            if (auto popup = std::dynamic_pointer_cast<VLLevelUpView>(view))
                found.push_back(popup);
        return found;
    }
};

}

TEST_F(GrowthTest, TheRulesPageLoadsFromTheStaticHostAtTheWebViewsWidthAndShowsItsText)
{
    server.serveFolder("site/vorlo_html/", SampleSchool::defaultFolder() / "static" / "vorlo_html");
    ::setenv("VORLO_STATIC_WEB_HOST", (server.baseUrl() + "site/").c_str(), 1);
    // Has to come after the variable is set and before the controller is made.
    Settings::reload();
    auto page = std::dynamic_pointer_cast<GrowthSystemController>(AppSeams::shared().screens.make("GrowthSystemController"));
    ASSERT_TRUE(page);
    show(page);
    EXPECT_EQ(page->titleLabel()->text(), "成长体系规则");
    auto web = page->webView();
    ASSERT_TRUE(web && web->request());
    EXPECT_EQ(web->request()->url(), server.baseUrl() + "site/vorlo_html/grow_value.html");
    // The loading animation does not wait for the page.
    EXPECT_TRUE(!page->loadingAnimationView() || page->loadingAnimationView()->isHidden() || !page->loadingAnimationView()->superview());
    EXPECT_FALSE(web->scrollView()->bounces());
    EXPECT_TRUE(web->scalesPageToFit());
    // The script is awaited as well as the end of loading, since back() below needs a list that is
    // not empty.
    ASSERT_TRUE(waitFor([&] { return !web->isLoading() && !web->evaluatedScripts().empty(); }));
    // The width is printed with six decimals, so 375 points must read 375.000000.
    EXPECT_EQ(web->evaluatedScripts().back(),
        "document.getElementsByName(\"viewport\")[0].content = \"width=375.000000, initial-scale=1.0, minimum-scale=1.0, "
        "maximum-scale=1.0, user-scalable=no\";");
    // The page's text shows in the window, from its first heading on, and scrolls.
    window->layoutIfNeeded();
    const std::string dump = ViewTreeDump::dump(*window);
    EXPECT_NE(dump.find("什么是成长值"), std::string::npos) << dump;
    EXPECT_NE(dump.find("每天首次登录：+5"), std::string::npos);
    const auto lines = web->pageView()->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "什么是成长值");
    EXPECT_GT(web->scrollView()->contentSize().height, web->frame().height());
    // At scale 1 one pixel is one point, so view coordinates can index the pixels directly.
    auto surface = ViewRenderer::render(*window, 1);
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // The surface covers the whole window, so the web view's top 60 points are converted to window
    // coordinates first.
    const Rect top = web->convertRect({ 0, 0, web->frame().width(), 60 }, window.get());
    int dark = 0;
    // Reads one colour byte of each four-byte pixel: a white pixel (255) is not counted, a text
    // pixel of, say, 51 is. The pixel check proves that the text is painted, which the tree dump
    // alone cannot.
    for (int y = int(top.y()); y < int(top.maxY()); ++y)
        for (int x = int(top.x()); x < int(top.maxX()); ++x)
            dark += data[y * stride + x * 4 + 1] < 128;
    EXPECT_GT(dark, 50);
}

TEST_F(GrowthTest, ALevelUpPushShowsThePopupWhichGrowsSettlesAndGoesWithItsBackdrop)
{
    show(std::make_shared<ViewController>());
    auto host = navigation->view();
    ASSERT_TRUE(AppSeams::shared().showLevelUpView);
    AppSeams::shared().showLevelUpView(5);
    auto shown = popups(*host);
    ASSERT_EQ(shown.size(), 1u);
    auto popup = shown[0];
    EXPECT_DOUBLE_EQ(popup->kPopWidth, 295);
    EXPECT_DOUBLE_EQ(popup->picture()->frame().size.width, 245);
    // 156.8 has no exact double, hence the tolerance. The popup adds 160 to the picture's height,
    // giving 316.8.
    EXPECT_NEAR(popup->picture()->frame().size.height, 156.8, 1e-9);
    EXPECT_NEAR(popup->kPopHeight, 156.8 + 160, 1e-9);
    EXPECT_EQ(popup->levelLabel()->text(), "LV5");
    EXPECT_EQ(popup->button()->currentTitle(), "好的");
    auto backdrop = popup->backImageView();
    ASSERT_TRUE(backdrop && backdrop->superview() == host);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), 0.45);
    // Later subviews lie on top, so the backdrop must come before its popup.
    EXPECT_LT(std::find(host->subviews().begin(), host->subviews().end(), backdrop), std::find(host->subviews().begin(), host->subviews().end(), popup));

    // Growing to 10 points beyond its size for 0.25 s, then settling, centred, in 0.2 s.
    const double w = host->bounds().size.width, h = host->bounds().size.height;
    // In a window 375 wide, the grown popup starts at (375 - 295) / 2 - 10 = 30 and ends at 345,
    // so it stays centred.
    const Rect grown { (w - 295) * 0.5 - 10, (h - popup->kPopHeight) * 0.5 - 10, 315, popup->kPopHeight + 20 };
    const Rect settled { (w - 295) * 0.5, (h - popup->kPopHeight) * 0.5, 295, popup->kPopHeight };
    EXPECT_EQ(popup->frame(), grown);
    // Stops one millisecond short of the 250 to prove that settling does not start early.
    env.advanceBy(milliseconds(249));
    env.runUntilIdle();
    EXPECT_EQ(popup->frame(), grown);
    env.advanceBy(milliseconds(1));
    env.runUntilIdle();
    // The frame holds its final value as soon as settling starts; the 200 ms that follow must not
    // change it.
    EXPECT_EQ(popup->frame(), settled);
    env.advanceBy(milliseconds(200));
    env.runUntilIdle();
    EXPECT_EQ(popup->frame(), settled);
    writeScorePng("level-up.png");

    tap(*popup->button());
    EXPECT_FALSE(popup->superview());
    EXPECT_FALSE(backdrop->superview());

    // Two pushes stack, each with its backdrop; a tap on the upper backdrop takes only the upper one.
    AppSeams::shared().showLevelUpView(6);
    AppSeams::shared().showLevelUpView(7);
    // 500 ms is more than the 450 of both steps, so both popups have settled before the taps.
    env.advanceBy(milliseconds(500));
    env.runUntilIdle();
    shown = popups(*host);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->levelLabel()->text(), "LV7");
    // In a window 375 wide a settled popup starts at x = 40, so x = 10 hits the backdrop.
    window->tapAt({ 10, 100 });
    shown = popups(*host);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->levelLabel()->text(), "LV6");
    window->tapAt({ 10, 100 });
    EXPECT_TRUE(popups(*host).empty());
}

TEST_F(GrowthTest, ThePopupShowsOverAPresentedScreen)
{
    show(std::make_shared<ViewController>());
    auto presented = std::make_shared<ViewController>();
    navigation->presentViewController(presented, false);
    env.runUntilIdle();
    EXPECT_EQ(VLLevelUpView::appRootViewController(), presented);
    AppSeams::shared().showLevelUpView(3);
    // The popup must sit in the presented screen's view; in the navigation's view it would be
    // covered.
    EXPECT_EQ(popups(*presented->view()).size(), 1u);
    EXPECT_TRUE(popups(*navigation->view()).empty());
    navigation->dismissViewController(false);
    env.runUntilIdle();
}

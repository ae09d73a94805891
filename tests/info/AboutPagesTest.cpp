// The about screen and its pages, the feature introduction and the agreement or rules page: what
// they show, their panel and closing line at each width, and the pages' files in their web views.
#include "tests/info/InfoFixture.h"

#include "info/about/AboutPages.h"

#include "core/FixWebViewString.h"
#include "core/requests/LoginDeviceFields.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <cstdlib>
#include <fstream>

namespace vorlo::test {
namespace {

// Every test here starts on a navigation stack with a blank root controller and a screen 375 x
// 667, the size the fixed frames below are worked out for.
class AboutPagesTest : public InfoFixture {
protected:
    AboutPagesTest() { show(std::make_shared<ViewController>()); }

    // Makes the screen by name as the app would, with the values as its arguments, and pushes it
    // without animation. The loop then runs dry, so what the screen does on loading is done before
    // the caller looks at it.
    template<class Screen> std::shared_ptr<Screen> open(const std::string& name, Json values = Json::object())
    {
        auto screen = std::dynamic_pointer_cast<Screen>(AppSeams::shared().screens.make(name, ScreenArgs(std::move(values))));
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
};

TEST_F(AboutPagesTest, TheAboutScreenShowsTheVersionAndOpensItsPages)
{
    auto about = open<AboutViewController>("AboutViewController");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->titleLabel()->text(), "关于Vorlo");
    EXPECT_EQ(about->versionLabel->text(), "版本号" + LoginDeviceFields::shortVersion());
    // Without this check an empty version would pass the line above, as both sides would be the
    // bare prefix.
    EXPECT_FALSE(LoginDeviceFields::shortVersion().empty());
    draw("about");
    ASSERT_TRUE(fingerTap(*about->aboutEntry));
    EXPECT_TRUE(top<AboutVorloViewController>());
    draw("about-page");
    // The about screen has to be on top again before its second entry can take a tap.
    navigation->popViewController(false);
    env.runUntilIdle();
    ASSERT_TRUE(fingerTap(*about->functionEntry));
    auto features = top<FunctionViewController>();
    ASSERT_TRUE(features);
    const auto file = AboutPageFile::read("func.html");
    ASSERT_TRUE(file);
    // This page shows the file after fixImgWidth; the agreement and the rules below are compared
    // with their raw file.
    EXPECT_EQ(features->webView->loadedHTML(), FixWebViewString::fixImgWidth(file->html));
    // The closing slash matters: relative links resolve against the last slash, so without it they
    // would lead to the folder above.
    EXPECT_EQ(features->webView->baseUrl(), "file://" + Bundle::resourceDirectory().string() + "/");
    EXPECT_EQ(features->webView->frame(), (Rect { 0, 10, 375, 647 }));
}

TEST_F(AboutPagesTest, TheAboutPanelAndItsClosingLineFollowTheScreen)
{
    struct Case {
        Size screen;
        double panel;
    };
    // The panel height goes by width alone: 320 gives 430 at both 568 and 480. The last case is
    // the short screen, where the panel pushes the line down.
    for (const Case& c : std::vector<Case> { { { 320, 568 }, 430 }, { { 375, 667 }, 370 }, { { 414, 736 }, 350 }, { { 320, 480 }, 430 } }) {
        SCOPED_TRACE(c.screen.width * 1000 + c.screen.height);
        // The size is set before the page is built, since the page takes its layout from the
        // screen.
        Screen::main().setSize(c.screen);
        auto page = std::make_shared<AboutVorloViewController>();
        page->view();
        const Rect panel = page->aboutVorloBackView->frame();
        EXPECT_EQ(panel.height(), c.panel);
        EXPECT_EQ(panel.width(), c.screen.width);
        const Rect line = page->companyLabel->frame();
        // A short panel leaves the line 74 above the foot; a tall one puts it 50 under the panel.
        const double foot = c.screen.height - line.height() - 74;
        // On 320 x 480 the foot is at most 406, while a panel of 430 from the top plus 50 gives
        // 480, so the line starts below the visible part and is reached by scrolling.
        EXPECT_EQ(line.minY(), std::max(panel.maxY() + 50, foot));
        EXPECT_EQ(page->scrollView->contentSize().height, line.maxY());
    }
    // The main screen is shared, so the size is put back. The loop uses only EXPECT, so a failed
    // case still gets here.
    Screen::main().setSize({ 375, 667 });
    EXPECT_NE(AboutVorloViewController::siteLine().find("（"), std::string::npos);
}

TEST_F(AboutPagesTest, TheAgreementAndTheRulesShowTheirFileAsTallAsItsDocument)
{
    struct Case {
        Json tag;
        const char* title;
        const char* heading;
        const char* file;
    };
    for (const Case& c : std::vector<Case> { { false, "服务协议", "Vorlo家园用户服务协议", "mdoc.html" }, { true, "Vorlo活动", "活动推荐规则", "activity_rule.html" } }) {
        SCOPED_TRACE(c.file);
        auto page = std::dynamic_pointer_cast<VorloProtocalViewController>(
            AppSeams::shared().screens.make("VorloProtocalViewController", ScreenArgs(Json { { "tag", c.tag } })));
        ASSERT_TRUE(page);
        // Asking for the view first creates the web view, and the responder must be in place
        // before the loop runs, because the page takes its height from this script.
        page->view();
        page->webView->setScriptResponder([](const std::string& script) { return script == "document.body.scrollHeight;" ? "1800" : ""; });
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        EXPECT_EQ(page->headTitle->text(), c.heading);
        EXPECT_EQ(page->webView->loadedHTML(), AboutPageFile::read(c.file)->html);
        EXPECT_EQ(page->webView->frame(), (Rect { 0, 90, 375, 1800 }));
        // The heading part takes 90 and the document 1800, so the content is 1890 high.
        EXPECT_EQ(page->scrollView->contentSize().height, 1890);
        if (c.tag == true)
            draw("rules");
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(AboutPagesTest, AMissingFileLeavesThePageBlank)
{
    // The folder exists but holds nothing, so the page's file is not found.
    const auto copy = env.root() / "resources";
    std::filesystem::create_directories(copy);
    ::setenv("VORLO_RESOURCES", copy.c_str(), 1);
    // The variable covers just the opening and is cleared before the first ASSERT, which could
    // otherwise return with it still set.
    auto page = open<VorloProtocalViewController>("VorloProtocalViewController", { { "tag", false } });
    ::unsetenv("VORLO_RESOURCES");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->webView->request());
    // With nothing loaded no document height is applied, and the web view stays at 517.
    EXPECT_EQ(page->webView->frame().height(), 667 - 150);
}

}
}

// The activity photo browser: its index text follows the page on screen, back closes the page
// shown, the description panel appears only with a description, a long press offers nothing, and
// the seam the homework screens call opens it.
#include "tests/activities/ActivityFixture.h"

#include "activities/works/ActivityPhotoBrowser.h"
#include "platform/media/CairoSurface.h"
#include "platform/media/Image.h"
#include "tests/albums/browser/PhotoBrowserTestSupport.h"

#include "widgets/text/EmojiTextLabel.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"

namespace vorlo::test {
namespace {

class ActivityPhotoBrowserTest : public ActivityFixture {
protected:
    ActivityPhotoBrowserTest() { show(std::make_shared<ViewController>()); }

    static std::vector<BrowserPhoto> photos(int count)
    {
        std::vector<BrowserPhoto> made;
        for (int i = 0; i < count; ++i) {
            BrowserPhoto photo;
            photo.image = Image::withSurface(makeSurface(750, 500), 1);
            made.push_back(photo);
        }
        return made;
    }
    std::shared_ptr<ActivityPhotoBrowser> open(int count, int index, const std::string& description = {})
    {
        auto browser = ActivityPhotoBrowser::create();
        browser->setCurrentPhotoIndex(index);
        browser->setPhotos(photos(count));
        browser->setIsShowBars(false);
        browser->setActivityDescription(description);
        browser->show();
        env.advanceBy(seconds(1));
        env.runUntilIdle();
        return browser;
    }
    bool presented() const { return navigation->presentedViewController() != nullptr; }
};

TEST_F(ActivityPhotoBrowserTest, TheIndexFollowsThePageAndBackClosesIt)
{
    auto browser = open(3, 2);
    ASSERT_TRUE(presented());
    EXPECT_EQ(browser->indexLabel()->text(), "3/3");
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_EQ(browser->descriptionPanel(), nullptr);
    EXPECT_EQ(browser->toolbar(), nullptr);
    draw("browser");
    swipeBrowserTo(*browser, 0);
    env.runUntilIdle();
    EXPECT_EQ(browser->indexLabel()->text(), "1/3");
    EXPECT_EQ(browser->currentIndex(), 0);

    // A long press offers no saving.
    for (const auto& recognizer : browser->view()->gestureRecognizers())
        if (auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(recognizer)) {
            press->press({ 100, 300 });
            env.advanceBy(seconds(2));
            press->release();
        }
    env.runUntilIdle();
    EXPECT_TRUE(!browser->savePhotoPop() || browser->savePhotoPop()->isHidden() || !browser->savePhotoPop()->superview());

    EXPECT_EQ(tap(*browser->backButton()), browser->backButton());
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    EXPECT_FALSE(presented());
}

TEST_F(ActivityPhotoBrowserTest, TheDescriptionPanelComesWithADescription)
{
    auto browser = open(1, 0, "我们的家乡[微笑]");
    EXPECT_EQ(browser->indexLabel()->text(), "1/1");
    ASSERT_TRUE(browser->descriptionPanel());
    const Rect panel = browser->descriptionPanel()->frame();
    EXPECT_DOUBLE_EQ(panel.maxY(), browser->view()->bounds().height());
    EXPECT_DOUBLE_EQ(panel.height(), browser->descriptionLabel()->frame().height());
    EXPECT_GT(panel.height(), 0);
    EXPECT_EQ(browser->descriptionLabel()->emojiAmount(), 1);
    draw("browser-description");
    // The rotate control turns the page shown; then back closes the single photo.
    EXPECT_EQ(tap(*browser->rotateControl()), browser->rotateControl());
    browser->backClick();
    env.advanceBy(seconds(2));
    env.runUntilIdle();
    EXPECT_FALSE(presented());
}

TEST_F(ActivityPhotoBrowserTest, TheSeamOpensIt)
{
    ASSERT_TRUE(AppSeams::shared().showActivityPhotoBrowser);
    AppSeams::shared().showActivityPhotoBrowser(photos(3), 1, false);
    env.advanceBy(seconds(1));
    env.runUntilIdle();
    auto browser = std::dynamic_pointer_cast<ActivityPhotoBrowser>(navigation->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->indexLabel()->text(), "2/3");
    browser->dismissViewController(false);
    env.runUntilIdle();
}

}
}

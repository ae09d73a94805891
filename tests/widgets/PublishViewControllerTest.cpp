/*
 * Drives the publish form as a user would: it taps editors and buttons, moves the caret and
 * answers the photo popup, then reads the form's public views and fields. Most tests push a
 * `SendingForm` into a fresh `FormEnvironment`, whose fake seams record the popups and keep a weak
 * delegate through which the test sends back a choice. The keyboard, emotion panel and image
 * loader are shared by the process, so a test that changes them depends on the environment or on
 * its own reset to clean up. Expected frames are computed from the screen size, with 44 points for
 * the navigation bar and 20 for the status bar.
 */
#include "widgets/forms/PublishViewController.h"
#include "widgets/text/EmotionWindow.h"

#include "tests/widgets/PublishFormTestSupport.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/media/Image.h"
#include "widgets/popups/ActivityView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlo;
using vorlo::test::FormEnvironment;
using vorlo::test::pictureName;

namespace {

// Counts the taps that reach `sendBtnClick` through the virtual call, after the base has done its
// own work.
class SendingForm : public PublishViewController {
public:
    void sendBtnClick() override
    {
        PublishViewController::sendBtnClick();
        ++sends;
    }
    int sends { 0 };
};

// The texts are set before the push, because the form fills its editors and hints from them when
// its view is built.
std::shared_ptr<SendingForm> pushedForm(FormEnvironment& env, const std::string& title = {}, const std::string& content = {})
{
    auto form = std::make_shared<SendingForm>();
    form->strTitle = "发布通知";
    form->txtTitle = title;
    form->txtContent = content;
    env.push(form);
    return form;
}

std::shared_ptr<Image> picture(double width, double height)
{
    // The fraction is cut off, as the test picture takes whole pixels.
    return vorlo::imgtest::testPicture(static_cast<int>(width), static_cast<int>(height));
}

}

TEST(PublishForm, BuildsItsBarAndFormForTheScreen)
{
    // Every size gets its own environment, so the screen is set before the form computes its
    // frames.
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        FormEnvironment env(size);
        auto form = pushedForm(env, "", "已有内容");
        EXPECT_EQ(form->titleLabel()->text(), "发布通知");
        // On a 375 point screen the button runs from 310 to 365, which leaves 10 points at the
        // right edge.
        EXPECT_EQ(form->rightBtn()->frame(), Rect(size.width - 65, 8, 55, 30));
        EXPECT_EQ(pictureName(form->rightBtn()->backgroundImageForState(ControlState::Normal)), "btn-send-bg");
        EXPECT_EQ(form->scrollView->frame(), Rect(0, 0, size.width, size.height - 44));
        EXPECT_EQ(form->scrollView->contentSize(), Size(size.width, form->btnAddPicture->frame().maxY() + 20));
        // While unused, the emotion bar is both hidden and parked just below the screen.
        EXPECT_EQ(form->emotionHead->frame(), Rect(0, size.height, size.width, size.height));
        EXPECT_TRUE(form->emotionHead->isHidden());
        EXPECT_EQ(form->emotionHead->superview(), form->view());
        EXPECT_EQ(form->textViewContent->text(), "已有内容");
        EXPECT_EQ(form->contentHint->text(), "") << "an initial text clears its hint";
        // The content editor is the current one before anything is tapped.
        EXPECT_EQ(form->curTextView, form->textViewContent);
        EXPECT_FALSE(form->isThreadRunning());
        form->rightBtn()->tap();
        EXPECT_EQ(form->sends, 1);
    }
}

// An empty form shows where to write: each editor on a box that stands out from the page, with its
// hint over it; an editor that starts with text has no hint.
TEST(PublishForm, AnEmptyFormShowsBoxesAndHintsWhereToWrite)
{
    FormEnvironment env;
    auto form = pushedForm(env, "", "已有内容");
    EXPECT_EQ(form->titleHint->text(), Bundle::localizedString("TEXTVIEW_HINT", ""));
    EXPECT_EQ(form->contentHint->text(), "");
    // The second push replaces the window and the navigation controller; the first form lives on
    // through the local pointer.
    auto empty = pushedForm(env);
    EXPECT_EQ(empty->contentHint->text(), Bundle::localizedString("TEXTVIEW_CONTENT_HINT", ""));
    // At scale 1 one point is one pixel, so frame coordinates can be used directly to pick pixels.
    auto page = Image::withSurface(ViewRenderer::render(*empty->view(), 1));
    ASSERT_TRUE(page);
    const Rgba white { 255, 255, 255, 255 };
    for (const auto& editor : { empty->textViewTitle, empty->textViewContent }) {
        // The editor sits inside other views, so its bounds are converted to the coordinates of
        // the rendered view.
        const Rect box = editor->convertRect(editor->bounds(), empty->view().get());
        SCOPED_TRACE(editor->tag());
        // The two samples are at the same height, 3 pixels inside and 3 pixels outside the box's
        // right edge, close to the bottom corner and away from the text.
        EXPECT_NE(page->pixelAt(static_cast<int>(box.maxX()) - 3, static_cast<int>(box.maxY()) - 3), white) << "the editor's box";
        EXPECT_EQ(page->pixelAt(static_cast<int>(box.maxX()) + 3, static_cast<int>(box.maxY()) - 3), white) << "the page beside it";
    }
}

TEST(PublishForm, BuildsItsViewAndLoadingBoxFramesBeforeAContainerPlacesIt)
{
    for (Size size : test::usualScreens()) {
        SCOPED_TRACE(size.width);
        FormEnvironment env(size);
        auto form = std::make_shared<SendingForm>();
        // Asking for the view builds it with no navigation controller around, so these are the
        // frames the form chooses itself.
        form->view();
        EXPECT_EQ(form->view()->frame(), Rect(0, 44, size.width, size.height - 44));
        // The loading box keeps the full screen height although the view is 44 points shorter, so
        // at 375 by 667 it is 667 high in a view of 623.
        EXPECT_EQ(form->activityView->frame(), Rect(0, 64, size.width, size.height));
    }
}

TEST(PublishForm, HintsFollowTheEditorsTextAndTypingHasNoLimit)
{
    FormEnvironment env;
    auto form = pushedForm(env);
    const std::string titleHint = Bundle::localizedString("TEXTVIEW_HINT", "");
    const std::string contentHint = Bundle::localizedString("TEXTVIEW_CONTENT_HINT", "");
    // If the text were missing, an absent hint and a shown one would both be empty and the steps
    // would prove nothing.
    ASSERT_FALSE(contentHint.empty());
    // The steps run in order on one form, and each starts from the text that the one before it
    // left in its editor.
    struct Step {
        std::shared_ptr<TextView> editor;
        std::function<void(TextView&)> edit;
        std::shared_ptr<Label> hint;
        std::string expectedHint;
    };
    const std::string longText(2000, 'x');
    std::vector<Step> steps {
        { form->textViewContent, [](TextView& t) { t.insertText("a"); }, form->contentHint, "" },
        { form->textViewContent, [](TextView& t) { t.deleteBackward(); }, form->contentHint, contentHint },
        { form->textViewContent, [&](TextView& t) { t.insertText(longText); }, form->contentHint, "" },
        { form->textViewTitle, [](TextView& t) { t.insertText("标题"); }, form->titleHint, "" },
        { form->textViewTitle, [](TextView& t) { t.deleteBackward(); t.deleteBackward(); }, form->titleHint, titleHint },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // The tap makes this the editor in use before its text changes.
        steps[i].editor->tap();
        steps[i].edit(*steps[i].editor);
        EXPECT_EQ(steps[i].hint->text(), steps[i].expectedHint);
    }
    EXPECT_EQ(form->textViewContent->text(), longText) << "the base sets no length limit";
}

TEST(PublishForm, EmotionsGoInAtTheRememberedCaretOrAtTheEnd)
{
    struct Case {
        std::string text;
        std::size_t caret;
        std::string expected;
    };
    // The caret counts characters, not bytes: in 你好 position 1 lies between the two characters,
    // though each takes three bytes in UTF-8.
    for (const Case& c : { Case { "ab", 0, "[微笑]ab" }, Case { "ab", 1, "a[微笑]b" }, Case { "ab", 2, "ab[微笑]" }, Case { "你好", 1, "你[微笑]好" },
             Case { "", 0, "[微笑]" } }) {
        SCOPED_TRACE(c.text + "@" + std::to_string(c.caret));
        FormEnvironment env;
        auto form = pushedForm(env, "", c.text);
        form->textViewContent->tap();
        form->textViewContent->setSelectedRange({ c.caret, 0 });
        form->textViewDidChangeSelection(*form->textViewContent);   // the caret moved by a finger
        EXPECT_EQ(form->cursorLocation, static_cast<std::int64_t>(c.caret));
        // Switching to the emotion keyboard takes the focus from the editor, so the place for the
        // insertion comes from `cursorLocation`.
        form->emotionSwitchBtn->tap();
        auto panel = EmotionWindow::sharedPanel();
        ASSERT_TRUE(panel && panel->delegate());
        // Stands for a tap on an emotion key: the panel reports the name to its delegate, which is
        // the form.
        panel->delegate()->selectEmotionName("[微笑]");
        EXPECT_EQ(form->textViewContent->text(), c.expected);
        EXPECT_EQ(form->contentHint->text(), "");
        EXPECT_EQ(form->cursorLocation, static_cast<std::int64_t>(c.caret)) << "insertion leaves the caret memory";
    }
}

TEST(PublishForm, TheDeleteKeyRunsTheKeyboardsRuleAndTheHintRule)
{
    FormEnvironment env;
    auto form = pushedForm(env, "", "a");
    form->textViewContent->tap();
    form->emotionSwitchBtn->tap();
    auto panel = EmotionWindow::sharedPanel();
    ASSERT_TRUE(panel && panel->delegate());
    // The text is a single letter, so one delete empties the editor and has to bring the hint
    // back.
    panel->delegate()->deleteEmotion();
    EXPECT_EQ(form->textViewContent->text(), "");
    EXPECT_EQ(form->contentHint->text(), Bundle::localizedString("TEXTVIEW_CONTENT_HINT", ""));
}

TEST(PublishForm, TheEmotionBarFollowsTheEditorAndTheKeyboards)
{
    for (Size size : { Size { 320, 480 }, Size { 414, 736 } }) {
        SCOPED_TRACE(size.width);
        FormEnvironment env(size);
        auto form = pushedForm(env);
        const double w = size.width;
        form->textViewContent->tap();
        // The bar is 40 points high and sits on top of the system keyboard, measured inside a view
        // that starts below the status and navigation bars. With a 216 point keyboard on a 480
        // point screen that is 480 - 216 - 20 - 44 - 40 = 160.
        const int barY = static_cast<int>(size.height - Keyboard::shared().height() - 20 - 44 - 40);
        EXPECT_EQ(form->changedTextViewHeight, barY);
        EXPECT_FALSE(form->emotionHead->isHidden());
        EXPECT_EQ(form->emotionHead->frame(), Rect(0, barY, w, 40));
        EXPECT_EQ(form->emotionSwitchBtn->tag(), 0);
        EXPECT_EQ(pictureName(form->emotionSwitchBtn->imageForState(ControlState::Normal)), "btn-emotion");

        form->emotionSwitchBtn->tap();
        // Tag 1 means that the emotion keyboard is up, and the button then shows the keyboard to
        // go back to; tag 0 is the reverse.
        EXPECT_EQ(form->emotionSwitchBtn->tag(), 1);
        EXPECT_EQ(pictureName(form->emotionSwitchBtn->imageForState(ControlState::Normal)), "btn-keyboard");
        EXPECT_FALSE(form->textViewContent->isFirstResponder());
        EXPECT_FALSE(form->emotionHead->isHidden());
        // The emotion keyboard takes 180 points, so the bar is at 196 on the 480 point screen and
        // at 452 on the 736 point one.
        EXPECT_EQ(form->emotionHead->frame(), Rect(0, size.height - 20 - 44 - 180 - 40, w, 40));
        ASSERT_TRUE(EmotionWindow::sharedPanel());
        EXPECT_EQ(EmotionWindow::sharedPanel()->superview(), form->view());

        form->emotionSwitchBtn->tap();
        EXPECT_EQ(form->emotionSwitchBtn->tag(), 0);
        EXPECT_TRUE(form->textViewContent->isFirstResponder());
        EXPECT_EQ(form->emotionHead->frame(), Rect(0, barY, w, 40)) << "back above the system keyboard";
        // The panel leaves its superview only when its slide has ended, so the test clock has to
        // move past it.
        env.advanceBy(milliseconds(400));
        EXPECT_EQ(EmotionWindow::sharedPanel()->superview(), nullptr) << "the emotion keyboard slid away";

        form->textViewTitle->tap();
        EXPECT_TRUE(form->emotionHead->isHidden()) << "editing the title hides the bar";
        EXPECT_EQ(form->emotionHead->frame(), Rect(0, size.height, w, size.height));

        form->textViewContent->tap();
        EXPECT_FALSE(form->emotionHead->isHidden());
        // Takes the recogniser added last to the scroll view, the one that ends editing on a tap
        // on the page.
        auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(form->scrollView->gestureRecognizers().back());
        ASSERT_TRUE(tap);
        tap->tap({ 5, 5 });
        EXPECT_TRUE(form->emotionHead->isHidden());
        EXPECT_FALSE(form->textViewContent->isFirstResponder());
        EXPECT_FALSE(Keyboard::shared().isVisible());
    }
}

TEST(PublishForm, APictureIsShownScaledWithItsDeleteButtonOnTheCorner)
{
    FormEnvironment env({ 320, 568 });
    auto form = pushedForm(env);
    form->btnAddPicture->tap();
    ASSERT_EQ(env.seams.photoPops.size(), 1u);
    EXPECT_EQ(env.seams.photoPops[0].maxSelection, 1);
    EXPECT_EQ(env.seams.photoPops[0].style, 0);
    // The locked delegate is kept, since it is used again below after the picture has been
    // deleted.
    auto delegate = env.seams.popDelegate.lock();
    ASSERT_TRUE(delegate);
    auto chosen = picture(600, 400);
    delegate->selectOk({ chosen });
    EXPECT_EQ(env.seams.popDismissals, 1);

    // The picture's top is 30 points below the top of the add button, cut to a whole number.
    const double t = std::trunc(form->btnAddPicture->frame().y() + 30);
    ASSERT_TRUE(form->selectImageView);
    const Rect shown = form->selectImageView->frame();
    EXPECT_DOUBLE_EQ(shown.x(), 30);
    EXPECT_DOUBLE_EQ(shown.y(), t);
    EXPECT_DOUBLE_EQ(shown.width(), 260);
    // The width is the screen's 320 less 30 on each side, and the height keeps the proportions:
    // 400 * 260 / 600 is about 173.33.
    EXPECT_NEAR(shown.height(), 173.33, 0.01);
    // The 40 point button is centred on the picture's top right corner: the picture ends at 30 +
    // 260 = 290, and 290 - 20 = 270.
    EXPECT_EQ(form->btnDeleteImage->frame(), Rect(270, t - 20, 40, 40));
    EXPECT_EQ(form->btnDeleteImage->superview(), form->scrollView);
    EXPECT_EQ(form->selectImageView->superview(), form->scrollView);
    EXPECT_TRUE(form->btnAddPicture->isHidden());
    // Two images are kept: the original as chosen for the upload, and one scaled to 260 points for
    // display.
    EXPECT_EQ(form->uploadImage, chosen);
    ASSERT_TRUE(form->selectImage);
    EXPECT_DOUBLE_EQ(form->selectImage->size().width, 260);
    EXPECT_NEAR(form->scrollView->contentSize().height, shown.height() + t + 100, 1e-9);
    EXPECT_TRUE(form->checkPublishContent());

    // A tap on the picture opens the popup again to replace it.
    auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(form->selectImageView->gestureRecognizers().front());
    ASSERT_TRUE(tap);
    tap->tap({ 10, 10 });
    EXPECT_EQ(env.seams.photoPops.size(), 2u);

    // Held here so that the checks after the deletion can tell whether the same view object comes
    // back.
    auto view = form->selectImageView;
    form->btnDeleteImage->tap();
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(form->btnDeleteImage->superview(), nullptr);
    EXPECT_FALSE(form->btnAddPicture->isHidden());
    EXPECT_EQ(form->selectImage, nullptr);
    EXPECT_EQ(form->uploadImage, nullptr);
    EXPECT_FALSE(form->checkPublishContent());

    delegate->selectOk({ picture(100, 300) });
    EXPECT_EQ(form->selectImageView, view) << "the picture view is reused";
    EXPECT_EQ(view->superview(), form->scrollView);
    EXPECT_TRUE(form->btnAddPicture->isHidden());
    // A narrow picture is enlarged to the same width: 300 * 260 / 100 is 780.
    EXPECT_DOUBLE_EQ(view->frame().height(), 780);
}

TEST(PublishForm, AnEmptyResultFromThePopupChangesNothing)
{
    FormEnvironment env;
    auto form = pushedForm(env);
    form->btnAddPicture->tap();
    auto delegate = env.seams.popDelegate.lock();
    ASSERT_TRUE(delegate);
    // An empty list and a list with a null image are different inputs, and both must close the
    // popup without touching the form.
    delegate->selectOk({});
    delegate->selectOk({ nullptr });
    EXPECT_EQ(env.seams.popDismissals, 2);
    EXPECT_EQ(form->selectImage, nullptr);
    EXPECT_FALSE(form->btnAddPicture->isHidden());
}

TEST(PublishForm, ThereIsSomethingToPublishWithContentOrAPicture)
{
    FormEnvironment env;
    auto form = pushedForm(env);
    struct Case {
        std::string title;
        std::string content;
        bool picture;
        bool expected;
    };
    // A title alone is not enough to publish, while content or a picture is enough without a
    // title.
    for (const Case& c : { Case { "", "", false, false }, Case { "只有标题", "", false, false }, Case { "", "内容", false, true },
             Case { "", "", true, true } }) {
        SCOPED_TRACE(c.title + "|" + c.content);
        // Each round sets all three fields directly, so nothing carries over from the case before.
        form->txtTitle = c.title;
        form->txtContent = c.content;
        form->selectImage = c.picture ? picture(10, 10) : nullptr;
        EXPECT_EQ(form->checkPublishContent(), c.expected);
    }
}

TEST(PublishForm, TheModifiedItemsPictureLoadsIntoTheForm)
{
    FormEnvironment env({ 320, 568 });
    auto form = std::make_shared<SendingForm>();
    env.push(form);
    form->showDetailImage();
    EXPECT_EQ(form->selectImageView, nullptr) << "no picture URL: nothing happens";

    form->selectImageUrl = "upload/notice/1.jpg";
    const std::string url = UserInfo::getImgUrl(form->selectImageUrl);
    // The picture is put where the loader keeps its disk copy of this URL, so the test needs no
    // server.
    auto cached = ImageLoader::shared().diskPath(url);
    std::filesystem::create_directories(cached.parent_path());
    vorlo::test::writeBytes(cached, picture(600, 400)->jpegData(0.9));
    form->showDetailImage();
    // The image arrives through the run loop, so the test waits for the field to be set, for at
    // most 5 seconds.
    env.runUntil([&] { return form->selectImage != nullptr; }, seconds(5));
    ASSERT_TRUE(form->selectImageView);
    EXPECT_DOUBLE_EQ(form->selectImageView->frame().width(), 260);
    EXPECT_TRUE(form->btnAddPicture->isHidden());
    ASSERT_TRUE(form->uploadImage);
    // The upload image keeps its 600 points, while the view shows it 260 wide.
    EXPECT_DOUBLE_EQ(form->uploadImage->size().width, 600);
    // The loader is shared, so what it holds from this test is dropped for the ones that follow.
    ImageLoader::shared().reset();
}

TEST(PublishForm, AScreenThatGoesLeavesNoObserverOrCallbackBehind)
{
    FormEnvironment env;
    std::weak_ptr<SendingForm> weak;
    {
        // This is the test's only strong pointer, and it ends with the block. After that, only a
        // reference left behind elsewhere could keep the form alive.
        auto form = std::make_shared<SendingForm>();
        weak = form;
        env.push(form);
        // These taps bring up the keyboard, the emotion panel and the photo popup in turn, so that
        // each has had the chance to hold on to the form.
        form->textViewContent->tap();
        form->emotionSwitchBtn->tap();
        form->btnAddPicture->tap();
        form->textViewContent->tap();
        env.navigation->popViewController(false);
        // Work still queued may hold the form, so it has to run before the check.
        env.runUntilIdle();
    }
    EXPECT_TRUE(weak.expired());
    // The keyboard and the popup's and emotion keyboard's callbacks find no screen and do nothing.
    Keyboard::shared().show();
    Keyboard::shared().hide();
    // The shared panel outlives the form, so its delegate must have become null.
    ASSERT_TRUE(EmotionWindow::sharedPanel());
    EXPECT_EQ(EmotionWindow::sharedPanel()->delegate(), nullptr);
    EXPECT_EQ(env.seams.popDelegate.lock(), nullptr);
}

TEST(PublishForm, TheLoadingBoxStopsWhenTheScreenGoes)
{
    FormEnvironment env;
    auto form = pushedForm(env);
    form->activityView->start("正在提交");
    EXPECT_NE(form->activityView->superview(), nullptr);
    env.navigation->popViewController(false);
    env.runUntilIdle();
    // The test still holds the form here, so the box is removed because the screen left, not
    // because the form was destroyed.
    EXPECT_EQ(form->activityView->superview(), nullptr);
}

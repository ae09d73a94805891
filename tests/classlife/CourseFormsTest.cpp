// The course publish and modify forms: their limits, one send per tap, the class they publish to,
// what a change keeps and sends, and closing past the class chooser.
#include "tests/classlife/CourseFixture.h"

#include "classlife/courses/VLModifyCourseViewController.h"
#include "classlife/courses/VLSubmitCourseViewController.h"

#include "account/school/ClassListViewController.h"
#include "widgets/cells/PhotoCell.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

namespace vorlo::test {
namespace {

// Fills in the publish and modify forms, sends them and checks what was cut, what reached the
// server and which screens are left. A form goes onto the stack with push and is sent by a finger
// on its right button. Without new pictures the send goes straight to courseAdd; with new ones it
// becomes a queued background task that uploads first. Where a test holds answers back, it has to
// release them before it goes on.
class CourseFormsTest : public CourseFixture {
protected:
    CourseFormsTest() { show(std::make_shared<ViewController>()); }

    // Returns the form in its own type, so the tests reach its fields without a cast.
    template<class Form>
    std::shared_ptr<Form> push(std::shared_ptr<Form> form)
    {
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        return form;
    }
    // A real tap in the window, so something lying over the button fails the test.
    void send(VLMediaFormViewController& form) { ASSERT_TRUE(tapOn(*form.rightBtn())); }
    // Writes a real JPEG under the test's own root, since an upload needs a file to read.
    // Different numbers give different files and asset addresses.
    std::shared_ptr<Asset> photo(int n)
    {
        auto path = env.root() / ("library" + std::to_string(n) + ".jpg");
        writeBytes(path, picture(200, 150)->jpegData(0.8));
        return std::make_shared<Asset>(path, "assets-library://photo/" + std::to_string(n), AssetType::Photo, 0);
    }
};

TEST_F(CourseFormsTest, TheLimitsCutAtThirtyAndFiveThousandWithoutSplittingAPair)
{
    auto form = push(VLSubmitCourseViewController::initWithTitle("", Json()));
    struct Case {
        const char* name;
        bool title;
        std::string text;
        std::size_t kept;
        bool toast;
    };
    // Behind 4999 letters it makes 5001 units. Cutting at 5000 would keep half of the pair, so the
    // whole pair goes and 4999 remain.
    const std::string pair = "\xF0\x9F\x98\x80"; // two UTF-16 units
    const std::vector<Case> cases {
        { "title of 30", true, std::string(30, 'a'), 30, false },
        { "title of 31", true, std::string(31, 'a'), 30, true },
        { "content of 5000", false, std::string(5000, 'b'), 5000, false },
        { "content of 5001", false, std::string(5001, 'b'), 5000, true },
        { "a pair at the cut", false, std::string(4999, 'b') + pair, 4999, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextView& view = c.title ? *form->textViewTitle : *form->textViewContent;
        // Emptied so that the check below tells whether this very case raised a toast.
        env.toasts.clear();
        view.setText(c.text);
        // The limit is applied in this handler, called by hand after the text was set.
        form->textViewDidChange(view);
        EXPECT_EQ(utf16Length(view.text()), c.kept);
        EXPECT_EQ(!env.toasts.empty(), c.toast);
        if (c.toast) {
            EXPECT_EQ(env.toasts.back(), c.title ? "课程标题最多输入30字" : "课程内容最多输入5000字");
        }
    }
    // A paste that brings the text to 5003 keeps 5000.
    form->textViewContent->setText(std::string(4990, 'c'));
    // This goes in as typed text, so the form has to notice the change and cut 4990 + 13 by
    // itself, without the handler being called from here.
    type(*form->textViewContent, std::string(13, 'd'));
    EXPECT_EQ(utf16Length(form->textViewContent->text()), 5000u);
    // An emotion at 5000 is cut back to 5000.
    form->curTextView = form->textViewContent;
    // The emotion goes into curTextView, so that has to point at the content box first.
    form->selectEmotionName("[微笑]");
    EXPECT_EQ(utf16Length(form->textViewContent->text()), 5000u);
    EXPECT_EQ(env.toasts.back(), "课程内容最多输入5000字");
}

// Opens the form at several screen sizes and measures the box, the block below it and the scroll
// offset once they have settled.
TEST_F(CourseFormsTest, ThePublishFormsContentBoxGrowsWithItsTextAndKeepsTheCaretInView)
{
    struct Case {
        const char* name;
        Size screen;
        int lines;
        bool caretAtStart;
        bool scrolls;
    };
    for (const Case& c : { Case { "one line at 414", { 414, 736 }, 1, false, false }, Case { "one line on the short screen", { 320, 480 }, 1, false, true },
             Case { "forty lines at 320", { 320, 568 }, 40, false, true }, Case { "forty lines, typing at the start", { 375, 667 }, 40, true, false },
             Case { "forty lines at 414", { 414, 736 }, 40, false, true } }) {
        SCOPED_TRACE(c.name);
        // The size has to be set before the screens are made, as they are laid out for it.
        Screen::main().setSize(c.screen);
        show(std::make_shared<ViewController>());
        auto form = push(VLSubmitCourseViewController::initWithTitle("", Json()));
        TextView& box = *form->textViewContent;
        ScrollView& scroll = *form->scrollView;
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += (i ? "\n" : "") + std::string("第") + std::to_string(i) + "行";
        type(box, text);
        if (c.caretAtStart) {
            // With the caret back at the start, one more letter makes the form place itself again,
            // this time at its top.
            box.setSelectedRange({ 0, 0 });
            type(box, "a");
        }
        // Lets a running scroll animation end before positions are measured.
        env.advanceBy(seconds(1));
        // The box never gets lower than 170 points; above that it is as high as its text.
        const double height = std::max(170.0, box.contentSize().height);
        EXPECT_DOUBLE_EQ(box.frame().height(), height);
        const Rect inScroll = box.convertRect(box.bounds(), &scroll);
        EXPECT_DOUBLE_EQ(form->bottowVIew->frame().y(), inScroll.maxY() + 50);
        if (height > 170) {
            // The 298 + 50 points below the block are the same that the caret check leaves free at
            // the bottom, so the end of the form can be scrolled clear of them.
            EXPECT_DOUBLE_EQ(scroll.contentSize().height, form->bottowVIew->frame().maxY() + 298 + 50);
        }
        // The caret ends above the keyboard and the emotion bar, or the form stays at its top.
        const double caretBottom = inScroll.y() + box.caretRect().maxY() - scroll.contentOffset().y;
        // At a height of 480 this leaves 480 - 64 - 298 - 50 = 68 points, too few even for the
        // first line, so the form scrolls; at 568 it leaves 156.
        if (c.scrolls) {
            EXPECT_DOUBLE_EQ(caretBottom, c.screen.height - 64 - 298 - 50);
        } else {
            EXPECT_EQ(scroll.contentOffset().y, 0);
        }
        // A photo reloads the grid, whose fixed frames keep the block below the grown box.
        form->selectComplete(std::vector<PickedPhoto> { photo(1) }, SelectPhotoPopDelegrate::resultLibrary);
        // Laying out the grid applies its frames, which must not move the block back up to where
        // it was before the box grew.
        form->photoList.lock()->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(form->bottowVIew->frame().y(), inScroll.maxY() + 50);
        // The finger reaches the box's last line.
        const Rect lastLine = box.convertRect(box.caretRect(), nullptr);
        // lastLine is taken from the caret, so it is the last line only when the caret stayed at
        // the end. The point 20 to the right of the caret lies beside the text, still inside the
        // box.
        if (c.lines > 1 && !c.caretAtStart) {
            auto hit = window->tapAt({ lastLine.midX() + 20, lastLine.midY() });
            EXPECT_EQ(hit.get(), &box);
        }
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(CourseFormsTest, TwoTapsSendOnceAndTheClassIsTheSessionsForNoneOrZero)
{
    // No class and 0 both stand for the session's class, 5; class 30 is sent as it is.
    for (const Json& classId : { Json(), Json(0), Json(30) }) {
        SCOPED_TRACE(classId.dump());
        // Requests of the earlier classes would otherwise be counted in this round.
        server.clearRequests();
        server.respond("POST", "app/garden/courseAdd", [](const FakeSchoolServer::Request&) {
            // A refusal that is held back: the form is still sending during the second tap, and
            // stays open afterwards to be looked at.
            Answer held = Answer::envelope({ { "result", 1 }, { "failInfo", "不行" } });
            held.stall = true;
            return held;
        });
        auto form = push(VLSubmitCourseViewController::initWithTitle("", classId));
        type(*form->textViewContent, "内容");
        send(*form);
        // The overlay now takes the finger; the button's own guard holds too.
        const Rect button = form->rightBtn()->convertRect(form->rightBtn()->bounds(), nullptr);
        EXPECT_NE(window->tapAt({ button.midX(), button.midY() }), form->rightBtn());
        // Fires the button directly, past the hit test that the overlay wins, so the form itself
        // has to ignore it.
        form->rightBtn()->sendActions(ControlEvent::TouchUpInside);
        ASSERT_TRUE(waitForRequests("POST", "app/garden/courseAdd", 1));
        // A second send would get its chance here, before the first is answered.
        env.runUntilIdle();
        server.releaseStalls();
        // The form counts as running until its answer is handled, so its end marks the moment to
        // check the toast and the screen.
        ASSERT_TRUE(waitFor([&] { return !form->isThreadRunning(); }));
        EXPECT_EQ(countOf("POST", "app/garden/courseAdd"), 1u);
        EXPECT_EQ(json::integerValue(bodiesTo("app/garden/courseAdd").back(), "classId"), classId == Json(30) ? 30 : 5);
        // Refused: the form stays with its text, its overlay down.
        EXPECT_EQ(top<VLSubmitCourseViewController>(), form);
        EXPECT_TRUE(toasted("不行"));
        navigation->popViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(CourseFormsTest, AChangeSendsItsKeptPicturesFirstOrItsKeptVideoDirectly)
{
    // One of three kept pictures removed and two new ones: a task with the kept two first.
    Json picturesCourse = course(7, { { "url", "a.jpg,,b.jpg,c.jpg" }, { "thumbnailUrl", "ta.jpg,,tb.jpg,tc.jpg" }, { "videoLogoUrl", "" } });
    auto form = push(VLModifyCourseViewController::initWithObj(picturesCourse, 7));
    // The empty entry between the commas is dropped from both lists, so a picture and its
    // thumbnail keep the same index.
    EXPECT_EQ(form->changePhotoArr, (std::vector<std::string> { "a.jpg", "b.jpg", "c.jpg" }));
    EXPECT_EQ(form->changeThumbnailUrlArr, (std::vector<std::string> { "ta.jpg", "tb.jpg", "tc.jpg" }));
    auto grid = form->photoList.lock();
    ASSERT_TRUE(grid);
    // Cell 1 is b.jpg, the middle one, so a and c must stay paired with ta and tc.
    auto cell = gridCell(*grid, 1);
    ASSERT_TRUE(cell);
    auto remove = cell->deleBtn.lock();
    ASSERT_TRUE(remove);
    ASSERT_TRUE(tapOn(*remove));
    form->selectComplete(std::vector<PickedPhoto> { photo(1), photo(2) }, SelectPhotoPopDelegrate::resultLibrary);
    // The new pictures' PUTs wait, so the task is read as it was queued.
    scriptStorage([](int) { return heldPut(); });
    // The form closes while the uploads are still held, so it waits for the task to be queued and
    // not for it to finish.
    send(*form);
    ASSERT_TRUE(waitFor([&] { return top<VLModifyCourseViewController>() != form; }));
    auto tasks = queued();
    ASSERT_FALSE(tasks.empty());
    auto task = tasks.back();
    EXPECT_EQ(task->courseId, 7);
    std::vector<std::string> kept;
    std::size_t fresh = 0;
    for (const auto& item : task->contentArr) {
        if (item->dataType == VLBackgroundTaskData::Picture && item->uploadSuccess)
            kept.push_back(item->content + "|" + item->thumbnailOssUrl);
        else if (item->dataType == VLBackgroundTaskData::Picture)
            fresh += kept.size() == 2 ? 1 : 100;
    }
    EXPECT_EQ(kept, (std::vector<std::string> { "a.jpg|ta.jpg", "c.jpg|tc.jpg" }));
    EXPECT_EQ(fresh, 2u);
    // Removed before the stalls are released, so the uploads have no task left to finish and the
    // courseAdd requests below belong to the video course alone.
    VLBackgroundTaskManager::sharedInstance()->removeAllTasks();
    scriptStorage();
    server.releaseStalls();

    // A kept video goes directly with its cover and path; all media removed sends no media keys.
    Json videoCourse = course(8, { { "photoType", 1 }, { "url", "v/8.mp4" }, { "videoLogoUrl", "v/8.jpg" } });
    form = push(VLModifyCourseViewController::initWithObj(videoCourse, 8));
    send(*form);
    ASSERT_TRUE(waitForRequests("POST", "app/garden/courseAdd", 1));
    auto body = bodiesTo("app/garden/courseAdd").back();
    EXPECT_EQ(body["photoType"], 1);
    EXPECT_EQ(body["videoLogoUrl"], "v/8.jpg");
    EXPECT_EQ(body["url"], "v/8.mp4");
    EXPECT_EQ(body["courseId"], 8);
    // The class may be left out; if it is sent, it has to be the session's 5.
    EXPECT_FALSE(body.contains("classId") && json::integerValue(body, "classId") != 5);
    ASSERT_TRUE(waitFor([&] { return top<VLModifyCourseViewController>() != form; }));

    form = push(VLModifyCourseViewController::initWithObj(videoCourse, 8));
    // Removing the video has to leave the media keys out of the body altogether, not send them
    // empty.
    form->deleteViedo();
    send(*form);
    // Two, as the send with the kept video was the first.
    ASSERT_TRUE(waitForRequests("POST", "app/garden/courseAdd", 2));
    body = bodiesTo("app/garden/courseAdd").back();
    for (const char* key : { "photoType", "videoLogoUrl", "url", "thumbnailUrl" })
        EXPECT_FALSE(body.contains(key)) << key;
    EXPECT_EQ(body["title"], "课程8");
}

TEST_F(CourseFormsTest, ADirectPublishReturnsPastTheClassChooserOnly)
{
    struct Case {
        const char* name;
        bool flag;
        bool chooserBelow;
        Json classId;
        // The number of screens left on the stack. Before the send there are three: the root, the
        // screen below the form and the form; 2 means that the form alone closed, 1 that the
        // chooser went with it.
        std::size_t left;
    };
    // The chooser is passed only when three things meet: the flag is set, a chooser lies below,
    // and the class is not the session's own. The other cases each lack one of them.
    for (const Case& c : { Case { "score tasks through the chooser", true, true, 30, 1 }, Case { "score tasks for the own class", true, true, 5, 2 },
             Case { "a flag left set, opened from a list", true, false, 30, 2 }, Case { "no flag", false, true, 30, 2 } }) {
        SCOPED_TRACE(c.name);
        show(std::make_shared<ViewController>());
        if (c.chooserBelow)
            navigation->pushViewController(ClassListViewController::initWithType(9), false);
        else
            navigation->pushViewController(std::make_shared<ViewController>(), false);
        // The flag belongs to the whole app, so it is set anew for each case.
        AppDelegate::shared()->flags().isPopNewViewController = c.flag;
        auto form = push(VLSubmitCourseViewController::initWithTitle("", c.classId));
        type(*form->textViewContent, "内容");
        send(*form);
        ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == c.left; }));
        // One more second, so a late second pop would show in the count.
        env.advanceBy(seconds(1));
        EXPECT_EQ(navigation->viewControllers().size(), c.left);
        // The publish takes the flag down even where it had no effect, so it cannot reach a later
        // form.
        EXPECT_FALSE(AppDelegate::shared()->flags().isPopNewViewController);
    }
}

}
}

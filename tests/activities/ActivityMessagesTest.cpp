// The activity messages: both pages load at opening, comments are answered from the reply bar (its
// growth, its places on the keyboard and the emotion panel, the 140 limit), a praise row only opens
// its work, and the pages' paging and empty state.
#include "tests/activities/ActivityFixture.h"
#include "tests/widgets/PublishFormTestSupport.h"

#include "activities/messages/ActivityMessageView.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/page/ActivityMessageCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"

#include "widgets/cells/ListEmptyView.h"
#include "widgets/text/InputTextView.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace vorlo::test {
namespace {


// Work and user ids are derived from `id`, so a request shows which record it came from:
// `message(2)` has work 8802 and user 4002, `message(7)` work 8807 and user 4007.
Json message(long long id, Json extra = Json::object())
{
    Json record = { { "id", id }, { "product_id", 8800 + id }, { "user_id", 4000 + id }, { "user_type", 0 }, { "replyNickName", "豆豆妈妈" },
        { "replyLogoUrl", "logo/1.jpg" }, { "level", 2 }, { "create_time", "05-19 18:20" }, { "content", "画得真好" }, { "activityType", 0 },
        { "productUrl", "w/1.jpg" }, { "productNickName", "小红妈妈" }, { "activityProductDes", "我们的家乡" } };
    for (const auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

Answer page(Json records) { return ok(std::move(records)); }

// Scripts a default answer for each request the screens here are expected to send. This
// constructor runs after the fixture's, which clears the scripts, so the answers survive. A test
// that needs others scripts the same path again, before `open` if the first load is to see it.
class ActivityMessagesTest : public ActivityFixture {
protected:
    ActivityMessagesTest()
    {
        show(std::make_shared<ViewController>());
        server.answer("POST", kReplies, page(Json::array({ message(1), message(2, { { "replyNickName", "乐乐爸爸" } }) })));
        server.answer("POST", kPraises, page(Json::array({ message(7) })));
        // 8807 is the work of `message(7)`, the only praise record.
        server.answer("POST", kDetail, ok(sampleWork(8807)));
        server.answer("POST", kComments, ok({ { "replyCount", 0 }, { "replyArray", Json::array() } }));
    }

    // Opened through the registry, as the activity page opens it.
    std::shared_ptr<ActivityMessageViewController> open()
    {
        auto screen = std::dynamic_pointer_cast<ActivityMessageViewController>(AppSeams::shared().screens.make("ActivityMessageViewController"));
        EXPECT_TRUE(screen);
        push(screen);
        // Both pages load at once, so both pagers are awaited; with one alone, the other page's
        // request or rows could still be missing.
        EXPECT_TRUE(waitFor([&] { return !screen->replyView()->listPager().isLoading() && !screen->praiseView()->listPager().isLoading(); }));
        env.runUntilIdle();
        return screen;
    }
    std::shared_ptr<ActivityMessageCell> rowOf(ActivityMessageView& list, int index)
    {
        // Scrolled to the top of the list first, so that the row has a cell and a tap on it lands
        // inside the window. Null if there is no such cell, which the tests check before using it.
        list.scrollToRowAtIndexPath(IndexPath::forRow(index, 0), TableViewScrollPosition::Top, false);
        env.runUntilIdle();
        return std::dynamic_pointer_cast<ActivityMessageCell>(list.cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    void type(ActivityMessageViewController& screen, const std::string& text)
    {
        // Inserts at the caret as a user's typing does, so the screen's length limit applies.
        // `setText` is different: tests that use it report the change themselves through
        // `textViewDidChange`. The field is tapped only if it isn't being edited yet.
        auto textView = screen.inputTextView()->textView();
        if (!textView->isEditing())
            textView->tap();
        textView->insertText(text);
        env.runUntilIdle();
    }
    // A real tap through the window, so the bar has to be up: at rest it lies below the visible
    // part and the button can't be hit.
    void send(ActivityMessageViewController& screen) { tap(*screen.inputTextView()->sendBtn()); }
    // Already true before a load has begun, so call it after `waitForPosts` has seen the request;
    // alone it could return at once with the old list.
    bool pageDone(ActivityMessageView& list) { return waitFor([&] { return !list.listPager().isLoading(); }); }
    // The views of the empty state on a page.
    static int emptyStates(const ActivityMessageView& list)
    {
        int found = 0;
        for (const auto& view : list.subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(view); label && label->text() == ActivityMessageView::kEmptyText)
                ++found;
        return found;
    }
};

TEST_F(ActivityMessagesTest, BothPagesLoadAtOpeningAndTabsSendNothing)
{
    auto screen = open();
    ASSERT_EQ(posts(kReplies).size(), 1u);
    ASSERT_EQ(posts(kPraises).size(), 1u);
    EXPECT_EQ(posts(kReplies)[0].json()["currentPage"], 1);
    EXPECT_EQ(posts(kPraises)[0].json()["currentPage"], 1);
    EXPECT_EQ(screen->titleLabel()->text(), "回复我的");
    EXPECT_EQ(screen->notReadLabel()->text(), "评论");
    EXPECT_EQ(screen->readLabel()->text(), "点赞");
    EXPECT_EQ(screen->replyView()->messageArr().size(), 2u);
    EXPECT_EQ(screen->praiseView()->messageArr().size(), 1u);
    // The praises lie one screen width to the right of the comments in the same scroll view; a tab
    // only moves the offset between 0 and 375.
    EXPECT_DOUBLE_EQ(screen->praiseView()->frame().x(), 375);
    draw("messages-comments");
    ASSERT_TRUE(tapPicture(*screen->readLabel()));
    // Gives the animated scroll time to finish before the offset is read.
    env.advanceBy(seconds(1));
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().x, 375);
    EXPECT_DOUBLE_EQ(screen->bottomLine()->frame().x(), static_cast<int>((375 / 2.0 - screen->bottomLine()->frame().width()) / 2) + 375 / 2.0);
    draw("messages-praises");
    ASSERT_TRUE(tapPicture(*screen->notReadLabel()));
    env.advanceBy(seconds(1));
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().x, 0);
    // Still one request each after both tabs were used: switching doesn't reload.
    EXPECT_EQ(posts(kReplies).size(), 1u);
    EXPECT_EQ(posts(kPraises).size(), 1u);
}

TEST_F(ActivityMessagesTest, ACommentIsAnsweredAndStaysChosen)
{
    // Holds the reply's answer back until `releaseStalls`, which keeps the screen sending long
    // enough to try a second send.
    auto stalled = ok();
    stalled.stall = true;
    server.answer("POST", kSave, stalled);
    auto screen = open();
    // Before a comment is chosen a reply has no work to go to: nothing is sent, the text stays.
    type(*screen, "你好");
    send(*screen);
    EXPECT_TRUE(posts(kSave).empty());
    EXPECT_EQ(screen->inputTextView()->textView()->text(), "你好");
    screen->tapBegin();
    screen->inputTextView()->textView()->setText("");
    // Emptying the field with `setText` has to be reported by hand, or the screen would go on with
    // the height and state of the old text.
    screen->textViewDidChange(*screen->inputTextView()->textView());

    auto row = rowOf(*screen->replyView(), 1);
    ASSERT_TRUE(row);
    // Row 1 is `message(2)`, which explains the ids 2, 8802 and 4002 expected below.
    tap(*row->nickname);
    EXPECT_EQ(screen->curCommentInfo()["id"], 2);
    EXPECT_EQ(screen->inputTextView()->placeHolderLabel()->text(), "回复乐乐爸爸");
    EXPECT_TRUE(screen->inputTextView()->textView()->isEditing());
    // Blanks count as text: they are sent as typed, without trimming. Only a truly empty field is
    // refused, further down.
    type(*screen, "   ");
    send(*screen);
    ASSERT_TRUE(waitForPosts(kSave, 1));
    const Json body = posts(kSave)[0].json();
    EXPECT_EQ(body["productId"], 8802);
    EXPECT_EQ(body["toUserId"], 4002);
    EXPECT_EQ(body["toUserType"], 0);
    EXPECT_EQ(body["replyId"], 2);
    EXPECT_EQ(body["content"], "   ");
    // A second send while the first is on its way sends nothing.
    type(*screen, "再说一句");
    send(*screen);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return !screen->isSending(); }));
    env.runUntilIdle();
    EXPECT_EQ(posts(kSave).size(), 1u);
    EXPECT_EQ(env.toasts.back(), "回复成功");
    // Success clears the whole field, including the words typed while the reply was on its way.
    // The placeholder goes too, but the chosen comment stays, so the next send needs no new tap on
    // the row.
    EXPECT_TRUE(screen->inputTextView()->textView()->text().empty());
    EXPECT_TRUE(screen->inputTextView()->placeHolderLabel()->text().empty());
    EXPECT_EQ(screen->curCommentInfo()["id"], 2);

    // The same comment again; an empty text is refused, a refusal keeps the text.
    server.answer("POST", kSave, refused("回复失败"));
    send(*screen);
    // This wording is the screen's own, not the "回复失败" scripted just above, so the empty text was
    // stopped before any answer came.
    EXPECT_EQ(env.toasts.back(), "亲，说点什么吧");
    type(*screen, "谢谢");
    send(*screen);
    ASSERT_TRUE(waitForPosts(kSave, 2));
    EXPECT_EQ(posts(kSave)[1].json()["replyId"], 2);
    // The request is recorded before its answer arrives, so the test waits for the toast and only
    // then checks that the text was kept.
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty() && env.toasts.back() == "回复失败"; }));
    EXPECT_EQ(screen->inputTextView()->textView()->text(), "谢谢");
}

TEST_F(ActivityMessagesTest, ThePraisesRowOpensOnlyItsWork)
{
    auto screen = open();
    ASSERT_TRUE(tapPicture(*screen->readLabel()));
    // The praises must have scrolled into the window, or the tap on the row below would land
    // elsewhere.
    env.advanceBy(seconds(1));
    auto row = rowOf(*screen->praiseView(), 0);
    ASSERT_TRUE(row);
    // On the comments page the same tap chooses a comment; here it neither chooses one nor leaves
    // the screen. Only the tap on `replyView` opens the work.
    tap(*row->nickname);
    EXPECT_TRUE(screen->curCommentInfo().is_null());
    EXPECT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(tapPicture(*row->replyView));
    env.runUntilIdle();
    auto detail = std::dynamic_pointer_cast<ActivityWorkDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // The detail asks for the work of the message's "product_id".
    ASSERT_TRUE(waitForPosts(kDetail, 1));
    EXPECT_EQ(json::integerValue(posts(kDetail)[0].json(), "productId"), 8807);
    // Lets the detail screen's remaining requests be answered while the test still runs.
    drain();
}

TEST_F(ActivityMessagesTest, TheBarFollowsTheKeyboardTheEmotionPanelAndItsText)
{
    auto screen = open();
    auto bar = screen->inputTextView();
    auto textView = bar->textView();
    // At rest the bar waits just below the visible part.
    EXPECT_EQ(bar->frame(), (Rect { 0, 667 - 64, 375, 50 }));
    tap(*rowOf(*screen->replyView(), 0)->nickname);
    // Window coordinates, hence the 64 taken off below. With a keyboard 216 high the top is 451,
    // the bar's lower edge 451 - 64 = 387, and `changedTextViewHeight` 387 - 50 = 337, cut to a
    // whole number.
    const double keyboardTop = 667 - Keyboard::shared().height();
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), keyboardTop - 64);
    EXPECT_EQ(screen->changedTextViewHeight(), static_cast<std::int64_t>(keyboardTop - 64 - 50));
    ASSERT_TRUE(screen->tapButton());
    EXPECT_EQ(screen->tapButton()->superview(), screen->view());
    // The y of a bar 50 high above the keyboard. It stays the reference while the text grows.
    const double c = static_cast<double>(screen->changedTextViewHeight());
    struct Step {
        int lines;
        double barHeight;
        double textHeight;
    };
    // The bar grows upwards: its lower edge stays at `c` + 50, so at five lines and a height of 82
    // its top is at `c` - 32. The text view is 15 lower than the bar in each step. The last step
    // goes back to one line to show that the bar shrinks again.
    for (const Step& s : { Step { 1, 50, 35 }, Step { 3, 66, 51 }, Step { 5, 82, 67 }, Step { 1, 50, 35 } }) {
        SCOPED_TRACE(s.lines);
        std::string text = "一";
        for (int i = 1; i < s.lines; ++i)
            text += "\n一";
        textView->setText(text);
        screen->textViewDidChange(*textView);
        EXPECT_DOUBLE_EQ(bar->frame().height(), s.barHeight);
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), c + 50);
        EXPECT_DOUBLE_EQ(textView->frame().height(), s.textHeight);
        EXPECT_DOUBLE_EQ(textView->frame().width(), 375 - 100);
    }
    // The emotion panel: the bar on it, the button showing the keyboard; typing gives the emotion button back.
    tap(*bar->emotionBtn());
    EXPECT_EQ(bar->emotionBtn()->tag(), 1);
    EXPECT_EQ(pictureName(bar->emotionBtn()->imageForState(ControlState::Normal)), "btn-keyboard");
    // The panel takes 180 at the bottom of the view, so the bar's top is 603 - 180 - 50 = 373.
    // `changedTextViewHeight` moves along, so that growth is now measured from the panel and not
    // from the keyboard.
    EXPECT_DOUBLE_EQ(bar->frame().y(), 667 - 64 - 180 - 50);
    EXPECT_EQ(screen->changedTextViewHeight(), 667 - 64 - 180 - 50);
    EXPECT_FALSE(textView->isEditing());
    draw("messages-emotion");
    textView->setSelectedRange({ 0, 0 });
    // The loop left the single character "一", so position 1 is its end and the emotion's name is
    // appended there.
    textView->setSelectedRange({ 1, 0 });
    screen->selectEmotionName("[微笑]");
    EXPECT_EQ(textView->text(), "一[微笑]");
    textView->tap();
    env.runUntilIdle();
    EXPECT_EQ(bar->emotionBtn()->tag(), 0);
    // Ending editing puts the bar back below the visible part, with the emotion button.
    tap(*screen->tapButton());
    EXPECT_FALSE(textView->isEditing());
    EXPECT_EQ(bar->frame(), (Rect { 0, 667 - 64, 375, 50 }));
    EXPECT_EQ(pictureName(bar->emotionBtn()->imageForState(ControlState::Normal)), "btn-emotion");
    // The button is in the view only while the bar is up. Left in place, it could take taps meant
    // for the list.
    EXPECT_EQ(screen->tapButton()->superview(), nullptr);
}

TEST_F(ActivityMessagesTest, TheReplyKeeps140Characters)
{
    auto screen = open();
    tap(*rowOf(*screen->replyView(), 0)->nickname);
    auto textView = screen->inputTextView()->textView();
    type(*screen, std::string(140, 'a'));
    // The limit counts UTF-16 units; each of these letters is one.
    ASSERT_EQ(utf16Length(textView->text()), 140u);
    type(*screen, "b");
    EXPECT_EQ(textView->text(), std::string(140, 'a'));
    EXPECT_EQ(env.toasts.back(), "评论内容最多输入140字");
    // A paste past the limit keeps the first 140.
    textView->setText("");
    screen->textViewDidChange(*textView);
    type(*screen, std::string(150, 'c'));
    EXPECT_EQ(textView->text(), std::string(140, 'c'));
    // An emotion past the limit is cut to 140 too.
    textView->setText(std::string(138, 'd'));
    screen->textViewDidChange(*textView);
    // "[微笑]" is four units, so 138 + 4 = 142 and the last two are cut. That leaves "[微": the cut
    // doesn't keep an emotion's name whole.
    textView->setSelectedRange({ 138, 0 });
    screen->selectEmotionName("[微笑]");
    EXPECT_EQ(textView->text(), std::string(138, 'd') + "[微");
    // Once more than 140 are held, typing is refused.
    textView->setText(std::string(141, 'e'));
    EXPECT_FALSE(screen->shouldChangeTextInRange(*textView, { 141, 0 }, "f"));
    // Deleting the last character is still allowed, otherwise a text that is too long could never
    // be shortened.
    EXPECT_TRUE(screen->shouldChangeTextInRange(*textView, { 140, 1 }, ""));
}

TEST_F(ActivityMessagesTest, ThePagesEmptyStateAndPaging)
{
    // Replaces the constructor's answer before `open`, so the very first load comes back empty.
    server.answer("POST", kReplies, page(Json::array()));
    auto screen = open();
    ActivityMessageView& list = *screen->replyView();
    EXPECT_EQ(emptyStates(list), 1);
    ASSERT_TRUE(list.emptyImage());
    // The picture keeps 100 of the width free: 275 wide and 275 / 1.6 = 171.875 high, with the
    // title 6 below it.
    const double w = 375 - 100;
    EXPECT_DOUBLE_EQ(list.emptyImage()->frame().width(), w);
    EXPECT_DOUBLE_EQ(list.emptyImage()->frame().height(), w / 1.6);
    EXPECT_DOUBLE_EQ(list.emptyTitle()->frame().y(), list.emptyImage()->frame().maxY() + 6);
    draw("messages-empty");
    list.headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kReplies, 2));
    ASSERT_TRUE(pageDone(list));
    env.runUntilIdle();
    // The second empty answer must not add a second empty state.
    EXPECT_EQ(emptyStates(list), 1);
    EXPECT_EQ(json::integerValue(posts(kReplies)[1].json(), "currentPage"), 1);

    // Records remove it; an empty later page leaves the list and the next pull-up asks the page after it.
    server.respond("POST", kReplies, [](const FakeSchoolServer::Request& request) {
        const long long asked = json::integerValue(request.json(), "currentPage");
        return asked == 1 ? page(Json::array({ message(1) })) : asked == 3 ? page(Json::array({ message(3) })) : page(Json::array());
    });
    list.headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kReplies, 3));
    ASSERT_TRUE(pageDone(list));
    env.runUntilIdle();
    EXPECT_EQ(emptyStates(list), 0);
    EXPECT_EQ(list.messageArr().size(), 1u);
    // Remembered to show that the empty page 2 brings up no toast.
    const std::size_t toasts = env.toasts.size();
    list.footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kReplies, 4));
    ASSERT_TRUE(pageDone(list));
    env.runUntilIdle();
    EXPECT_EQ(json::integerValue(posts(kReplies)[3].json(), "currentPage"), 2);
    EXPECT_EQ(list.messageArr().size(), 1u);
    EXPECT_EQ(env.toasts.size(), toasts);
    list.footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kReplies, 5));
    ASSERT_TRUE(pageDone(list));
    // Page 3 is asked although page 2 held nothing, so an empty page still moves the counter on.
    // Its record is appended to the one from page 1.
    EXPECT_EQ(json::integerValue(posts(kReplies)[4].json(), "currentPage"), 3);
    EXPECT_EQ(list.messageArr().size(), 2u);

    // Emptied on the server: a pull-down empties the list on screen.
    server.answer("POST", kReplies, page(Json::array()));
    list.headerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kReplies, 6));
    ASSERT_TRUE(pageDone(list));
    env.runUntilIdle();
    EXPECT_TRUE(list.messageArr().empty());
    EXPECT_EQ(emptyStates(list), 1);
    // A refused page keeps the page counter and shows the server's text.
    server.answer("POST", kReplies, refused("请稍后再试"));
    // Taken before the refused load: the number must be unchanged afterwards, so that the next
    // pull-up asks for the same page again and no records are skipped.
    const int before = list.listPager().nextPage();
    list.footerBeginRefreshing();
    ASSERT_TRUE(waitForPosts(kReplies, 7));
    ASSERT_TRUE(waitFor([&] { return !env.toasts.empty() && env.toasts.back() == "请稍后再试"; }));
    EXPECT_EQ(list.listPager().nextPage(), before);
}

}
}

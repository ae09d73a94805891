// The table of sends' roads on the activity screens: the zone's save, the comment on a work and the
// joining of an activity, each held back in the fake school server while it is tried again.
#include "tests/app/OneSendRoads.h"

#include "tests/activities/ZoneFixture.h"

#include "activities/join/JoinActivityViewController.h"
#include "activities/messages/ActivityMessageView.h"
#include "activities/messages/ActivityMessageViewController.h"
#include "activities/page/ActivityMessageCell.h"
#include "activities/works/ActivityWorkDetailViewController.h"
#include "activities/zone/PublishTextViewController.h"

#include "core/network/SendLedger.h"
#include "widgets/text/InputTextView.h"

#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// Each road taps its way through activity screens while the fake server holds the answer to the
// send under test, so the second tap and the second screen both meet a send that is still out. A
// road sets its answers, sends once and waits for the post to arrive, tries again, counts the
// posts, then releases the stall and looks at the screens still standing. The fixture carries the
// window, navigation and server that the helpers share. Order matters throughout: a retry made
// before the first post has arrived, or after the release, would no longer test the waiting.
constexpr const char* kCommit = "app/action/saveWorkInfo";

// A success carrying `resultInfo` (none when null).
Answer success(Json resultInfo = nullptr)
{
    Json envelope = { { "result", 0 } };
    // A null leaves the key out altogether; an empty array is not null, so success(Json::array())
    // still carries a resultInfo.
    if (!resultInfo.is_null())
        envelope["resultInfo"] = std::move(resultInfo);
    return Answer::envelope(envelope);
}

// Works on its own copy of the answer, which the server then keeps back until releaseStalls().
Answer heldBack(Answer answer)
{
    answer.stall = true;
    return answer;
}

// The empty TestBody makes the fixture a concrete class, so the functions at the end can build one
// outside a TEST. Googletest does not run SetUp for an object made that way, so what a road needs
// must stand once the constructor is done.
struct ActivityRoads : ZoneFixture {
    void TestBody() override { }

    void type(TextView& textView, const std::string& text)
    {
        // The tap is only there to begin editing; comment() types into the same text view more
        // than once.
        if (!textView.isEditing())
            textView.tap();
        textView.insertText(text);
        env.runUntilIdle();
    }
    // Both screens of zoneSave() are given the same opener, so its one count covers a save from
    // either of them.
    std::shared_ptr<PublishTextViewController> textPost(const std::shared_ptr<PublishCount>& opener)
    {
        auto screen = std::make_shared<PublishTextViewController>();
        screen->setDelegate(opener);
        push(screen);
        type(*screen->textPublish, "今天去公园");
        return screen;
    }
    // Popped without animation and run until idle, so the screen is off the stack before the
    // caller drops its own pointer.
    void leave()
    {
        navigation->popViewController(false);
        env.runUntilIdle();
    }

    void zoneSave()
    {
        server.answer("POST", kZoneSave, heldBack(success()));
        auto opener = std::make_shared<PublishCount>();
        auto first = textPost(opener);
        tap(*first->rightBtn());
        // The post must have reached the server before the second tap, or that tap would not be a
        // retry of a send that is out.
        ASSERT_TRUE(waitForPosts(kZoneSave, 1));
        EXPECT_TRUE(first->isSubmitting());
        tap(*first->rightBtn());
        leave();
        // Lets go of the road's own pointer, so it is not this test that keeps the left screen
        // alive until the answer.
        first.reset();

        auto again = textPost(opener);
        EXPECT_TRUE(again->isSubmitting()) << "drawn while the first screen's save is out";
        EXPECT_FALSE(again->rightBtn()->isEnabled()) << "the fresh screen's submit is off while the save is out";
        tap(*again->rightBtn());
        EXPECT_EQ(posts(kZoneSave).size(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isSubmitting(); }));
        env.runUntilIdle();
        EXPECT_TRUE(again->rightBtn()->isEnabled()) << "on again once the save has answered";
        // Counted again after the answer: a retry that had been queued instead of dropped would
        // show only now, as 2.
        EXPECT_EQ(posts(kZoneSave).size(), 1u);
        EXPECT_EQ(opener->published, 1) << "the opener hears of the post the left screen saved";
        EXPECT_EQ(navigation->topViewController(), again) << "the left screen's answer shows nothing here";
    }

    // Shows that sends are told apart by what they answer, not only by their work. The reply to
    // comment 2 of work 8802 holds back another reply to comment 2 from either screen, while a
    // plain comment on work 8802 goes. The posts to kSave are therefore the messages' reply, the
    // page's comment and, after the answer, the page's reply.
    void comment()
    {
        // The id 2 and product_id 8802 here are what the first post is checked for below, as
        // replyId and productId.
        const Json reply = { { "id", 2 }, { "product_id", 8802 }, { "user_id", 4002 }, { "user_type", 0 }, { "replyNickName", "乐乐爸爸" },
            { "replyLogoUrl", "" }, { "level", 2 }, { "create_time", "05-19 18:20" }, { "content", "画得真好" }, { "activityType", 0 },
            { "productUrl", "w/1.jpg" }, { "productNickName", "小红妈妈" }, { "activityProductDes", "我们的家乡" } };
        server.answer("POST", kReplies, success(Json::array({ reply })));
        server.answer("POST", kPraises, success(Json::array()));
        server.answer("POST", kDetail, success(sampleWork(8802, { { "isOver", 0 } })));
        server.answer("POST", kComments, success({ { "replyCount", 0 }, { "replyArray", Json::array() } }));
        server.answer("POST", kSave, heldBack(success()));
        auto messages = std::dynamic_pointer_cast<ActivityMessageViewController>(AppSeams::shared().screens.make("ActivityMessageViewController"));
        ASSERT_TRUE(messages);
        push(messages);
        ASSERT_TRUE(waitFor([&] { return !messages->replyView()->listPager().isLoading(); }));
        env.runUntilIdle();
        auto row = std::dynamic_pointer_cast<ActivityMessageCell>(messages->replyView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(row);
        tap(*row->nickname);
        type(*messages->inputTextView()->textView(), "谢谢");
        tap(*messages->inputTextView()->sendBtn());
        ASSERT_TRUE(waitForPosts(kSave, 1));
        // A different text, so it is the reply being out that holds this tap back and not a
        // repeated wording. That it never went shows further down, where the second post is the
        // page's comment.
        type(*messages->inputTextView()->textView(), "再说一句");
        tap(*messages->inputTextView()->sendBtn());
        EXPECT_TRUE(messages->isSending());
        EXPECT_FALSE(messages->inputTextView()->sendBtn()->isEnabled());

        // The same work's page: a comment on the work is another record and goes while the reply
        // is out; a reply to the comment the messages answered waits for that answer.
        const Json answered = { { "id", 2 }, { "user_id", 4002 }, { "user_type", 0 }, { "replyNickName", "乐乐爸爸" }, { "replyLogoUrl", "" },
            { "level", 2 }, { "create_time", "05-19 18:20" }, { "createTime", "2026-05-19 18:20:00" }, { "content", "画得真好" } };
        // Replaces the empty comment list before the page is made, so its load brings one comment
        // with the same id 2 as the message.
        server.answer("POST", kComments, success({ { "replyCount", 1 }, { "replyArray", Json::array({ answered }) } }));
        auto page = std::dynamic_pointer_cast<ActivityWorkDetailViewController>(AppSeams::shared().screens.make("ActivityWorkDetailViewController",
            ScreenArgs(Json { { "workInfo", sampleWork(8802, { { "isOver", 0 } }) } })));
        ASSERT_TRUE(page);
        push(page);
        // The pager alone is not enough, since it could also read as not loading before its load
        // begins; the one comment shows the answer has been taken in.
        ASSERT_TRUE(waitFor([&] { return !page->listPager().isLoading() && page->commentArr().size() == 1; }));
        env.runUntilIdle();
        EXPECT_FALSE(page->isSending()) << "a comment on the work is not the reply that is out";
        EXPECT_TRUE(page->inputTextView()->sendBtn()->isEnabled());
        type(*page->inputTextView()->textView(), "真棒");
        tap(*page->inputTextView()->sendBtn());
        ASSERT_TRUE(waitForPosts(kSave, 2)) << "the page's comment goes while the reply is out";
        EXPECT_EQ(posts(kSave)[1].json()["content"], "真棒");

        // From here the page's target is the comment and no longer the work, and isSending()
        // answers for the target chosen.
        chooseTheComment(*page);
        EXPECT_FALSE(page->isAddComment());
        EXPECT_TRUE(page->isSending()) << "a reply to the comment the messages are answering";
        EXPECT_FALSE(page->inputTextView()->sendBtn()->isEnabled());
        type(*page->inputTextView()->textView(), "同意");
        tap(*page->inputTextView()->sendBtn());
        EXPECT_EQ(posts(kSave).size(), 2u);

        // Set before the release so that the third post, made after it, is not stalled like the
        // first two.
        server.answer("POST", kSave, success());
        server.releaseStalls();
        // The page's list is waited for as well, because the next choice takes row 0 from its
        // table.
        ASSERT_TRUE(waitFor([&] { return !page->isSending() && !messages->isSending() && !page->listPager().isLoading(); }));
        env.runUntilIdle();
        EXPECT_TRUE(messages->inputTextView()->sendBtn()->isEnabled());
        const auto sent = posts(kSave);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].json()["productId"], 8802);
        EXPECT_EQ(sent[0].json()["replyId"], 2);
        EXPECT_FALSE(sent[1].json().contains("replyId"));
        chooseTheComment(*page);
        EXPECT_FALSE(page->isSending());
        type(*page->inputTextView()->textView(), "同意");
        tap(*page->inputTextView()->sendBtn());
        ASSERT_TRUE(waitForPosts(kSave, 3)) << "after the answer the page's reply goes";
        EXPECT_EQ(posts(kSave)[2].json()["replyId"], 2);
    }
    // A finger on the work page's one comment, the first touch taking the keyboard down as it does.
    void chooseTheComment(ActivityWorkDetailViewController& page)
    {
        window->layoutIfNeeded();
        auto cell = page.table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
        // A failed ASSERT returns from this helper only; the road that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(cell);
        if (page.inputTextView()->textView()->isFirstResponder())
            tap(*cell);
        tap(*cell);
    }

    // The 77 is the activity the ledger key at the end of join() is made from; both screens are
    // given the same one.
    std::shared_ptr<JoinActivityViewController> joinScreen()
    {
        auto screen = std::make_shared<JoinActivityViewController>(Json(77), 2);
        push(screen);
        tap(*screen->textViewContent);
        screen->textViewContent->insertText("我们的家乡");
        env.runUntilIdle();
        return screen;
    }
    void join()
    {
        server.answer("POST", kCommit, heldBack(success()));
        // Cleared first, so that finding it true at the end can only come from this road's
        // joining.
        app->flags().workListNeedRefresh = false;
        auto first = joinScreen();
        tap(*first->rightBtn());
        ASSERT_TRUE(waitForPosts(kCommit, 1));
        EXPECT_TRUE(first->isSubmitting());
        EXPECT_FALSE(first->rightBtn()->isEnabled());
        tap(*first->rightBtn());
        leave();
        first.reset();

        auto again = joinScreen();
        EXPECT_TRUE(again->isSubmitting()) << "drawn while the first screen's joining is out";
        EXPECT_FALSE(again->rightBtn()->isEnabled()) << "the fresh screen's submit is off while it is out";
        tap(*again->rightBtn());
        EXPECT_EQ(posts(kCommit).size(), 1u);

        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isSubmitting(); }));
        env.runUntilIdle();
        EXPECT_TRUE(again->rightBtn()->isEnabled());
        EXPECT_EQ(posts(kCommit).size(), 1u);
        EXPECT_TRUE(app->flags().workListNeedRefresh) << "the works are marked for a refresh though the screen that joined has gone";
        EXPECT_EQ(navigation->topViewController(), again);
        // The key holds the send's name and the activity, nothing of the screen, and must be free
        // again once the answer is in.
        EXPECT_FALSE(SendLedger::shared().isBusy(SendLedger::key("joinActivity", Json(77))));
    }
};

}

// Each road runs on a fixture of its own, which is destroyed when the road returns.
void zoneSaveTwiceAndFromAFreshScreen() { ActivityRoads().zoneSave(); }

void commentFromTheMessagesAndTheWorkPage() { ActivityRoads().comment(); }

void joinTwiceAndFromAFreshScreen() { ActivityRoads().join(); }

}

// The table of sends' road on the feedback form, held back in the fake school server while a second
// tap and a fresh form try again.
#include "tests/app/OneSendRoads.h"

#include "tests/info/InfoFixture.h"

#include "info/feedback/feedbackViewController.h"
#include "info/feedback/FeekbackTypeItem.h"
#include "widgets/popups/DialogBoxView.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

// One road sends a filled feedback form, taps submit again, leaves, and fills a second form while
// the first answer is stalled. Only one save may reach the server until the release; after it the
// second form's submit must work. Filling the form is a helper because both forms have to be
// equally ready to send, otherwise a missing post could be blamed on an empty field.
constexpr const char* kFeedbackSave = "infor.do?saveFeedback";

struct FeedbackRoads : InfoFixture {
    void TestBody() override { }

    // Gives null when the form or its type popup cannot be had, and callers must check. It uses
    // EXPECT because a failing ASSERT cannot return from a function that has a value to give.
    std::shared_ptr<feedbackViewController> filledForm()
    {
        auto form = std::dynamic_pointer_cast<feedbackViewController>(AppSeams::shared().screens.make("feedbackViewController"));
        if (!form)
            return form;
        // Counted before the push to tell this form's check from an earlier one's: with 1 already
        // made, the second form waits for 2.
        const auto checks = server.requestsTo("GET", "infor/isNewFeedBackReplay").size();
        navigation->pushViewController(form, false);
        env.runUntilIdle();
        EXPECT_TRUE(waitForRequests("GET", "infor/isNewFeedBackReplay", checks + 1));
        env.runUntilIdle();
        EXPECT_TRUE(fingerTap(*form->typeControl));
        auto item = form->typeAlert ? std::dynamic_pointer_cast<FeekbackTypeItem>(form->typeAlert->containerView()) : nullptr;
        EXPECT_TRUE(item);
        if (!item)
            return nullptr;
        EXPECT_TRUE(fingerTap(*item->buttons()[1]));
        // Moves the clock on after the type is chosen, before the text view is given the focus.
        env.advanceBy(seconds(1));
        form->textViewContent->becomeFirstResponder();
        form->textViewContent->insertText("建议");
        env.runUntilIdle();
        return form;
    }
    // Where the button shows (the progress panel over it may take the touch).
    void tapWhereItShows(const View& view)
    {
        // A null target gives the frame in window coordinates, which tapAt() takes. Nothing is
        // returned, so a tap that a panel or a disabled button swallows is no failure here; the
        // callers count the saves instead.
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        window->tapAt(frame.center());
        env.runUntilIdle();
    }
    std::size_t saves() const { return server.requestsTo("POST", kFeedbackSave).size(); }

    void twiceAndFromAFreshForm()
    {
        show(std::make_shared<ViewController>());
        // Each form asks this when it opens, and filledForm() waits for the request.
        server.answer("GET", "infor/isNewFeedBackReplay", Answer::envelope({ { "result", 0 }, { "resultInfo", { { "count", 0 } } } }));
        Answer held = Answer::envelope({ { "result", 0 } });
        held.stall = true;
        server.answer("POST", kFeedbackSave, held);
        auto first = filledForm();
        ASSERT_TRUE(first);
        tapWhereItShows(*first->submitButton);
        ASSERT_TRUE(waitForRequests("POST", kFeedbackSave, 1));
        EXPECT_TRUE(first->isThreadRunning());
        tapWhereItShows(*first->submitButton);
        navigation->popViewController(false);
        env.runUntilIdle();
        first.reset();

        auto again = filledForm();
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isThreadRunning()) << "drawn while the person's feedback is out";
        EXPECT_FALSE(again->submitButton->isEnabled()) << "the fresh form's submit is off while it is out";
        EXPECT_TRUE(again->rightBtn()->isEnabled()) << "the history stays open";
        tapWhereItShows(*again->submitButton);
        EXPECT_EQ(saves(), 1u);

        // Replaces the stalled answer so that the second feedback, sent at the end, is answered
        // without another release.
        server.answer("POST", kFeedbackSave, Answer::envelope({ { "result", 0 } }));
        server.releaseStalls();
        ASSERT_TRUE(waitFor([&] { return !again->isThreadRunning(); }));
        env.runUntilIdle();
        EXPECT_TRUE(again->submitButton->isEnabled());
        EXPECT_EQ(saves(), 1u);
        EXPECT_EQ(navigation->topViewController(), again) << "the left form's answer shows nothing here";
        // The text typed while the first feedback was out is still unsent, so this tap needs no
        // new filling.
        tapWhereItShows(*again->submitButton);
        ASSERT_TRUE(waitForRequests("POST", kFeedbackSave, 2)) << "after the answer a feedback goes again";
    }
};

}

void feedbackTwiceAndFromAFreshForm() { FeedbackRoads().twiceAndFromAFreshForm(); }

}

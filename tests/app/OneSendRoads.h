// Roads of the table of sends kept beside it, for screens whose fixtures cannot share its file.
#pragma once

#include "platform/foundation/Json.h"
#include "tests/account/person/PersonCenterFixture.h"
#include "tests/support/FakeSchoolServer.h"

namespace vorlo {
class View;
class Window;
}

namespace vorlo::test {

class TestEnvironment;

// An answer the fake school server holds back until its stalls are released.
FakeSchoolServer::Answer heldInTheServer(const Json& value);
// A finger on the middle of `view` as the window shows it, whatever covers it now (a control that is
// off takes no tap); what it set going runs until idle.
void fingerOn(Window& window, const View& view, TestEnvironment& env);

// The person centre's rows stand on its fixture, touched by a finger.
struct PersonCenterRows : PersonCenterFixture {
    void TestBody() override { }

    void tap(const View& view) { fingerOn(*m_delegate->window(), view, m_env); }
    // The header's paged area turned to page `entry` by a finger on its entry.
    void turnTo(VLHeaderReusableView& header, int entry)
    {
        header.buttonCollectionView->layoutIfNeeded();
        auto cell = header.buttonCollectionView->cellForItemAtIndexPath(IndexPath::forItem(entry, 0));
        ASSERT_TRUE(cell);
        tap(*cell);
        m_env.advanceBy(seconds(0.2));
        m_env.runUntilIdle();
    }
};

// The zone's text post: submitted, tapped again, left while out and submitted from a fresh screen.
void zoneSaveTwiceAndFromAFreshScreen();
// A reply from the comment messages while it is out; the same work's page comments on the work at
// once and replies to the same comment after the answer.
void commentFromTheMessagesAndTheWorkPage();
// Joining an activity with a text: submitted, tapped again, left and joined from a fresh screen.
void joinTwiceAndFromAFreshScreen();
// A feedback: submitted, tapped again, left while out and submitted from a fresh form.
void feedbackTwiceAndFromAFreshForm();
// A recommendation slot paid, tapped again, left by its back button while out and paid from a
// fresh screen.
void recommendSlotBackAndAgain();
// A won prize's receiver confirmed, left while out and confirmed from a fresh confirmation.
void prizeClaimBackAndAgain();
// A rush buy confirmed, left while its order is out; a fresh confirmation pays the order made.
void rushOrderBackAndAgain();
// A custom album's photos deleted, the grid left while out and the same photos deleted again.
void customPhotoDeleteBackAndAgain();
// A person's claims out when they sign out and another person signs in before the answers land.
void claimsOutThroughASignOut();
// A course published from the course list, published again and left while out, then from a fresh
// form; the list shows the course after the answer.
void coursePublishBackAndAgain();
// The same for a recipe from the recipe list.
void recipePublishBackAndAgain();

}

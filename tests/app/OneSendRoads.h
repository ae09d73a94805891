// Roads of the table of sends kept beside it, for screens whose fixtures cannot share its file.
#pragma once

namespace vorlo::test {

// The zone's text post: submitted, tapped again, left while out and submitted from a fresh screen.
void zoneSaveTwiceAndFromAFreshScreen();
// A reply from the comment messages while it is out, then a comment on the same work from its page.
void commentFromTheMessagesAndTheWorkPage();
// Joining an activity with a text: submitted, tapped again, left and joined from a fresh screen.
void joinTwiceAndFromAFreshScreen();
// A feedback: submitted, tapped again, left while out and submitted from a fresh form.
void feedbackTwiceAndFromAFreshForm();

}

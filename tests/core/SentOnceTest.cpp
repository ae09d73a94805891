// An action sent once per confirmation: a second start while the first is out is refused, per
// record; a stray answer (an abandoned sending) ends nothing.
#include "core/SentOnce.h"

#include <gtest/gtest.h>

namespace vorlo::test {
namespace {

TEST(SentOnceTest, ASecondTapWhileTheFirstIsOutSendsNothing)
{
    SentOnce once;
    auto first = once.start();
    ASSERT_TRUE(first);
    EXPECT_TRUE(once.isBusy());
    EXPECT_FALSE(once.start());
    EXPECT_TRUE(once.finish(*first));
    EXPECT_FALSE(once.isBusy());
    // The same answer twice ends it once; the next confirmation goes.
    EXPECT_FALSE(once.finish(*first));
    EXPECT_TRUE(once.start());
}

TEST(SentOnceTest, RecordsAreBusyEachOnTheirOwn)
{
    SentOnce once;
    auto a = once.start("item-1");
    ASSERT_TRUE(a);
    EXPECT_TRUE(once.start("item-2"));
    EXPECT_FALSE(once.start("item-1"));
    EXPECT_TRUE(once.isBusy("item-1"));
    EXPECT_TRUE(once.isAnyBusy());
    EXPECT_TRUE(once.finish(*a));
    EXPECT_FALSE(once.isBusy("item-1"));
    EXPECT_TRUE(once.isBusy("item-2"));
}

TEST(SentOnceTest, AfterAResetEveryAnswerStillToComeIsStray)
{
    SentOnce once;
    auto abandoned = once.start();
    once.reset();
    EXPECT_FALSE(once.isBusy());
    auto current = once.start();
    ASSERT_TRUE(current);
    EXPECT_FALSE(once.isCurrent(*abandoned));
    EXPECT_FALSE(once.finish(*abandoned));
    EXPECT_TRUE(once.isBusy());
    EXPECT_TRUE(once.finish(*current));
}

TEST(SentOnceTest, FinishingTheCurrentSendingEndsOnlyWhatIsUnderWay)
{
    SentOnce once;
    EXPECT_FALSE(once.finishCurrent());
    ASSERT_TRUE(once.start());
    ASSERT_TRUE(once.start("record 7"));
    EXPECT_TRUE(once.finishCurrent());
    EXPECT_FALSE(once.isBusy());
    EXPECT_TRUE(once.isBusy("record 7"));
    EXPECT_FALSE(once.finishCurrent());
    once.reset();
    EXPECT_FALSE(once.finishCurrent("record 7"));
}

}
}

/*
 * Checks that the payment client gives one answer per payment, with the right result text and
 * error code, and never inside the call that asked for it. A payment ends in one of two ways: the
 * client answers the completion given to createPayment on the main loop, or, with
 * setReturnsThroughUrl(true), the payment stays open until handleOpenURL receives its return link
 * and answers the completion passed there. The tests collect answers in a vector, run the loop and
 * compare. A client holds at most one open payment, and its requests() list keeps the accepted
 * ones.
 */
#include "platform/sdk/pay/PaymentClient.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vorlo;

namespace {

struct Answer {
    std::string result;
    std::optional<PaymentError> error;
};

const std::string kScheme = "wx0123456789abcdef";

// The raw string is split around the channel so that the quotes need no escapes; the id is "ch_1"
// for each charge made here.
std::string charge(const std::string& channel)
{
    return R"({"id":"ch_1","channel":")" + channel + R"(","amount":100})";
}

// The completion keeps a reference to the vector, so the vector has to live until the loop has
// delivered the answer.
PaymentClient::Completion collect(std::vector<Answer>& answers)
{
    return [&answers](const std::string& result, const std::optional<PaymentError>& error) { answers.push_back({ result, error }); };
}

}

TEST(PaymentClient, AnswersTheChosenOutcomeOnTheMainLoop)
{
    struct Case {
        PaymentOutcome outcome;
        std::string result;
        // Success has no code, because its answer carries no error at all.
        std::optional<int> code;
    };
    for (auto& c : { Case { PaymentOutcome::Success, "success", std::nullopt }, Case { PaymentOutcome::Cancel, "cancel", 5 },
             Case { PaymentOutcome::Failure, "fail", 2 } }) {
        // A new environment and client for each outcome, so that the counts of one answer and one
        // request start from nothing.
        test::TestEnvironment env;
        PaymentClient client;
        // Any non-null pointer will do as the controller: the client only has to note in
        // hadController that one was given.
        auto controller = std::make_shared<int>(0);
        std::vector<Answer> answers;
        client.setNextOutcome(c.outcome);
        client.createPayment(charge("alipay"), controller, kScheme, collect(answers));
        EXPECT_TRUE(answers.empty()) << "no answer inside the call";
        env.runUntilIdle();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].result, c.result);
        EXPECT_EQ(answers[0].error.has_value(), c.code.has_value());
        if (c.code) {
            EXPECT_EQ(answers[0].error->code, *c.code);
        }
        ASSERT_EQ(client.requests().size(), 1u);
        EXPECT_EQ(client.requests()[0].channel, "alipay");
        EXPECT_EQ(client.requests()[0].chargeId, "ch_1");
        EXPECT_TRUE(client.requests()[0].hadController);
        EXPECT_FALSE(client.hasOpenPayment());
    }
}

TEST(PaymentClient, RefusesChargesThatAreNotCharges)
{
    test::TestEnvironment env;
    PaymentClient client;
    std::vector<Answer> answers;
    // Text that does not parse, an array in place of an object, a charge without an id and an id
    // that is a number. With the call after the loop that makes five refusals.
    for (auto& text : { std::string("not json"), std::string("[]"), std::string(R"({"channel":"wx"})"), std::string(R"({"id":5,"channel":"wx"})") })
        client.createPayment(text, {}, kScheme, collect(answers));
    client.createPayment(charge("wx"), {}, "", collect(answers));
    env.runUntilIdle();
    ASSERT_EQ(answers.size(), 5u);
    for (auto& answer : answers) {
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->code, PaymentError::Invalid);
    }
    // A refused charge is answered but not recorded, so requests() stays a list of payments that
    // were really begun.
    EXPECT_TRUE(client.requests().empty());
}

TEST(PaymentClient, WeChatChannelWithoutWeChatIsCodeThree)
{
    test::TestEnvironment env;
    PaymentClient client;
    client.setWeChatInstalled(false);
    std::vector<Answer> answers;
    client.createPayment(charge("wx"), {}, kScheme, collect(answers));
    // Sent right after the refused one to show that the missing app blocks the "wx" channel and
    // nothing else.
    client.createPayment(charge("upacp"), {}, kScheme, collect(answers));
    env.runUntilIdle();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].error->code, PaymentError::WeChatNotInstalled);
    EXPECT_FALSE(answers[1].error) << "other channels still work";
}

TEST(PaymentClient, APaymentInAnotherAppReturnsThroughItsUrl)
{
    test::TestEnvironment env;
    PaymentClient client;
    client.setReturnsThroughUrl(true);
    std::vector<Answer> direct, returned;
    client.createPayment(charge("alipay"), {}, kScheme, collect(direct));
    env.runUntilIdle();
    // The completion of createPayment stays silent here even after the loop has run; the answer
    // waits for the return link.
    EXPECT_TRUE(direct.empty());
    EXPECT_TRUE(client.hasOpenPayment());


    // Three links that are not this payment's: another scheme, the right scheme with another host,
    // and the host "payment", which a mere prefix test for "pay" would let through. None of them
    // may close the open payment, since the real link is still accepted below.
    EXPECT_FALSE(client.handleOpenURL("tencent123://share?platform=qq", collect(returned)));
    EXPECT_FALSE(client.handleOpenURL(kScheme + "://oauth?code=1", collect(returned)));
    EXPECT_FALSE(client.handleOpenURL(kScheme + "://payment?result=success", collect(returned)));
    std::string url = client.returnUrl(PaymentOutcome::Cancel);
    EXPECT_EQ(url, kScheme + "://pay?result=cancel");
    EXPECT_TRUE(client.handleOpenURL(url, collect(returned)));
    // The first return closed the payment, so the same link now finds nothing open and adds no
    // second answer.
    EXPECT_FALSE(client.handleOpenURL(url, collect(returned))) << "a return is taken once";
    env.runUntilIdle();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].result, "cancel");
    EXPECT_EQ(returned[0].error->code, PaymentError::Cancelled);
}

TEST(PaymentClient, ANewPaymentReplacesOneTheUserLeftInTheOtherApp)
{
    test::TestEnvironment env;
    PaymentClient client;
    client.setReturnsThroughUrl(true);
    client.createPayment(charge("alipay"), {}, "schemeone", nullptr);
    // Asked for while the first payment is open, so the link carries "schemeone". The second
    // payment replaces the first and expects "schemetwo", which is why the old link is turned
    // away.
    std::string abandoned = client.returnUrl(PaymentOutcome::Success);
    client.createPayment(R"({"id":"ch_2","channel":"upacp"})", {}, "schemetwo", nullptr);
    std::vector<Answer> returned;
    EXPECT_FALSE(client.handleOpenURL(abandoned, collect(returned)));
    EXPECT_TRUE(client.handleOpenURL(client.returnUrl(PaymentOutcome::Success), collect(returned)));
    env.runUntilIdle();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].result, "success");
    // Replacing a payment does not take it out of the record.
    EXPECT_EQ(client.requests().size(), 2u);
}

TEST(PaymentClient, AReturnWithAnUnknownResultIsAFailure)
{
    test::TestEnvironment env;
    PaymentClient client;
    client.setReturnsThroughUrl(true);
    client.createPayment(charge("upacp"), {}, kScheme, nullptr);
    std::vector<Answer> returned;
    // The link is the payment's own, so it is taken and closes the payment; the unreadable result
    // is reported as a failure and not mistaken for a success.
    EXPECT_TRUE(client.handleOpenURL(kScheme + "://pay?result=maybe", collect(returned)));
    env.runUntilIdle();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].result, "fail");
    EXPECT_EQ(returned[0].error->code, PaymentError::Failed);
}

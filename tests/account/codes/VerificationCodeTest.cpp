// The code component on the manual clock, one row per screen rule: the countdown's labels, what
// the end of the countdown and a failed change do, and the check of a typed code.
#include "account/AccountText.h"
#include "account/codes/VerificationCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlo::test {
namespace {

using AtEnd = CodeRule::AtEnd;

// Holds the expected values as literals next to a reference to the rule itself, so a change to a
// rule's fields fails the test instead of silently moving the expectation with it. The reference
// needs rules that live as long as the table.
struct Row {
    const char* screen;
    const CodeRule& rule;
    AtEnd atEnd;
    bool expiresOnFailedChange;
};

const Row rows[] = {
    { "AccountRegisterViewController", CodeRule::registration, AtEnd::Expire, false },
    { "FindPasswordViewController", CodeRule::findPassword, AtEnd::Expire, true },
    { "UnBindPhoneViewController", CodeRule::unbindPhone, AtEnd::Expire, false },
    { "BindPhoneViewController", CodeRule::bindPhone, AtEnd::Expire, true },
    { "BindEmailViewController", CodeRule::bindEmail, AtEnd::Expire, true },
    { "SetPayPasswordViewController", CodeRule::setPayPassword, AtEnd::ReturnToNone, false },
    { "ChangePayPsdViewController", CodeRule::changePayPassword, AtEnd::StayValid, false },
    { "ChangeBankCardViewController", CodeRule::bindBankCard, AtEnd::Expire, true },
    { "BindBankCardViewController", CodeRule::deleteBankCard, AtEnd::Expire, true },
};

class VerificationCodeTest : public ::testing::Test {
protected:
    // The sender records each address and code in sends instead of delivering them. It captures
    // the fixture, so the component must not send after the fixture is gone. Every component made
    // here shares one button, label and owner, which matters where a test loops over several.
    std::shared_ptr<VerificationCode> make(const CodeRule& rule)
    {
        auto code = std::make_shared<VerificationCode>(rule, [this](const std::string& address, const std::string& sent) {
            sends.push_back({ address, sent });
        });
        code->attach(button, label, owner);
        return code;
    }
    static std::string typed(const VerificationCode& code) { return std::to_string(code.randomCode()); }

    // Declared first, so it is constructed before the widgets and destroyed after them.
    TestEnvironment env;
    std::shared_ptr<Button> button { std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 100, 40 }) };
    std::shared_ptr<Label> label { std::make_shared<Label>() };
    // Stands in for the screen. Only its lifetime counts, never the number in it.
    std::shared_ptr<int> owner { std::make_shared<int>(0) };
    std::vector<std::pair<std::string, std::string>> sends;
};

TEST_F(VerificationCodeTest, EachScreensCountdownAndItsEnd)
{
    // Without this, a format that dropped the number would give the same text for all seconds, and
    // the label comparisons below would pass whatever the countdown did.
    ASSERT_NE(VerificationCode::countdownText(300).find("300"), std::string::npos) << "the table's format fills in the seconds";
    const std::string incorrect = localText("kVorloToastStringIncorrectSecurityCode");
    const std::string expiredToast = localText("kVorloToastStringValideSecurityCode");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        // The list is shared by the rows, so the count of one below holds only if the previous
        // row's entry is gone.
        sends.clear();
        auto code = make(row.rule);
        EXPECT_EQ(row.rule.atEnd, row.atEnd);
        EXPECT_EQ(row.rule.expiresOnFailedChange, row.expiresOnFailedChange);

        code->request("13812345678");
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends[0].first, "13812345678");
        EXPECT_EQ(sends[0].second, typed(*code));
        EXPECT_FALSE(button->isEnabled()) << "disabled before any answer";

        code->answered({ { "result", 0 } });
        EXPECT_EQ(label->text(), VerificationCode::countdownText(300));
        EXPECT_TRUE(code->isTimerRunning());
        env.advanceBy(seconds(1));
        EXPECT_EQ(label->text(), VerificationCode::countdownText(299));
        // 1 + 298 = 299 seconds have passed, which leaves 1 of the 300 on the label.
        env.advanceBy(seconds(298));
        EXPECT_EQ(label->text(), VerificationCode::countdownText(1));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(code->refusal(typed(*code))) << "valid up to the last second";
        // Copied before the countdown ends, because two of the three endings replace the stored
        // number with a marker and the sent code could no longer be read back.
        std::string last = typed(*code);

        env.advanceBy(seconds(1));
        EXPECT_EQ(label->text(), VerificationCode::getCodeText());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(code->isTimerRunning());
        // Expire and ReturnToNone both refuse the old code but with different texts: the first
        // says it has run out, the second answers as if no code had been requested. StayValid
        // still accepts it, although the button and label are reset in the same way.
        switch (row.atEnd) {
        case AtEnd::Expire:
            EXPECT_EQ(code->randomCode(), VerificationCode::expired);
            EXPECT_EQ(code->refusal(last), expiredToast);
            break;
        case AtEnd::ReturnToNone:
            EXPECT_EQ(code->randomCode(), VerificationCode::none);
            EXPECT_EQ(code->refusal(last), incorrect);
            break;
        case AtEnd::StayValid:
            EXPECT_FALSE(code->refusal(last));
            break;
        }
        env.advanceBy(seconds(5));
        EXPECT_EQ(label->text(), VerificationCode::getCodeText()) << "the timer stopped";
    }
}

TEST_F(VerificationCodeTest, BeforeAnyRequestNothingPasses)
{
    auto code = make(CodeRule::bindPhone);
    EXPECT_EQ(code->randomCode(), VerificationCode::none);
    // Covers zero, a negative number, empty text and both ends of the six-digit range, so none of
    // them may be taken for a match while no code is stored.
    for (const char* text : { "0", "000000", "-1", "", "100000", "999999" })
        EXPECT_EQ(code->refusal(text), localText("kVorloToastStringIncorrectSecurityCode")) << text;
}

TEST_F(VerificationCodeTest, ARefusedOrUndeliveredRequestLeavesTheButtonWorkingAndTheCode)
{
    // A result other than 0, a null, a bare string and an object without a result must all count
    // as a refusal, without failing on the shape of the answer.
    const Json refusals[] = { Json { { "result", 1 }, { "failInfo", "发送太频繁" } }, Json(nullptr), Json("garbage"), Json::object() };
    for (const Json& answer : refusals) {
        auto code = make(CodeRule::registration);
        code->request("13812345678");
        std::string sent = typed(*code);
        code->answered(answer);
        EXPECT_TRUE(button->isEnabled()) << answer.dump();
        EXPECT_FALSE(code->isTimerRunning());
        EXPECT_FALSE(code->refusal(sent)) << "the stored code stays";
    }
    auto code = make(CodeRule::findPassword);
    code->request("13812345678");
    code->failed();
    EXPECT_TRUE(button->isEnabled());
    std::int32_t first = code->randomCode();
    code->request("13812345679");
    EXPECT_EQ(code->address(), "13812345679");
    EXPECT_FALSE(button->isEnabled());
    // Two random draws can coincide, and the first code would then rightly pass, so the check runs
    // only when they differ.
    if (code->randomCode() != first) {
        EXPECT_EQ(code->refusal(std::to_string(first)), localText("kVorloToastStringIncorrectSecurityCode"));
    }
}

TEST_F(VerificationCodeTest, AFailedChangeExpiresTheCodeOrKeepsItAsTheRuleSays)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        auto code = make(row.rule);
        code->request("a@b.cn");
        code->answered({ { "result", 0 } });
        std::string sent = typed(*code);
        code->changeFailed();
        if (row.expiresOnFailedChange) {
            EXPECT_EQ(code->refusal(sent), localText("kVorloToastStringValideSecurityCode"));
            EXPECT_TRUE(button->isEnabled());
            EXPECT_FALSE(code->isTimerRunning());
            EXPECT_EQ(label->text(), VerificationCode::getCodeText());
        } else {
            EXPECT_FALSE(code->refusal(sent));
            EXPECT_TRUE(code->isTimerRunning());
        }
        // Rows that keep the code leave their countdown running on the shared button and label, so
        // it is stopped before the next row. For the other rows the timer has already stopped, and
        // a second stop must do no harm.
        code->stopTimer();
    }
}

TEST_F(VerificationCodeTest, VerifyingAgainEndsTheCodeAtOnce)
{
    auto code = make(CodeRule::bindEmail);
    code->request("parent@mail.cn");
    code->answered({ { "result", 0 } });
    env.advanceBy(seconds(10));
    // Taken with 290 seconds left, so the refusal below comes from expireNow and not from the
    // countdown running out.
    std::string sent = typed(*code);
    code->expireNow();
    EXPECT_EQ(code->valideTime(), 0);
    EXPECT_EQ(code->refusal(sent), localText("kVorloToastStringValideSecurityCode"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(label->text(), VerificationCode::getCodeText());
    EXPECT_FALSE(code->isTimerRunning());
}

TEST_F(VerificationCodeTest, ARunningCountdownKeepsItsScreenAndIsNotRestarted)
{
    // A weak pointer watches the owner without keeping it alive. After the reset below, only the
    // component can still be holding it.
    std::weak_ptr<int> screen = owner;
    auto code = make(CodeRule::unbindPhone);
    code->request("13812345678");
    code->answered({ { "result", 0 } });
    owner.reset();
    EXPECT_FALSE(screen.expired()) << "the running countdown holds its screen";
    env.advanceBy(seconds(100));
    // A second start during a countdown must change nothing: 300 - 100 leaves 200, while a restart
    // would show 300 again.
    code->startTimer();
    EXPECT_EQ(label->text(), VerificationCode::countdownText(200));
    env.advanceBy(seconds(200));
    EXPECT_TRUE(screen.expired()) << "let go when the countdown ended";
}

TEST_F(VerificationCodeTest, CodesHaveSixDigits)
{
    auto code = make(CodeRule::bindPhone);
    for (int i = 0; i < 2000; ++i) {
        code->request("13812345678");
        ASSERT_GE(code->randomCode(), 100000);
        ASSERT_LE(code->randomCode(), 999999);
        // The lowest code is 100000, so no leading zero can be lost when the number becomes text.
        ASSERT_EQ(sends.back().second.size(), 6u);
    }
}

TEST_F(VerificationCodeTest, ATypedCodeIsReadAsADecimalNumber)
{
    auto code = make(CodeRule::bindPhone);
    code->request("13812345678");
    code->answered({ { "result", 0 } });
    std::string sent = typed(*code);
    EXPECT_FALSE(code->refusal(sent));
    EXPECT_FALSE(code->refusal(" " + sent)) << "leading blanks, as a number is read";
    // For a sent code of 123456, the cut text reads as 12345 and the lengthened one below as
    // 1123456. Both are different numbers, so neither a prefix nor a matching ending is enough.
    EXPECT_TRUE(code->refusal(sent.substr(0, 5)));
    EXPECT_TRUE(code->refusal("1" + sent));
}

}
}

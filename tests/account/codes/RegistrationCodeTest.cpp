// Phone registration, finding the login password and unbinding a number, driven through the
// login navigation against a server that checks the codes.
#include "tests/account/codes/CodeScreensFixture.h"

#include "account/codes/AccountRegisterViewController.h"
#include "account/codes/FindPasswordViewController.h"
#include "account/codes/UnBindPhoneViewController.h"
#include "account/login/RegisterLoginViewController.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"
#include "widgets/popups/ActivityView.h"

namespace vorlo::test {
namespace {

// The same constants install the answers and count the requests. They must stay identical to the
// paths the screens use, because a check for zero requests would also pass on a path that nothing
// calls.
constexpr const char* registerCodePath = "app/openRegister/getPhoneRegisterCode";
constexpr const char* registerPath = "app/openRegister/savePhoneRegister";
constexpr const char* findCodePath = "app/openRegister/getFindPwdCode";
constexpr const char* findSavePath = "app/openRegister/updatePasswordByPhone";
// Eleven digits, the length at which the phone fields stop. The other inputs are built from it:
// "1381234567" is one digit short, "13812345679" is valid but another number, and "138123456789"
// has a twelfth digit that the field drops, which leaves exactly this number.
constexpr const char* number = "13812345678";

class RegistrationCodeTest : public CodeScreensFixture {
protected:
    // Stored as 0 before the app is launched, so that the 1 which the registration test reads at
    // its end can only have been written during that test.
    RegistrationCodeTest() { UserDefaults::standard().setInteger(0, "NeedAutoLogin"); }
    // The visible alerts are held statically by AlertView, so one left open would be counted by
    // the next test that expects exactly one.
    ~RegistrationCodeTest() override { AlertView::dismissAll(); }

    // Gives null when the top screen is of another class, so it serves both as a check of the type
    // and as the condition of a wait. Tests assert the result before they use it.
    template<class Screen>
    std::shared_ptr<Screen> top() const
    {
        return std::dynamic_pointer_cast<Screen>(m_delegate->Nav1()->topViewController());
    }
    // The find-password screen opened from the registration with `number`, its code got and typed
    // with a new password twice.
    std::shared_ptr<FindPasswordViewController> openFindPasswordWithCode()
    {
        // No save path is listed, because both callers have already given findSavePath an answer
        // of their own, a refusal or a dropped connection.
        checkCodes(findCodePath, "authCode", {});
        auto registerScreen = openRegister();
        // The fatal gtest assertions need a function that returns void, so a failure is handed
        // back as null and the calling test asserts on it.
        if (!registerScreen)
            return nullptr;
        registerScreen->textPhone->setText(number);
        registerScreen->btnFindPasswordClickAction();
        m_env.advanceBy(seconds(1));
        auto screen = top<FindPasswordViewController>();
        if (!screen)
            return nullptr;
        // The order matters: serverCode() has something to read only after the request has reached
        // the server, and the screen accepts a typed code only after one was asked for.
        getCode(*screen->btnCode, *screen->labelCode, findCodePath);
        screen->textCode->setText(serverCode(findCodePath));
        screen->textNewPwd->setText("abc123");
        screen->textNewPwdAgain->setText("abc123");
        return screen;
    }
    // Launches the app itself, so a test that starts here does not call launchReady(). The
    // find-password test, which begins on the login screen, launches it on its own.
    std::shared_ptr<AccountRegisterViewController> openRegister()
    {
        launchReady();
        login()->btnRegister->sendActions(ControlEvent::TouchUpInside);
        m_env.advanceBy(seconds(1));
        return top<AccountRegisterViewController>();
    }
    // Writes all four fields at once, so that a value spoiled by one case cannot stay behind and
    // decide the result of the next.
    void fill(AccountRegisterViewController& screen, const std::string& phone, const std::string& code, const std::string& nick,
        const std::string& password)
    {
        screen.textPhone->setText(phone);
        screen.textCode->setText(code);
        screen.textNickName->setText(nick);
        screen.textPassword->setText(password);
    }
};

TEST_F(RegistrationCodeTest, TheRegistrationChecksComeInTheirOrder)
{
    checkCodes(registerCodePath, "authCode", { registerPath });
    auto screen = openRegister();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->titleLabel()->text(), "账号注册");
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/register.png"), 2);

    // All four fields are filled, yet the form counts as incomplete: a code typed before any was
    // requested is treated like a missing one.
    fill(*screen, number, "123456", "小红", "abc123");
    screen->btnRegisterClickAction();
    EXPECT_EQ(lastToast(), "您填写完整的注册信息") << "no code was asked for";

    screen->textPhone->setText("1381234567");
    screen->btnCodeClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringInvalideAccountMobile"));
    EXPECT_EQ(requestCount("POST", registerCodePath), 0u);

    screen->textPhone->setText(number);
    getCode(*screen->btnCode, *screen->labelCode, registerCodePath);
    EXPECT_EQ(lastToast(), L("kVorloToastStringSendSecurityCode"));
    const std::string code = serverCode(registerCodePath);
    struct Case {
        const char* phone;
        std::string code;
        const char* nick;
        const char* password;
        std::string toast;
    };
    // The rows start from a good form and spoil one field. "abc12" has five characters and fails
    // on length, while "abc 123" has seven, passes the length and fails on the space. The short
    // phone also differs from the number that got the code, and its toast shows that the format is
    // checked before the change of number. The wrong code is 111111 unless the server happened to
    // issue that, and then 222222.
    const Case cases[] = {
        { number, code, "", "abc123", "您填写完整的注册信息" },
        { number, code, "小红", "", "您填写完整的注册信息" },
        { number, code, "小红!", "abc123", "昵称支持1-10位汉字、英文、数字" },
        { "1381234567", code, "小红", "abc123", "请输入有效的手机号" },
        { number, code == "111111" ? "222222" : "111111", "小红", "abc123", L("kVorloToastStringIncorrectSecurityCode") },
        { number, code, "小红", "abc12", "请输入6-16位密码" },
        { number, code, "小红", "abc 123", "密码支持6-16位大写、小写英文和数字" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        // The first two rows expect the same text, so without clearing, the toast of the first
        // could satisfy the second.
        clearToasts();
        fill(*screen, c.phone, c.code, c.nick, c.password);
        screen->btnRegisterClickAction();
        EXPECT_EQ(lastToast(), c.toast);
    }
    EXPECT_EQ(requestCount("POST", registerPath), 0u) << "no refused form is sent";

    // Another number after the code was sent: verifying again ends the code.
    fill(*screen, "13812345679", code, "小红", "abc123");
    // The changed number is well formed and the code is right, so the form passes the checks of
    // the table and stops at the comparison with the number that got the code. That raises an
    // alert with a choice instead of a toast.
    screen->btnRegisterClickAction();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    auto alert = AlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "您修改了手机号，需要重新验证吗？");
    EXPECT_TRUE(alert->tapButton("重新验证"));
    EXPECT_EQ(screen->textCode->text(), "");
    EXPECT_TRUE(screen->btnCode->isEnabled());
    EXPECT_EQ(screen->labelCode->text(), VerificationCode::getCodeText());
    clearToasts();
    // The original number and the real code are put back, and the form is still refused as
    // expired. This shows that the screen gave up the code itself and did not merely empty the
    // field.
    fill(*screen, number, code, "小红", "abc123");
    screen->btnRegisterClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
}

TEST_F(RegistrationCodeTest, ARefusedCodeRequestWithoutATextSaysTheNetworkFailure)
{
    auto screen = openRegister();
    ASSERT_TRUE(screen);
    auto window = m_delegate->window();
    screen->textPhone->setText(number);
    const auto refusals = refusalsWithoutText();
    // Counting from 1 lets the counter double as the expected total of requests: with sent at 2,
    // refusals[1] is the answer and two requests must have arrived.
    for (std::size_t sent = 1; sent <= refusals.size(); ++sent) {
        const Json& refusal = refusals[sent - 1];
        clearToasts();
        m_server.answer("POST", registerCodePath, FakeSchoolServer::Answer::envelope(refusal));
        // The tap goes through the window at the button's centre, converted to window coordinates,
        // instead of calling the action. A button left disabled by the previous refusal would
        // therefore send nothing and fail the count.
        window->tapAt(screen->btnCode->convertPoint(screen->btnCode->bounds().center(), window.get()));
        // Both conditions are needed, since the server records the request before the screen has
        // handled the reply. The next check then compares the whole toast list, so an extra toast
        // would fail too.
        ASSERT_TRUE(waitFor([&] { return requestCount("POST", registerCodePath) == sent && !toasts().empty(); })) << refusal.dump();
        EXPECT_EQ(toasts(), std::vector<std::string> { networkFailedToast }) << refusal.dump();
        EXPECT_TRUE(screen->btnCode->isEnabled()) << "the button works again";
    }
}

TEST_F(RegistrationCodeTest, ThePhoneAndCodeFieldsStopAtTheirLimits)
{
    auto screen = openRegister();
    ASSERT_TRUE(screen);
    type(*screen->textPhone, "138123456789");
    EXPECT_EQ(screen->textPhone->text(), number);
    EXPECT_EQ(lastToast(), "手机号最多11位");
    // At the limit a deletion has to pass although the field is full; otherwise the user could not
    // correct a number of eleven digits.
    EXPECT_TRUE(screen->textPhone->deleteBackward()) << "deleting always works";
    type(*screen->textCode, "1234567");
    EXPECT_EQ(screen->textCode->text(), "123456");
    EXPECT_EQ(lastToast(), "验证码最多6位");
    EXPECT_TRUE(screen->textPassword->isSecureTextEntry());
}

TEST_F(RegistrationCodeTest, ARegistrationSavesTheAccountAndOpensTheSchoolSearch)
{
    std::vector<Json> opened;
    // A plain screen stands in for the school search and records the arguments it was opened with.
    // Its creation is also the signal the test waits for to know that the registration went
    // through.
    AppSeams::shared().screens.registerScreen("AddSchoolViewController", [&](const ScreenArgs& args) {
        opened.push_back(args.values);
        return std::make_shared<ViewController>();
    });
    checkCodes(registerCodePath, "authCode", {});
    Json answer = userAnswer(number, 88, 0);
    m_server.respond("POST", registerPath, [this, answer](const FakeSchoolServer::Request& request) {
        // The handler shares m_codes with the fixture, so it takes the fixture's mutex before it
        // compares the code. It replaces the usual code check because a right code must be
        // answered here with a whole account.
        std::lock_guard lock(m_codesMutex);
        bool valid = requestValue(request, "authCode") == m_codes[registerCodePath];
        return FakeSchoolServer::Answer::envelope(valid ? answer : Json { { "result", 1 }, { "failInfo", "验证码错误" } });
    });
    rememberSecret("regPass88");
    auto screen = openRegister();
    ASSERT_TRUE(screen);
    // The code request needs the number first. fill() then writes the same number again, so the
    // alert about a changed number does not come up.
    screen->textPhone->setText(number);
    getCode(*screen->btnCode, *screen->labelCode, registerCodePath);
    fill(*screen, number, serverCode(registerCodePath), "小红", "regPass88");
    screen->btnRegisterClickAction();
    // Checked straight after the click with no wait: the running state and its label have to be
    // set within the click itself, because that state is what makes the second click below do
    // nothing.
    EXPECT_TRUE(screen->isThreadRunning());
    EXPECT_EQ(screen->progress()->label()->text(), "正在注册");
    screen->btnRegisterClickAction();
    ASSERT_TRUE(waitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(requestCount("POST", registerPath), 1u) << "a second tap while registering is ignored";
    Json body = m_server.requestsTo("POST", registerPath).at(0).json();
    EXPECT_EQ(body["phone"], number);
    EXPECT_EQ(body["nickName"], "小红");
    EXPECT_EQ(body["authCode"], serverCode(registerCodePath));
    // The two requests name the device differently: the registration sends the identifier as it
    // is, the code request sends its MD5. Swapping them fails here.
    EXPECT_EQ(body["imei"], DeviceIdTool::UDID16());
    Json codeBody = m_server.requestsTo("POST", registerCodePath).at(0).json();
    EXPECT_EQ(codeBody["imei"], MD5::md5(DeviceIdTool::UDID16()));
    EXPECT_EQ(opened[0], (Json { { "flag", true } }));
    auto saved = SavedAccountEntry::readList();
    ASSERT_TRUE(saved && !saved->empty());
    EXPECT_EQ(json::integerValue(saved->at(0), "loginType"), 2);
    EXPECT_EQ(UserDefaults::standard().integerForKey("NeedAutoLogin"), 1);
    EXPECT_EQ(SavedPasswordStore::read(number), "regPass88");
    EXPECT_TRUE(toasted("注册成功"));
    EXPECT_TRUE(m_delegate->flags().isMainNeedRefresh);
    // The account is saved but the user is not yet inside the app: neither the tabs nor the chat
    // login may start while the school search is open.
    EXPECT_FALSE(tabBarShows());
    EXPECT_FALSE(ImClient::shared()->isLoggedIn());
}

TEST_F(RegistrationCodeTest, FindingThePasswordChecksTheFormAndSavesForTheNumberThatGotTheCode)
{
    checkCodes(findCodePath, "authCode", { findSavePath });
    launchReady();
    login()->forgetPwdBtn();
    auto screen = top<FindPasswordViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textPhone->text(), "") << "opened from the login screen";
    m_env.advanceBy(seconds(1));
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/findpassword.png"), 2);
    // The field keeps "13812345678" after dropping the last digit, and that is the number the code
    // below is requested for. The final check of the saved phone relies on it.
    type(*screen->textPhone, "138123456789");
    EXPECT_EQ(lastToast(), "手机号最多11位");
    getCode(*screen->btnCode, *screen->labelCode, findCodePath);
    const std::string code = serverCode(findCodePath);
    struct Case {
        std::string code;
        const char* password;
        const char* again;
        std::string toast;
    };
    const std::string wrong = code == "111111" ? "222222" : "111111";
    // The code is right in the rows that test the passwords, so it cannot cause the toast there.
    // "abc12" is one character short, "abc_123" is long enough but holds an underscore, and the
    // last pair differs only in its final digit.
    const Case cases[] = {
        { code, "abc123", "", "您填写的信息不完整" },
        { "", "abc123", "abc123", "您填写的信息不完整" },
        { wrong, "abc123", "abc123", L("kVorloToastStringIncorrectSecurityCode") },
        { code, "abc12", "abc12", "为了您的账号安全，密码最少需要6位" },
        { code, "abc_123", "abc_123", "密码只能是字母或数字" },
        { code, "abc123", "abc124", "两次输入的密码不一致" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        clearToasts();
        screen->textCode->setText(c.code);
        screen->textNewPwd->setText(c.password);
        screen->textNewPwdAgain->setText(c.again);
        screen->btnNextClickAction();
        EXPECT_EQ(lastToast(), c.toast);
    }
    screen->textNewPwd->setText("");
    // Seventeen characters are typed and the last one, 7, is dropped, which leaves sixteen.
    type(*screen->textNewPwd, "abcdefghij1234567");
    EXPECT_EQ(screen->textNewPwd->text(), "abcdefghij123456");
    EXPECT_EQ(lastToast(), "密码最多16位");

    // The field edited after the code went out: the number that got the code is the one saved.
    rememberSecret("newPass77");
    // In the same situation the registration screen stops with an alert. This screen goes on
    // without asking and sends the number it remembered, not the one in the field.
    screen->textPhone->setText("13912345678");
    screen->textCode->setText(code);
    screen->textNewPwd->setText("newPass77");
    screen->textNewPwdAgain->setText("newPass77");
    screen->btnNextClickAction();
    EXPECT_EQ(screen->aview()->label()->text(), "正在保存密码");
    ASSERT_TRUE(waitFor([&] { return toasted("新密码设置成功"); }));
    Json body = m_server.requestsTo("POST", findSavePath).at(0).json();
    EXPECT_EQ(body["phone"], number);
    EXPECT_EQ(body["password"], "newPass77");
    m_env.advanceBy(seconds(1));
    EXPECT_EQ(m_delegate->Nav1()->topViewController(), login()) << "back on the login screen";
}

TEST_F(RegistrationCodeTest, ARefusedPasswordSaveExpiresTheCode)
{
    m_server.answer("POST", findSavePath, FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "账号不存在" } }));
    auto screen = openFindPasswordWithCode();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textPhone->text(), number) << "opened from the registration with its number";
    screen->btnNextClickAction();
    ASSERT_TRUE(waitFor([&] { return toasted("账号不存在"); }));
    EXPECT_TRUE(screen->btnCode->isEnabled());
    clearToasts();
    // Nothing in the form has changed, so the new toast comes from the spent code. The count of
    // one below shows that the screen refuses it without asking the server again.
    screen->btnNextClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
    EXPECT_EQ(requestCount("POST", findSavePath), 1u);
}

// A save that gets no reply spends the code too: the next one says the code has expired.
TEST_F(RegistrationCodeTest, APasswordSaveWithoutAReplyExpiresTheCode)
{
    // The server receives and counts the request but closes the connection instead of replying, so
    // the screen sees a network failure and not a refusal.
    FakeSchoolServer::Answer dropped;
    dropped.dropConnection = true;
    m_server.answer("POST", findSavePath, dropped);
    auto screen = openFindPasswordWithCode();
    ASSERT_TRUE(screen);
    auto window = m_delegate->window();
    auto tapNext = [&] { window->tapAt(screen->btnNext->convertPoint(screen->btnNext->bounds().center(), window.get())); };
    tapNext();
    ASSERT_TRUE(waitFor([&] { return toasted("数据获取失败，请检查网络连接"); }));
    clearToasts();
    tapNext();
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
    EXPECT_EQ(requestCount("POST", findSavePath), 1u);
}

TEST_F(RegistrationCodeTest, UnbindingANumberLeadsToThePhoneModeRegistrationInItsPlace)
{
    checkCodes("app/openRegister/getUnbindPhoneCode", "authCode", { "app/openRegister/saveUnbindPhone" });
    auto registerScreen = openRegister();
    ASSERT_TRUE(registerScreen);
    registerScreen->textPhone->setText("1381234");
    registerScreen->btnUnbindPhoneClickAction();
    EXPECT_EQ(lastToast(), "请输入有效的手机号");
    registerScreen->textPhone->setText(number);
    registerScreen->btnUnbindPhoneClickAction();
    m_env.advanceBy(seconds(1));
    auto screen = top<UnBindPhoneViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->textPhone->text(), number);
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/unbindphone.png"), 2);
    screen->btnNextClickAction();
    EXPECT_EQ(lastToast(), "请输入验证码");
    getCode(*screen->btnCode, *screen->labelCode, "app/openRegister/getUnbindPhoneCode");
    screen->textCode->setText(serverCode("app/openRegister/getUnbindPhoneCode"));
    screen->btnNextClickAction();
    // Read before any wait, while the request is still under way, because the button has to be
    // disabled by the click itself.
    EXPECT_FALSE(screen->btnNext->isEnabled());
    ASSERT_TRUE(waitFor([&] { return top<RegisterLoginViewController>() != nullptr; }));
    m_env.advanceBy(seconds(1));
    auto next = top<RegisterLoginViewController>();
    EXPECT_TRUE(next->isRegisterByPhone());
    EXPECT_EQ(next->registerInfo()->phoneNumber, number);
    EXPECT_EQ(next->registerInfo()->registerType, RegisterInfo::phoneAfterUnbind);
    auto stack = m_delegate->Nav1()->viewControllers();
    ASSERT_GE(stack.size(), 2u);
    // The entry below the top is the registration, so the unbind screen was replaced and not
    // merely covered. Going back must not lead to a form for a number that is already unbound.
    EXPECT_EQ(stack[stack.size() - 2], registerScreen) << "going back returns to the registration";
    EXPECT_TRUE(toasted("手机解绑成功"));
    Json body = m_server.requestsTo("POST", "app/openRegister/saveUnbindPhone").at(0).json();
    EXPECT_EQ(body["phone"], number);
    EXPECT_EQ(body["authCode"], serverCode("app/openRegister/getUnbindPhoneCode"));
}

}
}

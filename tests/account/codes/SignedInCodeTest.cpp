// The signed-in user's code screens on the person-centre tab: pay passwords, the bank card, the
// phone and e-mail bindings, the social bindings and the login-password change, against a server
// that checks the codes; the digests and encodings are compared with openssl and Python.
#include "tests/account/codes/CodeScreensFixture.h"
#include "tests/account/FindView.h"

#include "account/codes/BankCardViewController.h"
#include "account/codes/BindAccountViewController.h"
#include "account/codes/BindAddressViewController.h"
#include "account/codes/ChangePsdViewController.h"
#include "account/codes/PayPasswordViewController.h"
#include "core/stores/DeviceIdTool.h"
#include "core/stores/MD5.h"
#include "platform/sdk/share/ShareClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"
#include "widgets/UITool.h"
#include "widgets/popups/PopDialogView.h"

#include <filesystem>
#include <fstream>

namespace vorlo::test {
namespace {

// The screens for setting and for changing the pay password share this path and differ in the
// "type" they send, "new" or "modify".
constexpr const char* payCodePath = "app/scoreShop/getAuthCode";
constexpr const char* savePayPath = "app/scoreShop/savePayPasswd";
constexpr const char* modifyPayPath = "app/scoreShop/modifyPayPassword";
constexpr const char* bindCardCodePath = "member/bankCardValidator/bind";
constexpr const char* deleteCardCodePath = "member/bankCardValidator/delete";
constexpr const char* createCardPath = "app/customServer/bankCard/create";
constexpr const char* deleteCardPath = "app/customServer/bankCard/delete";
constexpr const char* researchCardPath = "app/customServer/bankCard/research";
constexpr const char* phoneCodePath = "member/phoneBindAuthCode";
constexpr const char* emailCodePath = "member/emailValidator";

// Computes the digest outside the program, so that the app's MD5 is not checked against itself.
// printf '%s' adds no newline, which would change the digest. The text is put between single
// quotes in a shell command and so must not contain one; the callers pass digits.
std::string opensslMd5(const std::string& text)
{
    std::string out = runCommand("printf '%s' '" + text + "' | openssl dgst -md5");
    // openssl prints a label, a space and then the digest, so the part after the last space is
    // taken. Output without a space is used whole, and the line ending is stripped afterwards so
    // that the comparison is on the hex digits alone.
    auto space = out.find_last_of(' ');
    std::string digest = space == std::string::npos ? out : out.substr(space + 1);
    while (!digest.empty() && (digest.back() == '\n' || digest.back() == '\r'))
        digest.pop_back();
    return digest;
}

// Python's reading of a form or query: each key with its one value.
Json pythonParse(const std::filesystem::path& folder, const std::string& form)
{
    // The form goes through a file because its & and % signs would otherwise need quoting in the
    // shell. The unnamed streams are closed at the end of their statements, so both files are
    // complete before Python starts.
    auto input = folder / "form.txt";
    std::ofstream(input, std::ios::binary) << form;
    auto script = folder / "parse.py";
    // parse_qs gives a list for each key, and v[0] takes its first value. keep_blank_values keeps
    // empty fields: "a=1&b=" becomes {"a": "1", "b": ""}, where b would otherwise vanish and a
    // field sent empty would look like one not sent.
    std::ofstream(script) << "import json, sys, urllib.parse\n"
                             "text = open(sys.argv[1], encoding='utf-8').read()\n"
                             "print(json.dumps({k: v[0] for k, v in urllib.parse.parse_qs(text, keep_blank_values=True).items()}))\n";
    return Json::parse(runCommand("python3 " + script.string() + " " + input.string()));
}

// Percent-encodes one value with Python as an independent reference: "a&b #1" becomes
// "a%26b%20%231". safe='' also escapes the slash, which quote() leaves alone by default, and
// end='' keeps a newline out of the result.
std::string pythonQuote(const std::filesystem::path& folder, const std::string& value)
{
    auto input = folder / "value.txt";
    std::ofstream(input, std::ios::binary) << value;
    auto script = folder / "quote.py";
    std::ofstream(script) << "import sys, urllib.parse\n"
                             "print(urllib.parse.quote(open(sys.argv[1], encoding='utf-8').read(), safe=''), end='')\n";
    return runCommand("python3 " + script.string() + " " + input.string());
}

class SignedInCodeTest : public CodeScreensFixture {
protected:
    // The card-entry screen with its code got and every field filled.
    std::shared_ptr<ChangeBankCardViewController> openCardEntryWithCode()
    {
        auto entry = show(ChangeBankCardViewController::create());
        getCode(*entry->codeButton, *entry->codeLabel, bindCardCodePath);
        entry->nameTextView->setText("王老师");
        entry->bankCardTextView->setText("6222");
        entry->bankNameTextView->setText("建设银行");
        // Despite its name, phoneTextView is the field for the code; its limit toast in the card
        // field test speaks of the code as well.
        entry->phoneTextView->setText(serverCode(bindCardCodePath));
        return entry;
    }
    // Signs in, selects the tab of nav() and pushes an ordinary screen as a known floor. The
    // screens under test go above m_settings, so a closed screen shows as m_settings on top, and a
    // replaced one as a new top with m_settings still right below it.
    SignedInCodeTest()
    {
        UserDefaults::standard().setInteger(0, "NeedAutoLogin");
        signInWithPhone();
        m_delegate->tabBarController()->setSelectedViewController(nav());
        m_settings = std::make_shared<BaseViewController>();
        nav()->pushViewController(m_settings, false);
        m_env.advanceBy(seconds(1));
    }
    // ShareClient is shared by the whole process. A test that sets a failing response and ends
    // before it is used would otherwise pass it on to the next test.
    ~SignedInCodeTest() override
    {
        AlertView::dismissAll();
        ShareClient::shared().setNextResponseCode(ShareResponse::success);
    }

    std::shared_ptr<NavigationController> nav() const { return m_delegate->Nav4(); }
    // Pushes without animation, lets a second pass and returns the same pointer, so a test can
    // create and show a screen in one expression and keep its concrete type.
    template<class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen)
    {
        nav()->pushViewController(screen, false);
        m_env.advanceBy(seconds(1));
        return screen;
    }
    template<class Screen>
    std::shared_ptr<Screen> top() const
    {
        return std::dynamic_pointer_cast<Screen>(nav()->topViewController());
    }
    // Gives null when fewer than two screens are on the stack, which also keeps the index from
    // wrapping below zero. Tests use it to tell a replaced screen from one that was covered by
    // another push.
    std::shared_ptr<ViewController> belowTop() const
    {
        auto& stack = nav()->viewControllers();
        return stack.size() >= 2 ? stack[stack.size() - 2] : nullptr;
    }
    // The dialog is looked for in the whole window, not on the navigation stack. It is null when
    // none is shown, and tests look it up again after an action that opens a new one.
    std::shared_ptr<PopDialogView> dialog() const { return findView<PopDialogView>(m_delegate->window()); }

    std::shared_ptr<BaseViewController> m_settings;
};

// ---- Pay password ----

TEST_F(SignedInCodeTest, SettingAPayPasswordChecksTheFormAndSendsOnlyTheDigest)
{
    checkCodes(payCodePath, "authCode", { savePayPath });
    auto screen = show(SetPayPasswordViewController::create(nullptr));
    EXPECT_EQ(screen->phoneNumber->text(), "您的手机号 138****5678");
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/setpaypassword.png"), 2);
    EXPECT_TRUE(screen->passwordTextField->isSecureTextEntry());
    EXPECT_TRUE(screen->passwordAgainTextField->isSecureTextEntry());
    // The seventh digit is dropped and a toast tells the limit. The code field below has the same
    // length but a text of its own.
    type(*screen->passwordTextField, "1234567");
    EXPECT_EQ(screen->passwordTextField->text(), "123456");
    EXPECT_EQ(lastToast(), L("kVorloToastStringLengthNeedSix"));
    type(*screen->codeTextField, "1234567");
    EXPECT_EQ(lastToast(), "最多输入6位");

    screen->codeTextField->setText("");
    screen->setPasswordClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringIncorrectSecurityCode")) << "no code was asked for";
    getCode(*screen->getCodeButton, *screen->getCodeLabel, payCodePath);
    auto codeRequest = m_server.requestsTo("POST", payCodePath).at(0);
    EXPECT_EQ(requestValue(codeRequest, "type"), "new");
    // The label on the screen masks the number, but the request has to carry all eleven digits.
    EXPECT_EQ(requestValue(codeRequest, "mobile"), "13812345678");
    EXPECT_EQ(requestValue(codeRequest, "title"), "");
    const std::string code = serverCode(payCodePath);
    struct Case {
        const char* password;
        const char* again;
        std::string toast;
    };
    // The right code is typed in each round, so the toasts come from the passwords. "13579" is
    // repeated correctly and can fail only on its length; "135791" has the right length and
    // differs from the first entry in its last digit.
    const Case cases[] = {
        { "", "135790", L("kVorloToastStringIncorrectPassword") },
        { "135790", "", L("kVorloToastStringIncorrectPassword") },
        { "13579", "13579", L("kVorloToastStringLengthNeedSix") },
        { "135790", "135791", L("kVorloToastStringPasswordNotMatch") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        clearToasts();
        screen->codeTextField->setText(code);
        screen->passwordTextField->setText(c.password);
        screen->passwordAgainTextField->setText(c.again);
        screen->setPasswordClickAction();
        EXPECT_EQ(lastToast(), c.toast);
    }

    const std::string digest = opensslMd5("135790");
    // If openssl were missing or printed something else, the checks on the digest below would mean
    // little, so the test stops here unless it has the 32 hex digits of an MD5.
    ASSERT_EQ(digest.size(), 32u);
    rememberSecret("135790");
    rememberSecret(digest);
    screen->passwordTextField->setText("135790");
    screen->passwordAgainTextField->setText("135790");
    // The second click follows at once, before a reply can have been handled, so the screen itself
    // has to notice that a save is under way.
    screen->setPasswordClickAction();
    screen->setPasswordClickAction();
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedUserInfo()->hasPayPasswd; }));
    EXPECT_EQ(requestCount("POST", savePayPath), 1u) << "the second tap while saving is ignored";
    auto saved = m_server.requestsTo("POST", savePayPath).at(0);
    EXPECT_EQ(saved.body.find("135790"), std::string::npos);
    Json decoded = pythonParse(m_env.root(), saved.body);
    // The whole object is compared, so an unexpected extra field fails just like a missing one.
    // The values are strings, even the user id, because a form carries nothing but text.
    EXPECT_EQ(decoded, (Json { { "imei", MD5::md5(DeviceIdTool::UDID16()) }, { "account", "teacher9" }, { "userId", "42" },
                           { "userType", "1" }, { "payPasswd", digest }, { "authCode", code } }));
    EXPECT_EQ(pythonParse(m_env.root(), saved.query), decoded) << "the same form in the query";
    EXPECT_TRUE(toasted(L("kVorloToastStringSetPasswordSuccess")));
    m_env.advanceBy(seconds(1));
    EXPECT_EQ(nav()->topViewController(), m_settings) << "opened without an order, it closes";
}

TEST_F(SignedInCodeTest, APayPasswordSetDuringAPurchaseGivesItsPlaceToThePayment)
{
    std::vector<Json> payments;
    AppSeams::shared().screens.registerScreen("PaymentViewController", [&](const ScreenArgs& args) {
        payments.push_back(args.values);
        return std::make_shared<BaseViewController>();
    });
    checkCodes(payCodePath, "authCode", { savePayPath });
    const Json order = { { "orderId", 31 }, { "price", "12.50" } };
    auto screen = show(SetPayPasswordViewController::create(order));
    getCode(*screen->getCodeButton, *screen->getCodeLabel, payCodePath);
    screen->codeTextField->setText(serverCode(payCodePath));
    screen->passwordTextField->setText("246802");
    screen->passwordAgainTextField->setText("246802");
    rememberSecret("246802");
    rememberSecret(MD5::md5("246802"));
    screen->setPasswordClickAction();
    ASSERT_TRUE(waitFor([&] { return !payments.empty(); }));
    m_env.advanceBy(seconds(1));
    EXPECT_EQ(payments[0], (Json { { "scoreIsEnoughForPay", true }, { "extraData", order } }));
    EXPECT_EQ(belowTop(), m_settings) << "the payment stands where the set screen stood";
    // Goes through the whole stack, because the check on the entry below the top would miss a set
    // screen left deeper down.
    for (auto& shown : nav()->viewControllers())
        EXPECT_NE(shown, screen);
}

TEST_F(SignedInCodeTest, AtTheCountdownsEndTheSetScreenForgetsTheCodeAndTheChangeScreenKeepsIt)
{
    checkCodes(payCodePath, "authCode", { savePayPath, modifyPayPath });
    auto set = show(SetPayPasswordViewController::create(nullptr));
    getCode(*set->getCodeButton, *set->getCodeLabel, payCodePath);
    std::string code = serverCode(payCodePath);
    // Long enough for the countdown to run out. From here the screens differ: this one drops the
    // code, so even the right one is then refused as incorrect, while the change screen further
    // down still accepts it.
    m_env.advanceBy(seconds(300));
    set->codeTextField->setText(code);
    set->passwordTextField->setText("135790");
    set->passwordAgainTextField->setText("135790");
    clearToasts();
    set->setPasswordClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringIncorrectSecurityCode"));
    nav()->popViewController(false);

    auto change = show(ChangePayPsdViewController::create());
    // With no code asked for, this screen reports a missing code, while the set screen calls it
    // incorrect in the same situation.
    change->setPasswordClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringAuthCodeIsNull"));
    getCode(*change->getCodeButton, *change->getCodeLabel, payCodePath);
    EXPECT_EQ(requestValue(m_server.requestsTo("POST", payCodePath).at(0), "type"), "modify");
    code = serverCode(payCodePath);
    m_env.advanceBy(seconds(300));
    // The label is back to its first text, which proves that the countdown is over before the old
    // code is tried.
    EXPECT_EQ(change->getCodeLabel->text(), VerificationCode::getCodeText());
    change->codeTextField->setText(code);
    // The current password is left out on purpose. The toast about the password can appear only
    // once the code check is passed, so it proves that the code survived without sending anything.
    change->curPasswordTextField->setText("");
    change->passwordTextField->setText("112233");
    change->passwordAgainTextField->setText("112233");
    change->setPasswordClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringIncorrectPassword")) << "the code still passed";
    for (const char* secret : { "135790", "112233", "998877" }) {
        rememberSecret(secret);
        rememberSecret(MD5::md5(secret));
    }
    change->curPasswordTextField->setText("998877");
    change->setPasswordClickAction();
    ASSERT_TRUE(waitForRequest("POST", modifyPayPath));
    auto sent = m_server.requestsTo("POST", modifyPayPath).at(0);
    // "oldPaswd" and "newPaswd" are the field names that go over the wire, spelled with a single
    // s, and the test has to use the same spelling. Both values are digests made by openssl, not
    // by the app.
    EXPECT_EQ(requestValue(sent, "oldPaswd"), opensslMd5("998877"));
    EXPECT_EQ(requestValue(sent, "newPaswd"), opensslMd5("112233"));
    EXPECT_EQ(requestValue(sent, "authCode"), code);
    ASSERT_TRUE(waitFor([&] { return UserInfo::sharedUserInfo()->hasPayPasswd; }));
}

TEST_F(SignedInCodeTest, ThePasswordManagementLeadsToTheRightPayPasswordScreen)
{
    for (bool hasPayPassword : { false, true }) {
        // Set before the screen is created and the button pressed, since the flag decides which
        // screen opens: without a pay password the one that sets it, with one the screen that
        // changes it.
        UserInfo::sharedUserInfo()->hasPayPasswd = hasPayPassword;
        auto manage = show(ManagePwdViewController::create());
        manage->modifyPayPwd();
        m_env.advanceBy(seconds(1));
        if (hasPayPassword)
            EXPECT_TRUE(top<ChangePayPsdViewController>());
        else
            EXPECT_TRUE(top<SetPayPasswordViewController>());
        // Going back to the known floor gives the second round the same stack as the first.
        nav()->popToViewController(m_settings, false);
    }
}

// ---- Bank card ----

TEST_F(SignedInCodeTest, TheCardFieldsStopAtTheirLimits)
{
    auto screen = show(ChangeBankCardViewController::create());
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/changebankcard.png"), 2);
    struct Case {
        std::shared_ptr<TextField> field;
        std::size_t limit;
        const char* toast;
    };
    // The limits are different for each field, and so are the toasts, so a field wired to the
    // wrong limit fails twice, once on its text and once on its message.
    const Case cases[] = {
        { screen->nameTextView, 20, "真实姓名最多输入20个字" },
        { screen->phoneTextView, 6, "验证码最多输入6位" },
        { screen->bankCardTextView, 30, "银行卡号最多输入30位" },
        { screen->bankNameTextView, 32, "开户银行最多输入32个字" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        clearToasts();
        // Filled exactly to the limit first, so the one typed character is the first that is too
        // many. The text must stay as it was, and a deletion must still work.
        c.field->setText(std::string(c.limit, '9'));
        type(*c.field, "1");
        EXPECT_EQ(c.field->text(), std::string(c.limit, '9'));
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(c.field->deleteBackward());
        c.field->resignFirstResponder();
    }
    // A longer paste into the name is cut to its first 20 characters.
    screen->nameTextView->setText("");
    screen->nameTextView->becomeFirstResponder();
    // Twenty-two characters arrive in one insertion and the last two are dropped. Each takes three
    // bytes in UTF-8, so the twenty that stay are sixty bytes long: the limit counts characters,
    // not bytes.
    screen->nameTextView->insertText("张三李四王五赵六钱七孙八周九吴十郑一王二冯三");
    EXPECT_EQ(screen->nameTextView->text(), "张三李四王五赵六钱七孙八周九吴十郑一王二");
    screen->nameTextView->resignFirstResponder();

    // The form now has two faults, an empty bank name and a code that was never requested. The
    // toast names the incomplete form, which shows the order of the checks.
    screen->bankNameTextView->setText("");
    screen->phoneTextView->setText("123456");
    screen->bankCardTextView->setText("6222020200112233");
    clearToasts();
    screen->buttonClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringInvalideInfo")) << "before the code is checked";
}

TEST_F(SignedInCodeTest, BindingAndDeletingACardHandOverAboveTheSettings)
{
    checkCodes(bindCardCodePath, "authCode", { createCardPath });
    const std::string card = "6222020200112233";
    rememberSecret(card);
    // The screen for the bound card asks the server for its details instead of taking them from
    // the entry form, so this answer has to be ready before the binding succeeds.
    m_server.answer("POST", researchCardPath, FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "accountName", "王老师" }, { "bankCard", card }, { "bankName", "建设银行" } } } }));
    auto entry = show(ChangeBankCardViewController::create());
    getCode(*entry->codeButton, *entry->codeLabel, bindCardCodePath);
    entry->nameTextView->setText("王老师");
    entry->bankCardTextView->setText(card);
    entry->bankNameTextView->setText("建设银行");
    entry->phoneTextView->setText(serverCode(bindCardCodePath));
    entry->buttonClickAction();
    entry->buttonClickAction();
    ASSERT_TRUE(waitFor([&] { return top<BindBankCardViewController>() != nullptr; }));
    EXPECT_EQ(requestCount("POST", createCardPath), 1u) << "a second tap while binding is ignored";
    EXPECT_TRUE(UserInfo::sharedUserInfo()->hasBindBankCard);
    EXPECT_EQ(belowTop(), m_settings);
    auto bound = top<BindBankCardViewController>();
    // The label shows only the last four digits: "6222020200112233" gives 2233. They come with a
    // reply from the server, hence the wait.
    ASSERT_TRUE(waitFor([&] { return bound->bankCard->text() == "尾号2233"; }));
    EXPECT_EQ(bound->name->text(), "王老师");
    m_env.advanceBy(seconds(1));
    ViewRenderer::writePng(*bound->view(), test::drawingPath("codes/bindbankcard.png"), 2);

    // The argument picks the button: 1 asks to change the card and is refused while one is bound,
    // 0 opens the dialog for deleting it. The refusal must leave the dialog closed.
    bound->buttonClickAction(1);
    EXPECT_EQ(lastToast(), L("kVorloToastStringDeleteBankCardFirst"));
    EXPECT_FALSE(bound->isDialogShown());
    bound->buttonClickAction(0);
    EXPECT_TRUE(bound->isDialogShown());
    ViewRenderer::writePng(*bound->view(), test::drawingPath("codes/deletebankcard.png"), 2);
    checkCodes(deleteCardCodePath, "authCode", { deleteCardPath });
    getCode(*bound->codeButton, *bound->codeLabel, deleteCardCodePath);
    // A code has been requested but the field is still empty, and this is refused before anything
    // is sent. That is why the count at the end is one, although three clicks were made.
    bound->deleteButtonClickAction(1);
    EXPECT_EQ(lastToast(), L("kVorloToastStringAuthCodeIsNull"));
    bound->codeField->setText(serverCode(deleteCardCodePath));
    bound->deleteButtonClickAction(1);
    bound->deleteButtonClickAction(1);
    // Deleting mirrors binding: the entry form takes the place of the bound-card screen, the
    // user's flag goes back to false and the settings stay directly below.
    ASSERT_TRUE(waitFor([&] { return top<ChangeBankCardViewController>() != nullptr; }));
    EXPECT_EQ(requestCount("POST", deleteCardPath), 1u);
    EXPECT_FALSE(UserInfo::sharedUserInfo()->hasBindBankCard);
    EXPECT_EQ(belowTop(), m_settings);
    EXPECT_EQ(m_server.requestsTo("POST", deleteCardPath).at(0).json()["authCode"], serverCode(deleteCardCodePath));
}

TEST_F(SignedInCodeTest, ARefusedBindExpiresTheCardCode)
{
    // The create path is left out of the checked ones because it gets a fixed refusal below. A
    // correct code is therefore still refused, as happens with a bad card number.
    checkCodes(bindCardCodePath, "authCode", {});
    m_server.answer("POST", createCardPath, FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "卡号无效" } }));
    m_server.answer("POST", researchCardPath, FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "accountName", "王老师" }, { "bankCard", "622" }, { "bankName", "建设银行" } } } }));
    auto entry = openCardEntryWithCode();
    entry->buttonClickAction();
    ASSERT_TRUE(waitFor([&] { return toasted("卡号无效"); }));
    EXPECT_TRUE(entry->codeButton->isEnabled());
    clearToasts();
    // The same form with the same code is sent again. The refusal spent the code, so the screen
    // now answers by itself that it has expired.
    entry->buttonClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
    EXPECT_EQ(entry->bankCardTextView->text(), "6222") << "the fields keep what was typed";
    entry->backClick();
    m_env.advanceBy(seconds(1));
    EXPECT_EQ(nav()->topViewController(), m_settings) << "nothing bound: back pops";
}

// A bind or a delete of the card that gets no reply spends its code as a refused one does: the next
// confirm says the code has expired and sends nothing.
TEST_F(SignedInCodeTest, ACardChangeWithoutAReplyExpiresItsCode)
{
    FakeSchoolServer::Answer dropped;
    dropped.dropConnection = true;
    const std::string failure = "数据获取失败，请检查网络连接";
    // Taps the real button through the window, so that its enabled state counts as it does for a
    // user. Both confirm buttons in this test are disabled while their request runs.
    auto tap = [this](View& view) { m_delegate->window()->tapAt(view.convertPoint(view.bounds().center(), m_delegate->window().get())); };

    checkCodes(bindCardCodePath, "authCode", {});
    m_server.answer("POST", createCardPath, dropped);
    auto entry = openCardEntryWithCode();
    tap(*entry->buttonChangeCard);
    // The toast alone is not enough to go on. If the button were still disabled, the next tap
    // would do nothing and the expiry toast would never come.
    ASSERT_TRUE(waitFor([&] { return toasted(failure) && entry->buttonChangeCard->isEnabled(); }));
    clearToasts();
    tap(*entry->buttonChangeCard);
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
    EXPECT_EQ(requestCount("POST", createCardPath), 1u);
    EXPECT_EQ(entry->bankCardTextView->text(), "6222") << "the fields keep what was typed";

    m_server.answer("POST", researchCardPath, FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "accountName", "王老师" }, { "bankCard", "6222020200112233" }, { "bankName", "建设银行" } } } }));
    checkCodes(deleteCardCodePath, "authCode", {});
    m_server.answer("POST", deleteCardPath, dropped);
    // The bound-card screen is opened directly, since the dropped request above bound nothing. The
    // card it shows comes from the answer installed just before.
    auto bound = show(BindBankCardViewController::create());
    ASSERT_TRUE(waitFor([&] { return bound->bankCard->text() == "尾号2233"; }));
    tap(*bound->buttonDeleteCard);
    ASSERT_TRUE(bound->isDialogShown());
    getCode(*bound->codeButton, *bound->codeLabel, deleteCardCodePath);
    bound->codeField->setText(serverCode(deleteCardCodePath));
    clearToasts();
    tap(*bound->sureButton);
    ASSERT_TRUE(waitFor([&] { return toasted(failure) && bound->sureButton->isEnabled(); }));
    clearToasts();
    EXPECT_TRUE(bound->isDialogShown()) << "the dialog stays open";
    tap(*bound->sureButton);
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
    EXPECT_EQ(requestCount("POST", deleteCardPath), 1u);
}

// ---- Bindings ----

TEST_F(SignedInCodeTest, WhenASocialAccountMayBeUnbound)
{
    struct Case {
        bool phone;
        std::array<const char*, 3> nicknames;
        bool qqFlag;
        bool expected;
    };
    // A bound phone is enough to allow unbinding. Without one, two social accounts with nicknames
    // are needed, so that one remains to sign in with. In the fifth row the QQ flag is set but
    // there is no QQ nickname, and it does not count. The e-mail is bound in all rows, and the
    // second row is still refused, so an e-mail does not stand in for a phone.
    const Case cases[] = {
        { true, { "小Q", "", "" }, true, true },
        { false, { "小Q", "", "" }, true, false },
        { false, { "小Q", "微信", "" }, true, true },
        { false, { "", "微信", "微博" }, true, true },
        { false, { "", "微信", "" }, true, false },
        { false, { "小Q", "", "" }, false, false },
    };
    for (const auto& c : cases) {
        // The user object is shared between the rounds, so every field that the rule might read is
        // written again in each of them.
        auto user = UserInfo::sharedUserInfo();
        user->hasBindMobilePhone = c.phone;
        user->phoneNumber = c.phone ? "13812345678" : "";
        user->hasBindEmail = true;
        user->email = "parent@mail.cn";
        user->qqNickName = c.nicknames[0];
        user->hasBindQQ = c.qqFlag;
        user->weixinNickName = c.nicknames[1];
        user->hasBindWeiXin = true;
        user->sinaNickName = c.nicknames[2];
        user->hasBindSina = true;
        EXPECT_EQ(BindAccountViewController::canUnbindThirdAccount(), c.expected) << c.phone << c.nicknames[0] << c.nicknames[1] << c.qqFlag;
    }
}

TEST_F(SignedInCodeTest, UnbindingRevokesTheAuthorisationBeforeAskingTheServer)
{
    m_server.answer("POST", "app/openRegister/thirdAccountUnbind", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    auto user = UserInfo::sharedUserInfo();
    user->hasBindQQ = true;
    user->qqNickName = "小Q";
    auto screen = show(BindAccountViewController::create());
    EXPECT_EQ(screen->qqLabel->text(), "（小Q）");
    EXPECT_EQ(screen->weixinLabel->text(), "（去绑定）");
    EXPECT_EQ(screen->phoneLabel->text(), "（138****5678）");
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/bindaccount.png"), 2);

    // Applies to the next response only: the second attempt below succeeds although the code is
    // not set back in between.
    ShareClient::shared().setNextResponseCode(503);
    screen->bindQQAction();
    auto card = dialog();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->alertTitleLabel()->text(), "提示");
    card->rightBtnClicked();
    ASSERT_TRUE(waitFor([&] { return toasted("解除绑定失败，请稍后再试"); }));
    // Zero requests is a check that passes too early, so time is allowed for a late request to
    // appear. The binding must also remain on the user object, because the account is still
    // authorised.
    m_env.advanceBy(seconds(2));
    EXPECT_EQ(requestCount("POST", "app/openRegister/thirdAccountUnbind"), 0u) << "a refused revocation asks no server";
    EXPECT_TRUE(user->hasBindQQ);

    screen->bindQQAction();
    card = dialog();
    ASSERT_TRUE(card);
    card->rightBtnClicked();
    ASSERT_TRUE(waitFor([&] { return toasted("解绑成功"); }));
    // The number tells the server which account is meant: 0 for QQ here, 1 for WeChat in the
    // binding test below.
    EXPECT_EQ(m_server.requestsTo("POST", "app/openRegister/thirdAccountUnbind").at(0).json()["type"], 0);
    EXPECT_EQ(screen->qqLabel->text(), "（去绑定）");
    EXPECT_FALSE(user->hasBindQQ);
    // The flag and the nickname have to be cleared together, since the label and the rule for
    // unbinding depend on the user's data after this.
    EXPECT_EQ(user->qqNickName, "");

    // Without a phone and with the last social account: refused on the phone.
    m_env.advanceBy(seconds(2));
    // QQ was unbound above, so with the phone gone WeChat is the last account left. The dialog
    // then reports an error and has no left button: there is no unbinding to confirm.
    user->hasBindMobilePhone = false;
    user->hasBindWeiXin = true;
    user->weixinNickName = "微信";
    screen->bindWeiXinAction();
    card = dialog();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->alertTitleLabel()->text(), "错误");
    EXPECT_FALSE(card->leftBtn());
}

TEST_F(SignedInCodeTest, BindingASocialAccountWithoutAnIconSendsNoLogo)
{
    m_server.answer("POST", "app/openRegister/bindAccount", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    ShareClient::shared().setLoginAccount(SharePlatform::wechatSession, SocialAccount { "微信妈妈", "wx-uid-9", "", "wx-token" });
    auto screen = show(BindAccountViewController::create());
    screen->bindWeiXinAction();
    ASSERT_TRUE(waitFor([&] { return toasted("绑定成功"); }));
    Json body = m_server.requestsTo("POST", "app/openRegister/bindAccount").at(0).json();
    // The key has to be absent altogether; an empty "logoUrl" in the body would fail here.
    EXPECT_FALSE(body.contains("logoUrl"));
    EXPECT_EQ(body["uid"], "wx-uid-9");
    EXPECT_EQ(body["type"], 1);
    EXPECT_EQ(screen->weixinLabel->text(), "（微信妈妈）");
    EXPECT_TRUE(UserInfo::sharedUserInfo()->hasBindWeiXin);
    // The access token belongs to the user's social account and must not be written to the log,
    // even though the binding handles it.
    EXPECT_FALSE(m_log.contains("wx-token"));
}

TEST_F(SignedInCodeTest, ChangingTheBoundPhoneBindsTheNumberThatGotTheCode)
{
    checkCodes(phoneCodePath, "authCode", { "member/phoneBind/modify" });
    auto screen = show(BindPhoneViewController::create());
    // The screen picks its mode when it opens: 4022 with a number bound, 4021 without. The first
    // saves through the modify path, the second through the insert path.
    EXPECT_EQ(screen->actionType(), 4022);
    EXPECT_EQ(screen->phoneNumber->text(), "138****5678");
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/bindphone-bound.png"), 2);
    screen->changePhoneClickAction();
    EXPECT_EQ(screen->phoneTextField->placeholder(), "请输入新的手机号码");
    EXPECT_FALSE(screen->changePhoneTip->isHidden());
    m_env.advanceBy(seconds(1));
    ViewRenderer::writePng(*screen->view(), test::drawingPath("codes/bindphone-change.png"), 2);

    type(*screen->phoneTextField, "139123456789");
    EXPECT_EQ(screen->phoneTextField->text(), "13912345678");
    EXPECT_EQ(lastToast(), "手机号最多输入11位");
    screen->phoneTextField->setText("13812345678");
    // The number already bound is refused on the screen itself, so no code is sent for a change
    // that changes nothing.
    screen->getCodeClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringCurrentPhone"));
    EXPECT_EQ(requestCount("POST", phoneCodePath), 0u);

    screen->phoneTextField->setText("13912345678");
    getCode(*screen->getCodeButton, *screen->getCodeLabel, phoneCodePath);
    // Three numbers are in play now: 138 is bound, 139 got the code and 150 stands in the field.
    // Continuing has to bind 139, because that is the only new number the code vouches for.
    screen->phoneTextField->setText("15012345678");
    screen->codeTextField->setText(serverCode(phoneCodePath));
    screen->setPasswordClickAction();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    auto alert = AlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->message(), L("kVorloToastStringPhoneNumberBeenChanged"));
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_TRUE(alert->tapButton(L("kVorloViewTextContinueBind")));
    ASSERT_TRUE(waitFor([&] { return toasted(L("kVorloToastStringBindPhoneSuccess")); }));
    auto sent = m_server.requestsTo("POST", "member/phoneBind/modify").at(0);
    EXPECT_EQ(requestValue(sent, "mobile"), "13912345678");
    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(user->phoneNumber, "13912345678");
    // The masked form has to be renewed together with the number. It keeps the first three and the
    // last four digits.
    EXPECT_EQ(user->phoneNumberForShow, "139****5678");
    m_env.advanceBy(seconds(1));
    EXPECT_EQ(nav()->topViewController(), m_settings);
}

TEST_F(SignedInCodeTest, WithoutABoundPhoneTheScreenBindsByInsertAndAFailedBindExpiresTheCode)
{
    auto user = UserInfo::sharedUserInfo();
    // The flag says bound, but there is no number to go with it. The screen opens in the insert
    // mode, so the flag alone does not make a phone count as bound.
    user->hasBindMobilePhone = true;
    user->phoneNumber = "";
    checkCodes(phoneCodePath, "authCode", {});
    m_server.answer("POST", "member/phoneBind/insert", FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", "已被绑定" } }));
    auto screen = show(BindPhoneViewController::create());
    EXPECT_EQ(screen->actionType(), 4021);
    screen->phoneTextField->setText("13812345678");
    getCode(*screen->getCodeButton, *screen->getCodeLabel, phoneCodePath);
    screen->codeTextField->setText(serverCode(phoneCodePath));
    screen->setPasswordClickAction();
    ASSERT_TRUE(waitFor([&] { return toasted("已被绑定"); }));
    clearToasts();
    screen->setPasswordClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringValideSecurityCode"));
}

TEST_F(SignedInCodeTest, TheEmailFieldKeepsItsLimitAndTheBoundAddressHidesItsFourthToSeventhCharacters)
{
    checkCodes(emailCodePath, "ecode", { "member/emailBind/insert" });
    auto screen = show(BindEmailViewController::create());
    EXPECT_EQ(screen->actionType(), 4025);
    std::string forty(40, 'a');
    screen->phoneTextField->becomeFirstResponder();
    // The insertion reports false although part of it went in: the first 32 of the 40 characters
    // are kept. A false result therefore does not mean that the text is unchanged.
    EXPECT_FALSE(screen->phoneTextField->insertText(forty));
    EXPECT_EQ(screen->phoneTextField->text(), std::string(32, 'a'));
    EXPECT_EQ(lastToast(), "邮箱最多输入32位");
    // One character at position 5 is selected, so the new length is 32 - 1 + 1 = 32. The limit has
    // to be applied to the resulting text, not to the current length plus the insertion.
    screen->phoneTextField->setSelectedRange({ 5, 1 });
    EXPECT_TRUE(screen->phoneTextField->insertText("b")) << "one character replaced at the limit";
    EXPECT_EQ(utf16Length(screen->phoneTextField->text()), 32u);
    screen->phoneTextField->resignFirstResponder();
    nav()->popViewController(false);

    // The bound address shows its 4th to 7th characters as "****"; one under 7 characters as it is.
    const std::pair<const char*, const char*> masks[] = { { "a@b.cn", "a@b.cn" }, { "ab@c.cn", "ab@****" }, { "ab@c.com", "ab@****m" },
        { "parent.zhang@mail.cn", "par****zhang@mail.cn" } };
    for (const auto& [address, mask] : masks) {
        SCOPED_TRACE(address);
        // Clearing the flag makes the screen open for a first binding again, as only the insert
        // path was set up to answer. The address from the round before may still be on the user
        // object.
        UserInfo::sharedUserInfo()->hasBindEmail = false;
        auto bind = show(BindEmailViewController::create());
        bind->phoneTextField->setText(address);
        getCode(*bind->getCodeButton, *bind->getCodeLabel, emailCodePath);
        EXPECT_TRUE(toasted(L("kVorloToastStringSendSecurityCodeToEmail")));
        EXPECT_FALSE(bind->sendCodeTip->isHidden());
        bind->codeTextField->setText(serverCode(emailCodePath));
        bind->setPasswordClickAction();
        ASSERT_TRUE(waitFor([&] { return UserInfo::sharedUserInfo()->hasBindEmail; }));
        EXPECT_EQ(UserInfo::sharedUserInfo()->emailForShow, mask);
        EXPECT_EQ(UserInfo::sharedUserInfo()->email, address);
        m_env.advanceBy(seconds(1));
        clearToasts();
        // A second screen is opened to read the masked address, so the text is built from the
        // saved user and not from what the first screen still holds.
        auto bound = show(BindEmailViewController::create());
        EXPECT_EQ(bound->phoneNumber->text(), std::string("邮箱") + mask + "（已绑定）");
        nav()->popViewController(false);
    }
    auto changeScreen = show(BindEmailViewController::create());
    EXPECT_EQ(changeScreen->actionType(), 4026);
    ViewRenderer::writePng(*changeScreen->view(), test::drawingPath("codes/bindemail-bound.png"), 2);
    changeScreen->changePhoneClickAction();
    EXPECT_TRUE(changeScreen->recieveEmailTip->isHidden());
    // This is the address bound in the last round above. Changing the order of the table would
    // make it a new address and the expected toast would not come.
    changeScreen->phoneTextField->setText("parent.zhang@mail.cn");
    changeScreen->getCodeClickAction();
    EXPECT_EQ(lastToast(), L("kVorloToastStringCurrentEmail"));
}

// ---- Login password ----

TEST_F(SignedInCodeTest, TheLoginPasswordChangeChecksItsFieldsAndEncodesThePasswordsAsAQuery)
{
    auto screen = show(ChangePsdViewController::create());
    struct Case {
        const char* old;
        const char* next;
        const char* again;
        const char* toast;
    };
    // The rows are told apart by one fault each. In the third the two new entries match, so the
    // toast can only come from their being the same as the old password.
    const Case cases[] = {
        { "", "abc", "abc", "输入不完整" },
        { "old1", "new1", "new2", "两次新密码不相同" },
        { "same1", "same1", "same1", "新密码不能与原密码相同" },
    };
    for (const auto& c : cases) {
        clearToasts();
        screen->oldPwdInput->setText(c.old);
        screen->pwdNewInput->setText(c.next);
        screen->pwdAgainInput->setText(c.again);
        screen->confirmClick();
        EXPECT_EQ(lastToast(), c.toast);
    }
    // The passwords hold characters that have a meaning in a URL. Sent as they are, the & would
    // start another parameter and the # would cut off the rest. Encoded, the new one reads
    // "c%23d%20e%262%3D".
    const std::string oldPassword = "a&b #1";
    const std::string newPassword = "c#d e&2=";
    for (const std::string& secret : { oldPassword, newPassword }) {
        rememberSecret(secret);
        rememberSecret(pythonQuote(m_env.root(), secret));
    }
    m_server.answer("GET", "member.do?updatePassword", FakeSchoolServer::Answer::envelope({ { "result", 0 } }));
    screen->oldPwdInput->setText(oldPassword);
    screen->pwdNewInput->setText(newPassword);
    screen->pwdAgainInput->setText(newPassword);
    screen->confirmClick();
    ASSERT_TRUE(waitFor([&] { return toasted("操作成功"); }));
    auto sent = m_server.requestsTo("GET", "member.do?updatePassword").at(0);
    std::string imei = MD5::md5(DeviceIdTool::UDID16());
    // The whole query is compared, so the order of the parameters is fixed as well. The encoded
    // passwords come from Python, which means a space has to be sent as %20 and not as a plus
    // sign.
    std::string expected = "updatePassword&oldPassword=" + pythonQuote(m_env.root(), oldPassword) + "&newPassword="
        + pythonQuote(m_env.root(), newPassword) + "&userId=42&userType=1&imei=" + imei;
    EXPECT_EQ(sent.query, expected);
    // The text up to the first & is the name of the action and has no value, so it is cut off.
    // Decoding the rest must give back the passwords exactly as typed.
    Json decoded = pythonParse(m_env.root(), sent.query.substr(sent.query.find('&') + 1));
    EXPECT_EQ(decoded["oldPassword"], oldPassword);
    EXPECT_EQ(decoded["newPassword"], newPassword);
}

}
}

namespace vorlo::test {
namespace {

TEST_F(SignedInCodeTest, TheBindPromptOpensThePhoneBindingScreen)
{
    auto user = UserInfo::sharedUserInfo();
    // Only the flag is cleared, and the number from the sign-in stays. The screen still opens in
    // the bind mode, so a phone counts as bound when both the flag and the number are there.
    user->hasBindMobilePhone = false;
    EXPECT_FALSE(UITool::checkIfUserBindAccount("请先绑定手机号", m_settings));
    auto prompt = dialog();
    ASSERT_TRUE(prompt);
    prompt->rightBtnClicked();
    m_env.advanceBy(seconds(1));
    auto screen = top<BindPhoneViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->actionType(), 4021) << "no phone bound: the bind mode";
}

// A refused change whose "failInfo" gives nothing to read says the screen's own failure.
TEST_F(SignedInCodeTest, ARefusedPasswordChangeWithoutATextSaysTheScreensOwnFailure)
{
    auto screen = show(ChangePsdViewController::create());
    auto window = m_delegate->window();
    screen->oldPwdInput->setText("old1");
    screen->pwdNewInput->setText("new2");
    screen->pwdAgainInput->setText("new2");
    std::vector<Json> refusals = refusalsWithoutText();
    // The last answer does carry a text. It shows that the screen's own message is a fallback and
    // does not replace what the server has to say.
    refusals.push_back({ { "result", 1 }, { "failInfo", "原密码错误" } });
    for (std::size_t sent = 1; sent <= refusals.size(); ++sent) {
        const Json& refusal = refusals[sent - 1];
        // The default covers a refusal without the key. Comparing as Json instead of asking for a
        // string means a "failInfo" of another type is simply unequal and does not throw.
        const std::string expected = refusal.value("failInfo", Json()) == "原密码错误" ? "原密码错误" : "操作失败";
        clearToasts();
        m_server.answer("GET", "member.do?updatePassword", FakeSchoolServer::Answer::envelope(refusal));
        window->tapAt(screen->confirmButton->convertPoint(screen->confirmButton->bounds().center(), window.get()));
        EXPECT_TRUE(waitFor([&] { return requestCount("GET", "member.do?updatePassword") == sent && toasted(expected); })) << refusal.dump();
        // After a refusal the screen stays open with its fields as they were, which is also what
        // lets the next round tap the same button without typing again.
        EXPECT_EQ(nav()->topViewController(), screen);
    }
}

TEST_F(SignedInCodeTest, WithTheKeyboardUpATapClosesOnlyTheKeyboard)
{
    m_server.answer("POST", researchCardPath, FakeSchoolServer::Answer::envelope({ { "result", 0 },
        { "resultInfo", { { "accountName", "王老师" }, { "bankCard", "622" }, { "bankName", "建设银行" } } } }));
    auto screen = show(BindBankCardViewController::create());
    // The expected outcome is a label that does not change, so there is nothing on the screen to
    // wait for. The line in the log shows that the answer has arrived; without it the check could
    // pass before the reply.
    ASSERT_TRUE(waitFor([&] { return m_log.contains("answer 4034"); }));
    EXPECT_EQ(screen->bankCard->text(), "") << "a number of three characters leaves the label as laid out";
    screen->buttonClickAction(0);
    ASSERT_TRUE(screen->isDialogShown());
    // The notification is posted by hand, because the screen learns about the keyboard from it. No
    // field has to be edited for this.
    NotificationCenter::defaultCenter().post(Keyboard::DidShowNotification);
    EXPECT_TRUE(screen->keyboardIsShow());
    // The same tap has two meanings. While the keyboard is up the dialog must survive it, and only
    // after the notification that the keyboard is hidden does a tap on the background close the
    // dialog.
    screen->backgroundTapped();
    EXPECT_TRUE(screen->isDialogShown());
    NotificationCenter::defaultCenter().post(Keyboard::DidHideNotification);
    screen->backgroundTapped();
    EXPECT_FALSE(screen->isDialogShown());
}

}
}

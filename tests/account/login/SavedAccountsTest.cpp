// The saved accounts: what each login kind keeps, the file as other tools read it, the list on the
// login screen with its deletion, and the shared reader that changes a saved picture.
#include "tests/account/LoginFixture.h"

#include "account/login/UserListCell.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

namespace vorlo::test {
namespace {

// Each entry's keys in their order with the type name Python's plistlib gives the value.
constexpr const char* pythonTypes = R"(
import json, plistlib, sys
with open(sys.argv[1], "rb") as f: entries = plistlib.load(f)
print(json.dumps([[[k, type(v).__name__] for k, v in e.items()] for e in entries]))
)";

// Returns one array per saved entry, holding pairs such as ["loginType", "int"]. The script is
// written beside the plist and its printed JSON is parsed, so the types are those an independent
// reader sees and not those of the app's own code.
Json keyTypes(const std::filesystem::path& plist)
{
    auto script = plist.parent_path() / "types.py";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python opens the script.
    std::ofstream(script) << pythonTypes;
    return Json::parse(runCommand("python3 " + script.string() + " " + plist.string()));
}

// Lists the account names in file order, newest first. A list that can't be read counts as empty,
// so a test can compare the result without checking for the file.
std::vector<std::string> savedAccounts()
{
    std::vector<std::string> accounts;
    for (auto& entry : SavedAccountEntry::readList().value_or(Json::array()))
        accounts.push_back(json::description(entry, "account"));
    return accounts;
}

class SavedAccountsTest : public LoginFixture { };

// The steps build on each other: every expected list is the previous one after one more login, so
// their order matters.
TEST_F(SavedAccountsTest, EachLoginReplacesTheAccountsOlderEntryAndComesFirst)
{
    struct Step {
        const char* what;
        Json answer;
        int kind;
        std::vector<std::string> expected;
        int firstKind;
    };
    // The same user under another account name: only the account changes, while the number 11
    // stays. The fourth step thus turns parent1, teacher2 into 13800000001, teacher2, which shows
    // that the older entry is not found by its account name.
    Json byPhone = userAnswer("parent1", 11, 0);
    byPhone["account"] = "13800000001";
    const Step steps[] = {
        { "a parent by name", userAnswer("parent1", 11, 0), LoginTool::accountLogin, { "parent1" }, 1 },
        { "a teacher by name", userAnswer("teacher2", 22, 1), LoginTool::accountLogin, { "teacher2", "parent1" }, 1 },
        { "the parent again", userAnswer("parent1", 11, 0), LoginTool::accountLogin, { "parent1", "teacher2" }, 1 },
        { "the parent by mobile number", byPhone, LoginTool::mobileLogin, { "13800000001", "teacher2" }, 2 },
        { "the teacher by social account", userAnswer("teacher2", 22, 1), LoginTool::socialLogin, { "13800000001" }, 2 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        saveAccount(step.answer, step.kind, "pw-" + json::description(step.answer, "account"));
        EXPECT_EQ(savedAccounts(), step.expected);
        // After the social login the first entry is the parent's, so its kind is still 2 although
        // the latest login was of kind 0. The defaults checked next do follow the latest login.
        EXPECT_EQ(json::integerValue(SavedAccountEntry::readList()->at(0), "loginType"), step.firstKind);
        EXPECT_EQ(UserDefaults::standard().integerForKey("LastLoginType"), step.kind);
        // Kind 0 is the social login, which must not be repeated automatically at the next launch.
        // The other kinds switch the automatic login on.
        EXPECT_EQ(UserDefaults::standard().integerForKey("NeedAutoLogin"), step.kind == 0 ? 0 : 1);
        // A password left pending could be stored with the next account that logs in.
        EXPECT_FALSE(LoginTool::pendingPassword());
    }
    // The password is filed under the name the entry now carries, here the mobile number and not
    // parent1.
    EXPECT_EQ(SavedPasswordStore::read("13800000001"), "pw-13800000001");
    EXPECT_FALSE(SavedPasswordStore::read("teacher2")) << "the social login removes the password with the entry";
}

TEST_F(SavedAccountsTest, TheFileReadsBackWithOtherToolsWithTheKeysOfEachRole)
{
    // Taken before saving and cut to whole seconds, because the entry's timestamp is compared with
    // it exactly. The clock must not move on to another second in between.
    auto savedAt = static_cast<long long>(Clock::current().secondsSince1970());
    saveAccount(userAnswer("parent1", 11, 0), LoginTool::accountLogin, "pw-parent");
    saveAccount(userAnswer("teacher2", 22, 1), LoginTool::accountLogin, "pw-teacher");
    auto path = SavedAccountEntry::filePath();
    EXPECT_EQ(path, Sandbox::documents() / "MemberInfo.plist");

    // The keys that both roles share. The timestamp is a string although it holds a number, and a
    // changed type would break other readers even if the value looked the same.
    const Json common = Json::array({
        Json::array({ "loginType", "int" }), Json::array({ "account", "str" }), Json::array({ "phone", "str" }),
        Json::array({ "userName", "str" }), Json::array({ "loginTimeStamp", "str" }), Json::array({ "userLogoUrl", "str" }),
        Json::array({ "babyLogoUrl", "str" }), Json::array({ "userNickname", "str" }), Json::array({ "userType", "int" }),
        Json::array({ "id", "int" }) });
    Json teacher = common;
    teacher.push_back(Json::array({ "roleName", "str" }));
    Json parent = common;
    parent.push_back(Json::array({ "babyName", "str" }));
    parent.push_back(Json::array({ "accountRelation", "int" }));
    // The teacher was saved last and therefore comes first.
    Json expected = Json::array({ teacher, parent });

    // Takes its argument by value and sorts the copy, so the comparison ignores the order of keys
    // but still catches a missing, extra or differently typed one.
    auto sorted = [](Json pairs) { std::sort(pairs.begin(), pairs.end()); return pairs; };
    Json types = keyTypes(path);
    ASSERT_EQ(types.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(sorted(types[i]), sorted(expected[i]));
    // The same check on a binary copy shows that a second tool can parse the file and that the
    // types survive the conversion.
    auto binary = path.parent_path() / "converted.plist";
    runCommand("plistutil -i " + path.string() + " -o " + binary.string() + " -f bin");
    ASSERT_TRUE(std::filesystem::exists(binary));
    Json converted = keyTypes(binary);
    ASSERT_EQ(converted.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(sorted(converted[i]), sorted(expected[i]));

    Json entries = *SavedAccountEntry::readList();
    EXPECT_EQ(entries[0]["userLogoUrl"], "http://img.example/logo/22.jpg");
    EXPECT_EQ(entries[0]["roleName"], "班主任");
    EXPECT_EQ(entries[1]["accountRelation"], 1);
    EXPECT_EQ(entries[1]["loginTimeStamp"], std::to_string(savedAt));
}

TEST_F(SavedAccountsTest, TheListShowsTheEntriesAndDeletesThem)
{
    // The last argument is the role, so odd numbers are teachers and even ones parents. Newest
    // first, row 0 is user5, a teacher, and row 1 is user4, a parent.
    for (int i = 1; i <= 5; ++i)
        saveAccount(userAnswer("user" + std::to_string(i), i, i % 2), LoginTool::accountLogin, "pw" + std::to_string(i));
    // Saving the accounts has switched the automatic login on. It is turned off here so that the
    // launch stops at the login screen.
    UserInfo::clearUserInfo();
    UserDefaults::standard().setInteger(0, "NeedAutoLogin");
    launchAndWelcome();
    m_env.advanceBy(seconds(3));
    ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("login/login.png"), 2);
    auto screen = login();
    EXPECT_EQ(screen->accountTextFiled->text(), "user5");
    EXPECT_EQ(screen->pwdTextField->text(), "pw5");

    screen->btnUserList->sendActions(ControlEvent::TouchUpInside);
    auto table = screen->userListTable;
    EXPECT_FALSE(table->isHidden());
    m_delegate->window()->layoutIfNeeded();
    // The height is capped: three rows take 180 further down, which is 60 each, so five would need
    // 300 but the list stays at 200 and scrolls.
    EXPECT_EQ(table->frame().height(), 200);
    ViewRenderer::writePng(*m_delegate->window(), test::drawingPath("login/saved-list.png"), 2);

    auto teacherRow = std::dynamic_pointer_cast<UserListCell>(table->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(teacherRow);
    EXPECT_EQ(teacherRow->titleLabel()->text(), "昵称5");
    EXPECT_EQ(teacherRow->subtitleLabel()->text(), "班主任");
    auto parentRow = std::dynamic_pointer_cast<UserListCell>(table->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(parentRow);
    EXPECT_EQ(parentRow->subtitleLabel()->text(), "小明的妈妈");
    EXPECT_EQ(parentRow->deleteUserBtn()->frame(), (Rect { 375 - 70, 18, 20, 20 }));

    // Through the window, as a finger taps: the screen's background tap lets the row have it.
    // The fourth row lies partly below the list's bottom: the finger scrolls it into view first.
    const Rect row = table->rectForRowAtIndexPath({ 0, 3 });
    // The fourth row spans 180 to 240 in a list 200 high, so the offset becomes 40. The lower
    // bound of 0 keeps a row that already fits from scrolling the list the wrong way.
    table->setContentOffset({ 0, std::max(0.0, row.maxY() - table->bounds().height()) });
    // Converted after scrolling, as the offset changes where the row lies in the window. The point
    // is 40 from the row's left edge, well clear of the delete button, which starts at 305.
    const Point finger = m_delegate->window()->convertPointFrom({ row.x() + 40, row.y() + row.height() / 2 }, table.get());
    auto hit = m_delegate->window()->tapAt(finger);
    ASSERT_TRUE(hit);
    EXPECT_EQ(screen->accountTextFiled->text(), "user2");
    EXPECT_EQ(screen->pwdTextField->text(), "pw2");
    EXPECT_TRUE(table->isHidden());

    // Indexes move up after a deletion, so deleting row 0 twice removes user5 and then user4.
    screen->deleteUser(0);
    screen->deleteUser(0);
    // The count itself is ignored. The call is here so that the table consults its rows again
    // before its height is measured.
    table->numberOfRowsInSection(0);
    EXPECT_EQ(table->frame().height(), 180);
    EXPECT_EQ(savedAccounts(), (std::vector<std::string> { "user3", "user2", "user1" }));
    EXPECT_FALSE(SavedPasswordStore::read("user5"));
    EXPECT_FALSE(SavedPasswordStore::read("user4"));
    EXPECT_EQ(SavedPasswordStore::read("user3"), "pw3");
    EXPECT_EQ(screen->accountTextFiled->text(), "user2") << "deleting leaves the fields as they are";
}

// Two accounts saved within one second: the one saved last comes first.
TEST_F(SavedAccountsTest, AccountsSavedInTheSameSecondKeepTheNewestFirst)
{
    // The two accounts carry different numbers, so the second is added beside the first instead of
    // replacing it. Their timestamps can be equal, so the time alone can't decide the order.
    for (const char* account : { "early", "late" }) {
        // Set again on each pass, because a finished login uses up the pending password.
        LoginTool::setPendingPassword("pw");
        LoginTool::doAfterLoginSucess(userAnswer(account, account == std::string("early") ? 1 : 2, 0), LoginTool::accountLogin);
    }
    EXPECT_EQ(savedAccounts(), (std::vector<std::string> { "late", "early" }));
}

// Both the saved entry and LastLoginType decide the prefill. The mobile case fills in the phone
// number although the account is parent1, and after a social login both fields stay empty while
// the head picture still comes from the saved entry.
TEST_F(SavedAccountsTest, ThePrefillFollowsTheLastLoginKind)
{
    struct Case {
        const char* what;
        int kind;
        int lastLoginType;
        std::string account;
        std::string password;
    };
    const Case cases[] = {
        { "by account name", LoginTool::accountLogin, 1, "parent1", "pw" },
        { "by mobile number", LoginTool::mobileLogin, 2, "13800001011", "pw" },
        { "last by social account", LoginTool::accountLogin, 0, "", "" },
    };
    LoginNib::registerLayouts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SavedAccountEntry::filePath());
        saveAccount(userAnswer("parent1", 11, 0), c.kind, "pw");
        // Written after saveAccount, which stores its own kind here. The third case depends on it,
        // combining an entry saved by account name with a last login of kind 0.
        UserDefaults::standard().setInteger(c.lastLoginType, "LastLoginType");
        auto screen = LoginViewController::create("LoginViewController_6");
        screen->view();
        screen->viewWillAppear(false);
        EXPECT_EQ(screen->accountTextFiled->text(), c.account);
        EXPECT_EQ(screen->pwdTextField->text(), c.password);
        EXPECT_EQ(screen->userHeadImage->imageUrl(), "http://img.example/logo/11.jpg");
    }
}

TEST_F(SavedAccountsTest, ChangingASavedPictureKeepsAnAccountSavedSinceTheListWasRead)
{
    saveAccount(userAnswer("parent1", 11, 0), LoginTool::accountLogin, "pw1");
    auto& shared = SavedUserList::sharedUserList();
    // The shared list is read while the file holds one entry. The teacher is then saved past it,
    // so writing that older list back would lose the teacher.
    ASSERT_EQ(shared.userListArray().size(), 1u);
    saveAccount(userAnswer("teacher2", 22, 1), LoginTool::accountLogin, "pw2");

    shared.resetAccountLogo("parent1", "http://img.example/new.jpg");
    Json list = *SavedAccountEntry::readList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["account"], "teacher2");
    // The changed entry keeps its place: a new picture does not count as a login and must not move
    // the parent to the front.
    EXPECT_EQ(list[1]["userLogoUrl"], "http://img.example/new.jpg");

    // The bytes alone can't tell an untouched file from one rewritten with the same content, so
    // the modification time is compared as well. An unknown account must cause no write.
    auto before = std::filesystem::last_write_time(SavedAccountEntry::filePath());
    std::string bytes = *Sandbox::readFile(SavedAccountEntry::filePath());
    shared.resetAccountLogo("nobody", "http://img.example/x.jpg");
    EXPECT_EQ(*Sandbox::readFile(SavedAccountEntry::filePath()), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(SavedAccountEntry::filePath()), before);
}

}
}

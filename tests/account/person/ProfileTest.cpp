// The profile and the nickname editor against the fake school server: what the rows show by role,
// that a change is sent only when it differs and always with the whole profile, the area split, the
// relation codes, the nickname limits counted in UTF-16 units (surrogate pairs whole), the avatar's
// storage chain failing at each step, and the date panel's bounds.
#include "tests/account/person/SettingsFixture.h"
#include "tests/support/ImageTools.h"

#include "account/AccountText.h"
#include "account/person/ModifyNickNameViewController.h"
#include "account/person/SetViewController.h"
#include "account/person/UserInfoViewController.h"
#include "core/network/ResponseEnvelope.h"
#include "core/protocols/SelectPhotoPopDelegrate.h"
#include "core/requests/AccountRequest.h"
#include "core/requests/MemberDetailService.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Regex.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "widgets/popups/ActivityView.h"
#include "widgets/popups/VorloPopView.h"

#include <regex>

namespace vorlo::test {
namespace {

// Works the profile screen, the nickname editor it opens and the avatar upload by tapping rows and
// buttons, then compares the request that reached the server with the labels, the session record
// and the toasts. Helpers sign in, fill the record and only then create the screen, which takes
// its starting values from the session. The session outlives a screen, so a saved value becomes
// the starting point of the next screen in the same test. Answers must be scripted before the tap
// that sends the request, and waitForAnswer must run before its effects are read.
constexpr const char* updatePath = "member/baseinfo/update";
constexpr const char* rolePath = "app/homePage/updateRole";
constexpr const char* kPhotoUrlUpdatePath = "app/homePage/photourlUpdate";

FakeSchoolServer::Answer ok() { return FakeSchoolServer::Answer::envelope({ { "result", 0 } }); }
// Result 1 marks a refusal, and failInfo carries the text the screens are expected to show as a
// toast.
FakeSchoolServer::Answer refused(const std::string& text) { return FakeSchoolServer::Answer::envelope({ { "result", 1 }, { "failInfo", text } }); }
// Breaks the connection instead of answering, which the screens must treat as a network failure
// and not as a refusal by the server.
FakeSchoolServer::Answer dropped()
{
    FakeSchoolServer::Answer answer = ok();
    answer.dropConnection = true;
    return answer;
}

// Formatted like the birthdays in the session record, so the two can be compared as text.
std::string today() { return DateFormatter("yyyy-MM-dd").stringFromDate(Date::now()); }

// The photo pop standing in for the albums': what it was asked, and the delegate to answer.
struct PhotoPopDouble {
    // Held weakly so that the double does not keep the screen alive; a test locks it to hand over
    // a photo.
    std::weak_ptr<SelectPhotoPopDelegrate> delegate;
    // The starting values of style, needCrop and cropType differ from the 1, false and 0 the
    // avatar test expects, so a pop that was never asked for cannot pass by chance.
    int style { -1 };
    bool needCrop { true };
    int cropType { -1 };
    // Counts the dismissals over the whole test; it is not reset when the pop is asked for again.
    int dismissed { 0 };
};

class ProfileTest : public SettingsFixture {
protected:
    // Profile saves succeed by default; a test that needs a refusal or a lost connection scripts
    // its own answer over this one.
    ProfileTest() { m_server.answer("POST", updatePath, ok()); }

    // The known starting record against which changes are measured: sex 2 shows as 女 and relation
    // 1 as 妈妈. Calling it again undoes what earlier saves stored in these fields.
    void fillParent()
    {
        auto user = UserInfo::sharedUserInfo();
        user->userNickName = "小明妈";
        user->userNickNameForShow = "小明妈";
        user->babyName = "小明";
        user->relation = 1;
        user->sex = 2;
        user->birthday = "2019-03-08";
        user->provinceName = "广东";
        user->cityName = "深圳";
        user->areaName = "南山";
        // The logo path on the next line is relative, so the base address is pointed at the fake
        // server.
        user->imgBaseUrl = m_server.baseUrl();
        user->setLogoUrl("logo/77.jpg");
        user->levelLB = 3;
    }
    // Sign-in comes first, then the record, then the screen, because the screen shows what the
    // session holds when it is created. A teacher gets the parent's record with name, role and sex
    // replaced.
    std::shared_ptr<UserInfoViewController> openProfile(int userType = 0)
    {
        signInOnPersonTab(userType);
        fillParent();
        if (userType == 1) {
            auto user = UserInfo::sharedUserInfo();
            user->userName = "王老师";
            user->roleName = "班主任";
            user->sex = 1;
        }
        return show(UserInfoViewController::create());
    }
    std::vector<FakeSchoolServer::Request> updates() const { return m_server.requestsTo("POST", updatePath); }
    bool lastToastIs(const std::string& text) const { return !m_toasts.empty() && m_toasts.back() == text; }
    // Waits for arrival only; the answer may still be on its way, so waitForAnswer has to follow
    // before labels or session are read. More requests than asked for also satisfy the wait, and
    // tests that need an exact number check it separately.
    void waitForRequests(const char* path, std::size_t count)
    {
        ASSERT_TRUE(waitFor([&] { return m_server.requestsTo("POST", path).size() >= count; })) << path;
    }
    // Waits for the answer of the request in flight: the loading box goes when it is handled.
    void waitForAnswer(UserInfoViewController& screen)
    {
        // A box that was never raised counts as hidden too, so call this only after the step that
        // sends the request. The idle run then finishes the work queued behind the answer.
        ASSERT_TRUE(waitFor([&] { return screen.checkProgress()->isHidden(); }));
        m_env.runUntilIdle();
    }
    // The button tag is one below the stored code: tag 0 selects sex 1 (男) and tag 1 selects sex 2
    // (女).
    void chooseSex(UserInfoViewController& screen, int tag)
    {
        tap(*screen.genderRow);
        ASSERT_TRUE(screen.genderVIew->superview());
        tap(*screen.genderButtons.at(static_cast<std::size_t>(tag)));
    }
    void chooseBirthday(UserInfoViewController& screen, DateComponents day)
    {
        tap(*screen.birthdayRow);
        ASSERT_TRUE(screen.datePickerBackView->superview());
        screen.datePicker->spinTo(day);
        tap(*screen.dateSureButton);
    }
    std::shared_ptr<ModifyNickNameViewController> openEditor(UserInfoViewController& screen)
    {
        tap(*screen.nickNameRow);
        auto editor = std::dynamic_pointer_cast<ModifyNickNameViewController>(top());
        // The helper returns a value, so googletest's ASSERT macros, which need a void function,
        // cannot be used here. The caller has to check for null.
        EXPECT_TRUE(editor);
        if (editor)
            editor->nickName->becomeFirstResponder();
        return editor;
    }
    // Types as the keyboard does: one character (a whole code point) at a time.
    static void type(TextView& view, const std::string& text)
    {
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t next = at + 1;
            // In UTF-8 a byte whose top bits are 10 continues the character before it. A
            // three-byte Chinese character or a four-byte emoji is therefore inserted in one piece
            // and never as broken halves.
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                ++next;
            view.insertText(text.substr(at, next - at));
            at = next;
        }
    }
    PhotoPopDouble& usePhotoPopDouble()
    {
        AppSeams::shared().showSelectPhotoPopWithCrop = [this](const std::shared_ptr<ViewController>&, std::weak_ptr<SelectPhotoPopDelegrate> delegate,
                                                            int style, bool needCrop, int cropType) {
            // A new request replaces the delegate and the options but carries the dismissal count
            // over. The reference handed to the test stays valid, because the member is assigned
            // to and not replaced by another object.
            m_pop = { std::move(delegate), style, needCrop, cropType, m_pop.dismissed };
        };
        AppSeams::shared().dismissSelectPhotoPop = [this] { ++m_pop.dismissed; };
        return m_pop;
    }
    std::shared_ptr<Image> photo()
    {
        auto file = m_env.root() / "photo.jpg";
        bool done = false;
        // Needs the ImageMagick command on the machine; the check below reports a failed run
        // before the picture is used.
        runCommand("convert-im6.q16 -size 400x300 plasma:fractal -seed 3 " + quoted(file), &done);
        EXPECT_TRUE(done);
        return Image::contentsOfFile(file);
    }

    PhotoPopDouble m_pop;
};

// The same rows are read for a parent and then for a teacher. The parent sees the baby's name and
// a relation that can be changed; the teacher sees the own name and a role that cannot.
TEST_F(ProfileTest, TheRowsShowTheSessionRecordByRole)
{
    auto parent = openProfile(0);
    EXPECT_EQ(parent->titleLabel()->text(), localText("kVorloTitleStringUserInfo"));
    // If a missing entry came back as its own key, the comparison above would pass with an
    // untranslated title. This line rules that out.
    EXPECT_NE(parent->titleLabel()->text(), "kVorloTitleStringUserInfo") << "the strings table has the title";
    EXPECT_EQ(parent->nickname->text(), "小明妈");
    EXPECT_EQ(parent->name->text(), "小明");
    EXPECT_EQ(parent->nameTip->text(), "宝宝姓名");
    EXPECT_EQ(parent->roleName->text(), "妈妈");
    EXPECT_FALSE(parent->arrowheadImage->isHidden());
    EXPECT_EQ(parent->gender->text(), "女");
    EXPECT_EQ(parent->birthday->text(), "2019-03-08");
    EXPECT_EQ(parent->area->text(), "广东深圳南山");
    EXPECT_EQ(parent->userLogo->layer()->cornerRadius(), 25);
    EXPECT_EQ(parent->userLogo->layer()->borderWidth(), 2);
    writePng("profile-parent.png");
    // Ends the parent's session, so the teacher's profile starts from a sign-in of its own.
    m_delegate->loginOut();
    m_env.runUntilIdle();

    auto teacher = openProfile(1);
    EXPECT_EQ(teacher->name->text(), "王老师");
    EXPECT_EQ(teacher->nameTip->text(), "姓名");
    EXPECT_EQ(teacher->roleName->text(), "班主任");
    EXPECT_TRUE(teacher->arrowheadImage->isHidden());
    EXPECT_EQ(teacher->gender->text(), "男");
    tap(*teacher->roleRow);
    EXPECT_FALSE(findView<VorloPopView>(window())) << "a teacher's role row does nothing";
    writePng("profile-teacher.png");
    m_env.runUntilIdle();
    EXPECT_TRUE(m_server.requestsTo("POST", rolePath).empty());
}

// The cases run in order against one session, and each save moves the starting point of the next.
// After the second case the stored sex is 1, and after the fourth the birthday is 2020-01-02.
// Reordering the rows changes which of them count as a change.
TEST_F(ProfileTest, AChangeIsSentOnlyWhenItDiffersAndAlwaysWithTheWholeProfile)
{
    struct Case {
        const char* what;
        std::function<void(UserInfoViewController&)> act;
        bool sends;
    };
    const Case cases[] = {
        { "the same sex", [this](UserInfoViewController& s) { chooseSex(s, 1); }, false },
        { "the other sex", [this](UserInfoViewController& s) { chooseSex(s, 0); }, true },
        { "the same birthday", [this](UserInfoViewController& s) { chooseBirthday(s, { .year = 2019, .month = 3, .day = 8 }); }, false },
        { "another birthday", [this](UserInfoViewController& s) { chooseBirthday(s, { .year = 2020, .month = 1, .day = 2 }); }, true },
        { "the same area", [](UserInfoViewController& s) { s.putTransferData("广东#深圳#南山", 0); }, false },
        { "another area", [](UserInfoViewController& s) { s.putTransferData("广东#广州#天河", 0); }, true },
        { "a two-part area", [](UserInfoViewController& s) { s.putTransferData("广东#广州", 0); }, false },
    };
    auto screen = openProfile(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.clearRequests();
        // A new screen for each case takes its pending values from the session as the previous
        // save left it.
        screen = show(UserInfoViewController::create());
        c.act(*screen);
        m_env.runUntilIdle();
        if (!c.sends) {
            EXPECT_FALSE(!screen->checkProgress()->isHidden());
            // Time is moved on before the log is read, so that a request sent with a delay would
            // be caught as well.
            m_env.advanceBy(seconds(1));
            EXPECT_TRUE(updates().empty());
            continue;
        }
        waitForRequests(updatePath, 1);
        waitForAnswer(*screen);
        EXPECT_TRUE(lastToastIs(localText("kVorloToastStringModifySuccess")));
        EXPECT_EQ(updates().size(), 1u);
    }
    EXPECT_EQ(screen->area->text(), "广东广州") << "the label shows the answer without its marks";

    // The last sent profile, field by field.
    m_server.clearRequests();
    screen = show(UserInfoViewController::create());
    // The loop stored sex 1, so choosing 2 is a change and triggers the save. Birthday and area in
    // that request are the ones the earlier cases stored, which shows that unchanged fields travel
    // along.
    chooseSex(*screen, 1);
    waitForRequests(updatePath, 1);
    Json body = updates().at(0).json();
    const Json expected = {
        { "imei", AccountRequest::deviceDigest() }, { "account", "member7" }, { "userId", 42 }, { "userType", 0 }, { "babyId", 77 },
        { "nickname", "小明妈" }, { "sex", 2 }, { "birthday", "2020-01-02" }, { "provinceName", "广东" }, { "cityName", "广州" },
        { "areaName", "天河" },
    };
    // The objects are compared whole, so a field too many fails just as a missing or wrong one
    // does.
    EXPECT_EQ(body, expected);
    EXPECT_EQ(AccountRequest::deviceDigest().size(), 32u);
}

// A failed save leaves the choice pending on the screen while the session keeps the old value. The
// next successful save, even of another field, then stores both.
TEST_F(ProfileTest, AFailedSaveKeepsTheNewLabelAndALaterSaveStoresEverything)
{
    m_server.answer("POST", updatePath, refused("资料保存失败"));
    // The queued success serves the second save; the refusal above serves the first.
    m_server.enqueue("POST", updatePath, ok());
    auto screen = openProfile(0);
    chooseSex(*screen, 0);
    waitForAnswer(*screen);
    EXPECT_TRUE(lastToastIs("资料保存失败"));
    EXPECT_EQ(screen->gender->text(), "男");
    EXPECT_EQ(screen->newGenderType(), 1);
    EXPECT_EQ(UserInfo::sharedUserInfo()->sex, 2) << "the session keeps the old sex";

    screen->putTransferData("北京#北京#朝阳", 0);
    waitForRequests(updatePath, 2);
    waitForAnswer(*screen);
    // This request was triggered by the area, yet it carries the sex from the refused save.
    EXPECT_EQ(updates().at(1).json()["sex"], 1) << "every save sends all the pending values";
    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(user->sex, 1);
    EXPECT_EQ(user->provinceName + user->cityName + user->areaName, "北京北京朝阳");
    EXPECT_EQ(user->birthday, "2019-03-08");
    EXPECT_TRUE(lastToastIs(localText("kVorloToastStringModifySuccess")));

    m_server.answer("POST", updatePath, dropped());
    chooseBirthday(*screen, { .year = 2021, .month = 6, .day = 1 });
    waitForAnswer(*screen);
    // The network toast is looked for anywhere in the list, so another toast shown after it does
    // not matter.
    EXPECT_TRUE(std::find(m_toasts.begin(), m_toasts.end(), networkFailedToast) != m_toasts.end());
    EXPECT_EQ(user->birthday, "2019-03-08");
    EXPECT_EQ(screen->birthday->text(), "2021-06-01");
}

// Three parts are needed for a save. A fourth part stays in the label but is left out of the
// stored names. With two parts or none the pending names keep the session's values and nothing is
// sent, although the label already shows the answer.
TEST_F(ProfileTest, AnAreaAnswerIsSplitAtItsMarks)
{
    struct Case {
        const char* answer;
        const char* label;
        std::vector<std::string> names;
        bool sends;
    };
    const Case cases[] = {
        { "浙江#杭州#西湖", "浙江杭州西湖", { "浙江", "杭州", "西湖" }, true },
        { "北京#北京#朝阳#多余", "北京北京朝阳多余", { "北京", "北京", "朝阳" }, true },
        { "广东#深圳", "广东深圳", { "广东", "深圳", "南山" }, false },
        { "", "", { "广东", "深圳", "南山" }, false },
    };
    auto screen = openProfile(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_server.clearRequests();
        // The first case saves its area into the session, so the record is restored before the
        // next screen is created. Without this the later cases would start from Hangzhou.
        fillParent();
        screen = show(UserInfoViewController::create());
        screen->putTransferData(c.answer, 0);
        // The raw answer is kept with its marks; only the label drops them.
        EXPECT_EQ(screen->selectArea(), c.answer);
        EXPECT_EQ(screen->area->text(), c.label);
        EXPECT_EQ((std::vector<std::string> { screen->newProvinceName(), screen->newCityName(), screen->newAreaName() }), c.names);
        if (c.sends) {
            waitForRequests(updatePath, 1);
            waitForAnswer(*screen);
            EXPECT_EQ(updates().at(0).json()["areaName"], c.names[2]);
        } else {
            m_env.advanceBy(seconds(1));
            EXPECT_TRUE(updates().empty());
        }
    }
}

// The position in the pop is not the code: the first entry sends 2, the second 1 and the third 99.
// The successful choices end on 99, and the failure cases after the loop rely on finding that
// value unchanged.
TEST_F(ProfileTest, TheRelationPopSendsItsCodeAndTheSessionTakesItOnSuccess)
{
    struct Case {
        int index;
        const char* code;
        const char* text;
    };
    const Case cases[] = { { 0, "2", "爸爸" }, { 1, "1", "妈妈" }, { 2, "99", "其他亲人" } };
    m_server.answer("POST", rolePath, ok());
    auto screen = openProfile(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        m_server.clearRequests();
        tap(*screen->roleRow);
        auto pop = findView<VorloPopView>(window());
        ASSERT_TRUE(pop);
        ASSERT_EQ(pop->itemArr().size(), 3u);
        // The titles are padded with spaces, four fewer for each additional character: two
        // characters take 27 and four take 19. Counting a character as four spaces, both come to
        // 35.
        EXPECT_EQ(pop->itemArr()[0]->titleForState(ControlState::Normal), "爸爸" + std::string(27, ' '));
        EXPECT_EQ(pop->itemArr()[2]->titleForState(ControlState::Normal), "其他亲人" + std::string(19, ' '));
        if (c.index == 0)
            writePng("profile-relation.png");
        tap(*pop->itemArr()[static_cast<std::size_t>(c.index)]);
        waitForRequests(rolePath, 1);
        waitForAnswer(*screen);
        auto request = m_server.requestsTo("POST", rolePath).at(0).json();
        EXPECT_EQ(request["role"], c.code);
        for (const char* key : { "imei", "account", "userType", "userId", "schoolId", "classId" })
            EXPECT_TRUE(request.contains(key)) << key;
        // The code goes out as text, so the session's value is turned into a number before it is
        // compared.
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->relation), std::stoi(c.code));
        EXPECT_EQ(screen->roleName->text(), c.text);
        EXPECT_TRUE(lastToastIs("修改成功"));
    }

    const std::pair<FakeSchoolServer::Answer, const char*> failures[] = { { refused("不能修改"), "不能修改" }, { dropped(), "修改失败，请稍后重试" } };
    for (auto& [answer, toast] : failures) {
        m_server.answer("POST", rolePath, answer);
        tap(*screen->roleRow);
        tap(*findView<VorloPopView>(window())->itemArr()[1]);
        waitForAnswer(*screen);
        // The toast is captured through a variable of its own because it comes from a structured
        // binding, which lambdas could not capture directly before C++20.
        ASSERT_TRUE(waitFor([&, toast = toast] { return lastToastIs(toast); })) << toast;
        // The tapped entry stands for code 1, so 99 proves that a refused or lost request did not
        // reach the session.
        EXPECT_EQ(json::integerValue(UserInfo::sharedUserInfo()->relation), 99) << toast;
        EXPECT_EQ(screen->roleName->text(), "其他亲人");
    }
}

// Runs text through one editor, typed character by character or pasted in one piece, and checks
// what stays and whether the limit toast appears.
TEST_F(ProfileTest, TheNicknameKeepsToTenUnitsWithoutSplittingAPair)
{
    auto screen = openProfile(0);
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel()->text(), localText("kVorloTitleStringNickName"));
    EXPECT_EQ(editor->nickName->text(), "小明妈");
    writePng("nickname.png");

    struct Case {
        const char* what;
        std::string start;
        std::string typed;
        // True inserts the text with a single call, as a paste does; false goes through type, one
        // character at a time.
        bool pasted;
        std::string shown;
        bool toast;
    };
    const std::string emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    // The limit counts UTF-16 units. Nine letters and a pair make 11, and cutting at 10 would
    // leave half a pair, so the whole pair goes and nine letters remain. Eight letters or eight
    // Chinese characters and a pair make exactly 10 and stay.
    const Case cases[] = {
        { "ten typed letters", "", "abcdefghij", false, "abcdefghij", false },
        { "the eleventh typed letter is refused", "abcdefghij", "k", false, "abcdefghij", true },
        { "fifteen pasted letters are cut to ten", "", "abcdefghijklmno", true, "abcdefghij", true },
        { "a pair that would end at unit eleven goes whole", "abcdefghi", emoji, true, "abcdefghi", true },
        { "a pair that ends at unit ten stays", "abcdefgh", emoji, true, "abcdefgh" + emoji, false },
        { "ten units of Chinese and a pair", "", "一二三四五六七八" + emoji, true, "一二三四五六七八" + emoji, false },
        { "a return is not inserted", "abc", "\n", true, "abc", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->nickName->setText(c.start);
        // Puts the cursor behind the starting text, with its position counted in UTF-16 units, so
        // that the new text is appended.
        editor->nickName->setSelectedRange({ utf16Length(c.start), 0 });
        editor->nickName->becomeFirstResponder();
        // Emptied so that a toast found below comes from this insertion and not from the case
        // before.
        m_toasts.clear();
        if (c.pasted)
            editor->nickName->insertText(c.typed);
        else
            type(*editor->nickName, c.typed);
        EXPECT_EQ(editor->nickName->text(), c.shown);
        EXPECT_EQ(!m_toasts.empty(), c.toast);
        if (c.toast) {
            EXPECT_EQ(m_toasts.back(), "昵称最多输入10个字符");
        }
    }
    // Depends on the return being the last row of the table, since every case makes the text view
    // first responder again.
    EXPECT_FALSE(editor->nickName->isFirstResponder()) << "the return ended editing";

    editor->nickName->setText("abcdefghij");
    editor->nickName->setSelectedRange({ 10, 0 });
    editor->nickName->becomeFirstResponder();
    m_toasts.clear();
    // At ten units the limit has to let a change through that makes the text shorter; otherwise a
    // full nickname could no longer be edited.
    EXPECT_TRUE(editor->nickName->deleteBackward()) << "a deletion is accepted at ten";
    EXPECT_EQ(editor->nickName->text(), "abcdefghi");
    EXPECT_TRUE(m_toasts.empty());
}

// First come names the editor turns down by itself without a request, then a valid name that the
// server refuses or the network loses. The editor stays open in all of these cases.
TEST_F(ProfileTest, SavingTheNicknameChecksItAndSendsOnlyAChangedValidOne)
{
    // An unchanged name has its own message. Empty text, a space, an emoji, and ASCII or
    // full-width punctuation all share the message for an invalid name.
    const std::pair<std::string, const char*> refusedNames[] = {
        { "小明妈", "kVorloToastStringNicknameNotChanged" }, { "", "kVorloToastStringValideNickname" },
        { "a b", "kVorloToastStringValideNickname" }, { "笑\xF0\x9F\x98\x80", "kVorloToastStringValideNickname" },
        { "abc!", "kVorloToastStringValideNickname" }, { "小明，妈", "kVorloToastStringValideNickname" },
    };
    auto screen = openProfile(0);
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    for (auto& [name, key] : refusedNames) {
        editor->nickName->setText(name);
        tap(*editor->saveButton);
        EXPECT_TRUE(lastToastIs(localText(key))) << name;
        EXPECT_NE(localText(key), key) << "the strings table has " << key;
    }
    m_env.advanceBy(seconds(1));
    EXPECT_TRUE(updates().empty());
    EXPECT_EQ(top(), editor);

    m_server.answer("POST", updatePath, refused("昵称已被占用"));
    // Letters and a digit pass the editor's own check, so this name is the first to reach the
    // server.
    editor->nickName->setText("Ming2");
    tap(*editor->saveButton);
    ASSERT_TRUE(waitFor([&] { return lastToastIs("昵称已被占用"); }));
    EXPECT_EQ(top(), editor) << "a refused nickname keeps the editor";
    EXPECT_EQ(UserInfo::sharedUserInfo()->userNickName, "小明妈");
    // A refusal with no text to read (none, empty, "(null)", a number) says the editor's own failure.
    Json noText = Json::array({ Json::object(), Json { { "failInfo", "" } }, Json { { "failInfo", "(null)" } }, Json { { "failInfo", 5 } } });
    // Each refusal is copied, because the result code is added to it before it is scripted as the
    // answer.
    for (Json refusal : noText) {
        refusal["result"] = 1;
        m_toasts.clear();
        m_server.answer("POST", updatePath, FakeSchoolServer::Answer::envelope(refusal));
        // The editor still holds the refused name, which differs from the session's, so every tap
        // sends it again.
        tap(*editor->saveButton);
        ASSERT_TRUE(waitFor([&] { return !m_toasts.empty(); })) << refusal.dump();
        EXPECT_EQ(m_toasts.back(), networkFailedToast) << refusal.dump();
        EXPECT_EQ(top(), editor);
    }

    m_server.answer("POST", updatePath, dropped());
    tap(*editor->saveButton);
    ASSERT_TRUE(waitFor([&] { return std::find(m_toasts.begin(), m_toasts.end(), networkFailedToast) != m_toasts.end(); }));
    EXPECT_EQ(top(), editor);
}

// Separates what the editor takes from the session from what the profile only holds as pending.
// The new area has been saved and travels with the nickname; the refused sex has not and stays
// behind.
TEST_F(ProfileTest, ASavedNicknameCarriesTheNewAreaAndReachesTheSessionAndTheProfile)
{
    auto screen = openProfile(0);
    screen->putTransferData("浙江#杭州#西湖", 0);
    waitForRequests(updatePath, 1);
    waitForAnswer(*screen);
    // Lowered after the area save, so that finding it raised at the end is the work of the
    // nickname save.
    m_delegate->flags().isUserInfoNeedRefresh = false;
    m_server.answer("POST", updatePath, refused("稍后再试"));
    // This save is refused, which leaves sex 1 pending on the profile while the session still
    // holds 2.
    chooseSex(*screen, 0);
    waitForAnswer(*screen);
    EXPECT_EQ(screen->newGenderType(), 1);

    m_server.answer("POST", updatePath, ok());
    // Drops the earlier saves from the log, so the first update found below is the editor's.
    m_server.clearRequests();
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    editor->nickName->setText("小明妈妈");
    tap(*editor->saveButton);
    ASSERT_TRUE(waitFor([&] { return top() == screen; })) << "the editor pops itself once stored";
    Json body = updates().at(0).json();
    EXPECT_EQ(body["nickname"], "小明妈妈");
    EXPECT_EQ(body["provinceName"], "浙江");
    EXPECT_EQ(body["cityName"], "杭州");
    EXPECT_EQ(body["areaName"], "西湖");
    EXPECT_EQ(body["birthday"], "2019-03-08");
    EXPECT_EQ(body["sex"], 2) << "the session's own sex, not the profile's unsaved choice";
    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(user->userNickName, "小明妈妈");
    EXPECT_EQ(user->userNickNameForShow, "小明妈妈");
    EXPECT_TRUE(m_delegate->flags().isUserInfoNeedRefresh);
    EXPECT_EQ(screen->nickname->text(), "小明妈妈");
    EXPECT_EQ(screen->newNickname(), "小明妈妈");
    // The profile receives the new nickname from the editor and could take it for a change of its
    // own. The extra second lets such a second save show up in the log.
    m_env.advanceBy(seconds(1));
    EXPECT_EQ(updates().size(), 1u) << "the profile does not send the editor's answer again";
}

// An edit made while the save is out changes nothing of what the answer stores: the session, the
// profile and its next save carry the nickname that was sent.
TEST_F(ProfileTest, TheSavedNicknameIsTheOneSentNotAnEditMadeMeanwhile)
{
    auto screen = openProfile(0);
    FakeSchoolServer::Answer held = ok();
    // Holds the answer back, which opens the gap between sending and storing in which the text is
    // edited.
    held.stall = true;
    m_server.answer("POST", updatePath, held);
    m_server.clearRequests();
    auto editor = openEditor(*screen);
    ASSERT_TRUE(editor);
    editor->nickName->setText("小明妈妈");
    tap(*editor->saveButton);
    // The request must have arrived before the text is changed; otherwise the later text could be
    // the one that is sent.
    waitForRequests(updatePath, 1);
    editor->nickName->setText("未发送的字");
    m_server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return top() == screen; }));
    auto user = UserInfo::sharedUserInfo();
    EXPECT_EQ(user->userNickName, "小明妈妈");
    EXPECT_EQ(user->userNickNameForShow, "小明妈妈");
    EXPECT_EQ(screen->nickname->text(), "小明妈妈");
    EXPECT_EQ(screen->newNickname(), "小明妈妈");
}

// The upload takes three requests: a signed address from the server, a PUT of the picture to
// storage, and the stored path sent back to the server. After one complete run, each failure case
// breaks the chain at a later point.
TEST_F(ProfileTest, TheAvatarGoesToStorageThenToTheServerAndFailsCleanlyAtEachStep)
{
    auto& pop = usePhotoPopDouble();
    scriptStorage(200);
    m_server.answer("POST", kPhotoUrlUpdatePath, ok());
    auto screen = openProfile(0);
    tap(*screen->userLogo);
    ASSERT_FALSE(pop.delegate.expired());
    EXPECT_EQ(pop.style, 1);
    EXPECT_FALSE(pop.needCrop);
    EXPECT_EQ(pop.cropType, 0);
    // Taken right before the photo is handed over, because the file name contains the time of the
    // upload.
    double now = Date::now().secondsSince1970();
    pop.delegate.lock()->selectOk({ photo() });
    EXPECT_EQ(pop.dismissed, 1);
    EXPECT_TRUE(!screen->checkProgress()->isHidden());
    EXPECT_EQ(screen->checkProgress()->label()->text(), "正在上传");
    waitForRequests(kPhotoUrlUpdatePath, 1);
    waitForAnswer(*screen);

    std::string name = m_server.requestsTo("POST", "member.do?ossUrl").at(0).json()["keys"][0]["name"];
    std::smatch parts;
    // The name is the local time as 14 digits, year to second, followed by at least one more
    // digit.
    ASSERT_TRUE(std::regex_match(name, parts, std::regex("/logov3/logo([0-9]{14})[0-9]+\\.jpg"))) << name;
    // The date command prints the same moment in local time and ends its output with a line break,
    // hence the one added to the left side.
    EXPECT_EQ(parts[1].str() + "\n", runCommand("date -d @" + std::to_string(static_cast<long long>(now)) + " +%Y%m%d%H%M%S"));
    auto put = m_server.requestsTo("PUT", "oss/put").at(0);
    EXPECT_EQ(put.headers.value("Content-Type"), "image/jpg");
    ASSERT_GE(put.body.size(), 2u);
    // FF D8 are the first two bytes of any JPEG file, so the stored body is a real picture in the
    // format its content type names.
    EXPECT_EQ(static_cast<unsigned char>(put.body[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(put.body[1]), 0xD8);
    Json saved = m_server.requestsTo("POST", kPhotoUrlUpdatePath).at(0).json();
    // The path reported to the server has to be the name the storage address was requested for;
    // otherwise the record would point to another file.
    EXPECT_EQ(saved["url"], name);
    EXPECT_EQ(saved["type"], 1);
    EXPECT_EQ(saved["userId"], 42);
    EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), name);
    EXPECT_EQ(UserInfo::sharedUserInfo()->babyLogo, name);
    EXPECT_TRUE(lastToastIs("上传成功"));

    struct Failure {
        const char* step;
        int putStatus;
        // Whether the server hands out a signed storage address; without one the chain ends before
        // the PUT.
        bool signs;
        FakeSchoolServer::Answer saveAnswer;
        const char* toast;
    };
    const Failure failures[] = {
        { "no signed address", 200, false, ok(), "上传失败，请稍后重试" },
        { "the PUT refused", 500, true, ok(), "上传失败，请稍后重试" },
        { "the path refused", 200, true, refused("头像保存失败"), "头像保存失败" },
        { "the path request lost", 200, true, dropped(), "上传失败，请稍后重试" },
    };
    // The same screen is used for all failures, which also shows that a failed upload does not
    // block the next. Only the refused path shows the server's text; the other three show the
    // general upload message.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.step);
        scriptStorage(f.putStatus, f.signs);
        m_server.answer("POST", kPhotoUrlUpdatePath, f.saveAnswer);
        m_toasts.clear();
        tap(*screen->userLogo);
        pop.delegate.lock()->selectOk({ photo() });
        ASSERT_TRUE(waitFor([&] { return !m_toasts.empty(); }));
        waitForAnswer(*screen);
        EXPECT_EQ(m_toasts.back(), f.toast);
        EXPECT_EQ(UserInfo::sharedUserInfo()->logoUrl(), name) << "the avatar stays the last stored one";
    }
}

// Only a birthday written as yyyy-MM-dd is taken as the starting date. An empty one, one with
// slashes or one in words opens the panel at today.
TEST_F(ProfileTest, TheDatePanelOpensAtTheBirthdayOrTodayAndGoesNoLaterThanToday)
{
    const std::pair<const char*, std::string> cases[] = {
        { "2019-03-08", "2019-03-08" }, { "", today() }, { "2019/03/08", today() }, { "三月八日", today() },
    };
    auto screen = openProfile(0);
    for (auto& [birthday, shown] : cases) {
        SCOPED_TRACE(birthday);
        // Set before the screen is created, because the picker gets its starting date from the
        // session.
        UserInfo::sharedUserInfo()->birthday = birthday;
        screen = show(UserInfoViewController::create());
        EXPECT_EQ(screen->datePicker->datePickerMode(), DatePickerMode::Date);
        EXPECT_EQ(DateFormatter("yyyy-MM-dd").stringFromDate(screen->datePicker->date()), shown);
        ASSERT_TRUE(screen->datePicker->maximumDate());
        EXPECT_LE(screen->datePicker->maximumDate()->secondsSince1970(), Date::now().secondsSince1970());
    }

    tap(*screen->birthdayRow);
    Rect bounds = screen->view()->bounds();
    // The panel is centred 44 points above the middle of the screen, and so is the sex panel
    // further down.
    EXPECT_EQ(screen->datePickerBackView->center(), (Point { bounds.midX(), bounds.midY() - 44 }));
    EXPECT_EQ(screen->datePickerBackView->layer()->cornerRadius(), 5);
    DateComponents now = Calendar::current().components(Date::now());
    // One year ahead is past the maximum date, so the wheel has to return to today.
    screen->datePicker->spinTo({ .year = now.year + 1, .month = now.month, .day = now.day });
    EXPECT_EQ(DateFormatter("yyyy-MM-dd").stringFromDate(screen->datePicker->date()), today()) << "a later day springs back";
    writePng("profile-date.png");
    tap(*screen->dateCancelButton);
    EXPECT_FALSE(screen->datePickerBackView->superview());
    EXPECT_EQ(screen->birthday->text(), "三月八日") << "cancel changes nothing";

    tap(*screen->genderRow);
    EXPECT_EQ(screen->genderVIew->center(), (Point { bounds.midX(), bounds.midY() - 44 }));
    writePng("profile-sex.png");
    // The view behind the panels is shared. Touching it while the sex panel is open closes that
    // panel and removes the view itself, and neither the label nor the server sees a change.
    screen->datePickerView->sendActions(ControlEvent::TouchUpInside);
    EXPECT_FALSE(screen->genderVIew->superview());
    EXPECT_FALSE(screen->datePickerView->superview());
    EXPECT_EQ(screen->gender->text(), "女");
    m_env.advanceBy(seconds(1));
    EXPECT_TRUE(updates().empty());
}

// Uses the service directly, without a screen, and checks the raw body of the upload.
TEST_F(ProfileTest, TheLogoUploadIsAMultipartPostWithTheIdsAndThePicture)
{
    struct Recorder : BaseServiceDelegate {
        // Keeps the tag with each answer, so the test can tell which request was answered.
        void dataComplete(const Json& result, int tag) override { answers.emplace_back(tag, result); }
        std::vector<std::pair<int, Json>> answers;
    };
    signInOnPersonTab(0);
    m_server.answer("POST", "member.do?updateLogo", FakeSchoolServer::Answer::envelope({ { "result", 0 }, { "resultInfo", "logo/new.jpg" } }));
    auto recorder = std::make_shared<Recorder>();
    auto service = std::make_shared<MemberDetailService>(recorder);
    // The four numbers are user 42, user type 0, school 4 and class 3. They all differ, so
    // arguments passed in the wrong order would show in the body below.
    service->postLogo(photo(), "digest", 42, 0, 4, 3);
    ASSERT_TRUE(waitFor([&] { return !recorder->answers.empty(); }));
    EXPECT_EQ(recorder->answers[0].first, MemberDetailService::postLogoTag);
    EXPECT_EQ(ResponseEnvelope(recorder->answers[0].second).resultInfo(), "logo/new.jpg");
    auto request = m_server.requestsTo("POST", "member.do?updateLogo").at(0);
    EXPECT_NE(request.headers.value("Content-Type").find("boundary=AaB03x"), std::string::npos);
    EXPECT_NE(request.body.find("name=\"msg\""), std::string::npos);
    // The ids are searched for as text, so the order of the keys and the absence of spaces are
    // part of what is expected.
    EXPECT_NE(request.body.find("{\"classId\":3,\"imei\":\"digest\",\"schoolId\":4,\"userId\":42,\"userType\":0}"), std::string::npos);
    EXPECT_NE(request.body.find("filename=\"ios_image_0.jpg\""), std::string::npos);
}

}
}

namespace vorlo::test {
namespace {

// Screens are made by name from the registry, so a missing registration shows up here as a null
// pointer. The editor additionally takes its starting nickname and the receiver of its answer from
// the arguments.
TEST_F(ProfileTest, TheSettingsTheProfileAndTheEditorOpenByNameFromTheRegistry)
{
    // Does nothing with an answer; the test only needs an object whose identity it can compare.
    struct Opener : CommonTransferDataBackDelegate {
        void putTransferData(const Json&, int) override { }
    };
    signInOnPersonTab(0);
    auto& screens = AppSeams::shared().screens;
    EXPECT_TRUE(std::dynamic_pointer_cast<SetViewController>(screens.make("SetViewController")));
    EXPECT_TRUE(std::dynamic_pointer_cast<UserInfoViewController>(screens.make("UserInfoViewController")));
    auto opener = std::make_shared<Opener>();
    ScreenArgs args(Json { { "nickName", "小明妈" } });
    args.setOpener<CommonTransferDataBackDelegate>(opener);
    auto editor = std::dynamic_pointer_cast<ModifyNickNameViewController>(screens.make("ModifyNickNameViewController", args));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->nickNameStr(), "小明妈");
    EXPECT_EQ(editor->delegate(), opener);
    auto alone = std::dynamic_pointer_cast<ModifyNickNameViewController>(screens.make("ModifyNickNameViewController"));
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->delegate()) << "an editor opened without an opener answers nobody";
}

}
}

namespace vorlo::test {
namespace {

// Takes the whole way of an area choice: the row opens the picker by name, the picker answers its
// opener, and the profile sends the save and updates the session.
TEST_F(ProfileTest, TheAreaRowOpensThePickerByNameAndItsAnswerIsSent)
{
    // A bare picker that only records the values and the opener it was given.
    struct Picker : ViewController {
        Json values;
        // Weak, so the recorded opener does not keep the profile alive.
        std::weak_ptr<CommonTransferDataBackDelegate> opener;
    };
    std::shared_ptr<Picker> picker;
    auto screen = openProfile(0);
    // Registered before the row is tapped, since the row finds its picker by name. The lambda
    // fills the local variable by reference, which gives the test access to the very picker that
    // was opened.
    AppSeams::shared().screens.registerScreen("SelectAreaViewController", [&picker](const ScreenArgs& args) {
        picker = std::make_shared<Picker>();
        picker->values = args.values;
        picker->opener = args.opener<CommonTransferDataBackDelegate>();
        return std::static_pointer_cast<ViewController>(picker);
    });
    tap(*screen->areaRow);
    ASSERT_TRUE(picker);
    EXPECT_EQ(top(), picker);
    EXPECT_EQ(picker->values["actionType"], 5);
    auto opener = picker->opener.lock();
    ASSERT_TRUE(opener);
    // This picker does not close itself, so the test takes it off the navigation stack before
    // answering.
    m_delegate->Nav4()->popViewController(false);
    opener->putTransferData("浙江#杭州#西湖", CommonTransferDataBackDelegate::areaAction);
    waitForRequests(updatePath, 1);
    waitForAnswer(*screen);
    EXPECT_EQ(screen->area->text(), "浙江杭州西湖");
    EXPECT_EQ(UserInfo::sharedUserInfo()->cityName, "杭州");
}

}
}

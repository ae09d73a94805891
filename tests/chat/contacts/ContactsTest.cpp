// The class contact book: what it asks, the parent's and the teacher's sections, the empty tip,
// search, calls, chats from a row and both detail layouts.
#include "tests/chat/ChatScreensFixture.h"

#include "chat/ChatInstall.h"
#include "chat/contacts/ContactsCell.h"
#include "chat/contacts/ContactsDetailViewController.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/conversation/ChatViewController.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/WebView.h"
#include "tests/support/Drawings.h"
#include "widgets/cells/ListEmptyView.h"

namespace vorlo::test {
namespace {

// The logo address is derived from the account, which lets a test recognise whose picture was
// handed on. An empty phone stands for a teacher without a number.
Json teacher(const std::string& account, const std::string& name, const std::string& phone)
{
    return { { "account", account }, { "name", name }, { "role", "班主任" }, { "logoUrl", "logo/" + account + ".jpg" }, { "level", 3 },
        { "phone", phone }, { "className", "小一班" }, { "classNickName", "向日葵班" } };
}

// The relation is passed as Json so that it can be text, empty or null. A father's number is
// present while the mother has a name only, which gives the detail screen both cases.
Json guardian(const std::string& account, const std::string& baby, const Json& relation, const std::string& tel)
{
    Json record = { { "account", account }, { "babyName", baby }, { "nickname", baby + "家长" }, { "name", baby + "妈妈" },
        { "tel", tel }, { "logoUrl", "logo/" + account + ".jpg" }, { "level", 2 }, { "className", "小一班" }, { "classNickName", "" },
        { "fatherName", baby + "爸爸" }, { "fatherTel", "13700000001" }, { "motherName", baby + "妈妈" } };
    // Null is stored as null, whereas a discarded value leaves the key out of the record.
    if (!relation.is_discarded())
        record["relation"] = relation;
    return record;
}

// Builds a fresh answer on each call, so a test can alter its copy freely. It holds two teachers,
// the second without a phone, and three guardians whose relation is given, empty and null. The
// accounts differ from the phone numbers for Lily, Li Lei and the third guardian, which lets the
// search test tell the two fields apart.
Json book()
{
    return { { "result", 0 },
        { "teacher", Json::array({ teacher("13900000002", "王老师", "13900000002"), teacher("13900000004", "Lily", "") }) },
        { "member", Json::array({ guardian("13800000001", "林小雨", "妈妈", "13800000001"), guardian("13800000005", "Li Lei", "", "13612345678"),
                        guardian("13800000006", "张一诺", nullptr, "") }) } };
}

// Keeps the screen under test in `contacts`, which the helpers read, so open has to run before
// row, emptyTipShown or type.
class ContactsTest : public ChatScreensFixture {
protected:
    // Scripts the answer first, because pushing the screen sends the request. A screen built
    // elsewhere, such as by the registry, can be passed in; otherwise a new one is created.
    std::shared_ptr<ContactsViewController> open(const Json& answer, std::shared_ptr<ContactsViewController> screen = nullptr)
    {
        server.answer("GET", "member.do?phone", Answer::envelope(answer));
        contacts = screen ? screen : ContactsViewController::create();
        // Requests of earlier openings in the same test stay in the server's record. Waiting for
        // one more than this count makes sure that it is the new request that has arrived.
        const std::size_t before = requestsTo("GET", "member.do?phone").size();
        push(contacts);
        EXPECT_TRUE(waitForRequests("GET", "member.do?phone", before + 1));
        contacts->table()->layoutIfNeeded();
        return contacts;
    }
    // Gives null when the table has no ContactsCell at that place. Layout runs first, so the cell
    // reflects the latest data.
    std::shared_ptr<ContactsCell> row(int section, int index)
    {
        contacts->table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ContactsCell>(contacts->table()->cellForRowAtIndexPath(IndexPath::forRow(index, section)));
    }
    std::vector<std::string> names(int section) const
    {
        std::vector<std::string> out;
        for (const Json& record : section == 1 || !contacts->userType ? contacts->teachers() : contacts->parents())
            out.push_back(record.value("name", ""));
        return out;
    }
    // The current tip is shared by all screens, so its parent view is compared too; a tip left
    // over another screen does not count.
    bool emptyTipShown() const { return ListEmptyView::current() && ListEmptyView::current()->superview() == contacts->view(); }
    // Replaces the former search text: the field is emptied and the new text is then inserted in
    // one piece as input. The loop runs afterwards so that the lists are filtered by the time it
    // returns.
    void type(const std::string& text)
    {
        auto& field = *contacts->serchbar()->searchField();
        field.becomeFirstResponder();
        field.setText("");
        field.insertText(text);
        env.runUntilIdle();
    }

    std::shared_ptr<ContactsViewController> contacts;
};

TEST_F(ContactsTest, AParentSeesTheTeachersOfTheSessionClassAsked)
{
    open(book());
    // The user id, school and class come from ChatScreensFixture, and the user type 0 from
    // ChatEnvironment.
    auto asked = requestsTo("GET", "member.do?phone");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("userId"), "3003");
    EXPECT_EQ(asked[0].queryValue("userType"), "0");
    EXPECT_EQ(asked[0].queryValue("schoolId"), "3");
    EXPECT_EQ(asked[0].queryValue("classId"), "201");
    EXPECT_EQ(asked[0].queryValue("imei")->size(), 32u);
    EXPECT_EQ(contacts->titleLabel()->text(), "通讯录");
    // For a parent the line joins the class name and the child's name with two spaces; for a
    // teacher it joins the role and the teacher's name.
    EXPECT_EQ(contacts->className()->text(), "小一班  小明");
    ASSERT_EQ(contacts->table()->numberOfSections(), 1);
    ASSERT_EQ(contacts->table()->numberOfRowsInSection(0), 2);
    auto wang = row(0, 0);
    EXPECT_EQ(wang->name->text(), "王老师");
    EXPECT_EQ(wang->relation->text(), "班主任");
    EXPECT_EQ(wang->btnCall->imageForState(ControlState::Normal), Image::imageNamed("txl_icon02"));
    EXPECT_EQ(row(0, 1)->btnCall->imageForState(ControlState::Normal), Image::imageNamed("txl_icon03")) << "no number";
    EXPECT_FALSE(emptyTipShown());
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/contacts-parent.png"), 2));

    // The message button opens the chat with the teacher as peer.
    ASSERT_TRUE(tapOn(*wang->btnMessage));
    // The three values checked on the chat come from the teacher's record: the account as peer,
    // the name as nickname and the logo address as picture.
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "13900000002");
    EXPECT_EQ(chat->chaterNickName(), "王老师");
    EXPECT_EQ(chat->chaterImageUrl(), "logo/13900000002.jpg");
}

TEST_F(ContactsTest, ATeacherSeesGuardiansThenTeachersAndTheRelationReadsHomeWhenMissing)
{
    // The sign-in has to come before open, which sends the request and fills the table for the
    // current user type.
    signInTeacher();
    open(book());
    ASSERT_EQ(contacts->table()->numberOfSections(), 2);
    EXPECT_EQ(contacts->table()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(contacts->table()->numberOfRowsInSection(1), 2);
    EXPECT_EQ(contacts->className()->text(), "班主任  王老师");
    // The text is the child's name, 的 and the relation. An empty relation and a null one both fall
    // back to 家长.
    const std::pair<int, const char*> relations[] { { 0, "林小雨的妈妈" }, { 1, "Li Lei的家长" }, { 2, "张一诺的家长" } };
    for (const auto& [index, text] : relations)
        EXPECT_EQ(row(0, index)->relation->text(), text) << index;
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/contacts-teacher.png"), 2));

    ASSERT_TRUE(tapOn(*row(0, 1)->btnMessage));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "13800000005");
    // For a guardian the chat takes the relation text as its title, not the record's name, which
    // would be "Li Lei妈妈".
    EXPECT_EQ(chat->chaterNickName(), "Li Lei的家长");
}

TEST_F(ContactsTest, TheEmptyTipFollowsTheUserTypeAndASecondLoginOnlyToasts)
{
    struct Case {
        const char* name;
        bool teacher;
        Json answer;
        bool tip;
        std::vector<std::string> toasts;
    };
    // The guardians stay in this answer, and the parent still gets the tip: for a parent the
    // teachers alone decide.
    Json noTeachers = book();
    noTeachers.erase("teacher");
    Json noMembers = book();
    noMembers["member"] = nullptr;
    // A teacher gets the tip only when guardians and teachers are both absent. Result 5 gives a
    // toast and no tip. Another refusal gives the tip without showing failInfo, and an answer
    // without a result is treated like a refusal even though it carries teachers.
    const std::vector<Case> cases {
        { "parent, no teachers", false, noTeachers, true, {} },
        { "teacher, no guardians", true, noMembers, false, {} },
        { "teacher, nobody", true, Json { { "result", 0 }, { "teacher", Json::array() } }, true, {} },
        { "signed in elsewhere", false, Json { { "result", 5 } }, false, { "此账号已在其他手机登录，请退出重新登录！" } },
        { "refused", false, Json { { "result", 1 }, { "failInfo", "失败" } }, true, {} },
        { "no result", false, Json { { "teacher", book()["teacher"] } }, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts and the tip outlive the screen that raised them, so what the previous case left
        // must go before the next one is judged.
        env.toasts.clear();
        ListEmptyView::dismiss();
        // The type is written in both directions, because a parent's case can follow a teacher's
        // in the table.
        UserInfo::sharedUserInfo()->userType = c.teacher ? 1 : 0;
        open(c.answer);
        EXPECT_EQ(emptyTipShown(), c.tip);
        EXPECT_EQ(env.toasts, c.toasts);
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
}

TEST_F(ContactsTest, SearchByDigitsOrNamesAndClearingRestores)
{
    signInTeacher();
    open(book());
    type("138");
    // Three guardians have an account beginning with 138, but only the first has such a tel; the
    // second's is 13612345678. One match shows that accounts are not searched.
    EXPECT_EQ(contacts->parents().size(), 1u) << "tel holding 138";
    EXPECT_EQ(contacts->teachers().size(), 0u);
    type("139");
    // Lily's account begins with 139 as well, but her phone is empty, so only the first teacher
    // matches.
    EXPECT_EQ(contacts->teachers().size(), 1u);
    type("Li");
    ASSERT_EQ(contacts->parents().size(), 1u);
    EXPECT_EQ(contacts->parents()[0]["babyName"], "Li Lei");
    ASSERT_EQ(contacts->teachers().size(), 1u);
    EXPECT_EQ(contacts->teachers()[0]["name"], "Lily");
    type("li");
    EXPECT_TRUE(contacts->parents().empty() && contacts->teachers().empty()) << "case-sensitive";
    EXPECT_EQ(contacts->table()->numberOfRowsInSection(0), 0);
    auto& field = *contacts->serchbar()->searchField();
    // Two deletions empty the two-character text by way of editing, and with an empty search both
    // full lists return.
    field.deleteBackward();
    field.deleteBackward();
    env.runUntilIdle();
    EXPECT_EQ(contacts->parents().size(), 3u);
    EXPECT_EQ(contacts->teachers().size(), 2u);
    EXPECT_EQ(contacts->table()->numberOfRowsInSection(1), 2);
}

TEST_F(ContactsTest, CallsLoadTheDialAddressInAWebViewOrSayThereIsNoNumber)
{
    Json answer = book();
    // The space, semicolon, ampersand and equals sign would have a meaning of their own in an
    // address. They must arrive percent-encoded, as %20, %3B, %26 and %3D.
    answer["teacher"][0]["phone"] = "139 0000;0002&x=1";
    open(answer);
    ASSERT_TRUE(tapOn(*row(0, 0)->btnCall));
    std::vector<std::string> loaded;
    // The dial address is loaded by a web view placed inside the screen's view, so it is looked
    // for among the subviews. Collecting from every web view also shows that nothing else was
    // loaded.
    for (const auto& child : contacts->view()->subviews())
        if (auto web = std::dynamic_pointer_cast<WebView>(child))
            loaded.insert(loaded.end(), web->requestedUrls().begin(), web->requestedUrls().end());
    EXPECT_EQ(loaded, std::vector<std::string> { "tel://139%200000%3B0002%26x%3D1" });
    ASSERT_TRUE(tapOn(*row(0, 1)->btnCall));
    EXPECT_EQ(env.toasts, std::vector<std::string> { "无电话号码！" });
}

TEST_F(ContactsTest, AVirtualSchoolAccountGetsNoMessageButtons)
{
    signInTeacher();
    UserInfo::sharedUserInfo()->isVirtualSchoolAccount = true;
    Json answer = book();
    // The nickname was built from the child's name before this change, so it still reads 张一诺家长 and
    // can serve as the fallback.
    answer["member"][2]["babyName"] = "";
    open(answer);
    for (int section = 0; section < 2; ++section)
        for (int index = 0; index < contacts->table()->numberOfRowsInSection(section); ++index)
            EXPECT_TRUE(row(section, index)->btnMessage->isHidden()) << section << "," << index;
    auto nameless = row(0, 2);
    EXPECT_EQ(nameless->name->text(), "张一诺家长") << "the nickname";
    EXPECT_EQ(nameless->relation->text(), "");
    // With no relation text beneath it, the name sits 10 points lower than in an ordinary row.
    EXPECT_EQ(nameless->name->frame().y(), row(0, 0)->name->frame().y() + 10);
    ASSERT_TRUE(tapOn(*row(0, 0)));
    auto detail = std::dynamic_pointer_cast<ContactsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // The row hides its button, but the detail screen does not create one at all, so the pointer
    // itself is null.
    EXPECT_FALSE(detail->messageButton);
}

TEST_F(ContactsTest, TheDetailsOfATeacherAndOfAGuardian)
{
    signInTeacher();
    Json answer = book();
    answer["member"][0].erase("motherTel");
    open(answer);
    // Signed in as a teacher, the table has guardians in section 0 and teachers in section 1.
    ASSERT_TRUE(tapOn(*row(1, 0)));
    auto teacherDetail = std::dynamic_pointer_cast<ContactsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(teacherDetail);
    EXPECT_EQ(teacherDetail->telType(), 1);
    // The class nickname follows in full-width brackets when the record has one.
    EXPECT_EQ(teacherDetail->className->text(), "小一班（向日葵班）");
    EXPECT_EQ(teacherDetail->teacherTel->text(), "电话");
    EXPECT_EQ(teacherDetail->userAccount->text(), "13900000002");
    EXPECT_FALSE(teacherDetail->btnCallTeacher2->isHidden());
    // The three views belong to the guardian's layout and stay hidden for a teacher.
    EXPECT_TRUE(teacherDetail->view1->isHidden() && teacherDetail->view2->isHidden() && teacherDetail->view3->isHidden());
    ASSERT_TRUE(teacherDetail->messageButton);
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/contact-teacher.png"), 2));
    ASSERT_TRUE(tapOn(*teacherDetail->messageButton));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "13900000002");
    // The list must be on top again before one of its rows can be tapped.
    navigation->popToViewController(contacts, false);
    env.runUntilIdle();

    ASSERT_TRUE(tapOn(*row(0, 0)));
    auto guardianDetail = std::dynamic_pointer_cast<ContactsDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(guardianDetail);
    EXPECT_EQ(guardianDetail->userAccount->text(), "13800000001");
    EXPECT_EQ(guardianDetail->relation->text(), "林小雨的妈妈");
    EXPECT_EQ(guardianDetail->guardianName->text(), "林小雨妈妈（13800000001）");
    EXPECT_EQ(guardianDetail->fatherName->text(), "林小雨爸爸（13700000001）");
    EXPECT_EQ(guardianDetail->motherName->text(), "林小雨妈妈") << "no number, nothing added";
    EXPECT_TRUE(guardianDetail->btnCallMother->isHidden());
    EXPECT_FALSE(guardianDetail->btnCallFather->isHidden());
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/contact-guardian.png"), 2));
    // The list of opened addresses is shared by the whole application, so the test compares its
    // size instead of expecting it to be empty.
    const std::size_t before = Application::shared().openedURLs().size();
    ASSERT_TRUE(tapOn(*guardianDetail->btnCallFather));
    std::vector<std::string> loaded;
    for (const auto& child : guardianDetail->view()->subviews())
        if (auto web = std::dynamic_pointer_cast<WebView>(child))
            loaded.insert(loaded.end(), web->requestedUrls().begin(), web->requestedUrls().end());
    EXPECT_EQ(loaded, std::vector<std::string> { "tel://13700000001" });
    EXPECT_EQ(Application::shared().openedURLs().size(), before) << "the web view only records it";
}

TEST_F(ContactsTest, AQueryValueCannotAddAParameter)
{
    // Put into the query unencoded, this value would end the school id at 3 and add a second
    // classId. Encoded, the equals sign becomes %3D, so the plain text classId=9 cannot occur in
    // the query.
    UserInfo::sharedUserInfo()->schoolId = "3&classId=9";
    open(book());
    const auto asked = requestsTo("GET", "member.do?phone").back();
    EXPECT_EQ(asked.queryValue("schoolId"), "3&classId=9");
    EXPECT_EQ(asked.queryValue("classId"), "201");
    EXPECT_EQ(asked.query.find("classId=9"), std::string::npos) << asked.query;
}

TEST_F(ContactsTest, ALateAnswerAfterLeavingShowsNothing)
{
    // Result 5 raises a toast on a screen that is showing, so the absence of one later proves that
    // the answer was ignored.
    server.answer("GET", "member.do?phone", Answer::envelope({ { "result", 5 } }));
    // The fixture's pointer keeps the screen alive after it is popped. The silence must therefore
    // come from the screen having been left, not from its destruction.
    contacts = ContactsViewController::create();
    // Left before the loop turns once, so before any answer can arrive.
    navigation->pushViewController(contacts, false);
    navigation->popToRootViewController(false);
    // This also waits until no request is in flight and the loop is idle, so the answer has had
    // its turn before the toasts are checked.
    ASSERT_TRUE(waitForRequests("GET", "member.do?phone", 1));
    EXPECT_TRUE(env.toasts.empty());
}

TEST_F(ContactsTest, TheRegistryOpensTheChosenClass)
{
    // The fixture resets the seams in its constructor, so the chat screens must be registered here
    // before the registry can make one.
    installChatFeature(AppSeams::shared());
    signInTeacher();
    // With 0 as the session's class, the 30 in the request can only come from the screen's
    // arguments. Without an id the session's own value is sent, as the second half checks.
    UserInfo::sharedUserInfo()->classId = 0;
    auto screen = std::dynamic_pointer_cast<ContactsViewController>(AppSeams::shared().screens.make("ContactsViewController", ScreenArgs(Json { { "id", 30 } })));
    ASSERT_TRUE(screen);
    open(book(), screen);
    EXPECT_EQ(requestsTo("GET", "member.do?phone").back().queryValue("classId"), "30");
    auto plain = std::dynamic_pointer_cast<ContactsViewController>(AppSeams::shared().screens.make("ContactsViewController", ScreenArgs(Json::object())));
    ASSERT_TRUE(plain);
    open(book(), plain);
    EXPECT_EQ(requestsTo("GET", "member.do?phone").back().queryValue("classId"), "0");
}

}
}

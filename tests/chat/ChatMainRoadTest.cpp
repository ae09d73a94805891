// One message's road: a parent opens the contacts, taps a teacher's message button and sends a text
// with an emoji face; signed in as the teacher, the client takes that wire form, the conversation
// list shows the parent's relation text, avatar path and a red dot; the teacher opens it, and the
// read receipt turns the parent's row to "已读".
#include "tests/chat/ChatScreensFixture.h"

#include "chat/ChatInstall.h"
#include "chat/contacts/ContactsCell.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/conversation/input/MessageTextView.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "chat/list/ChatListCell.h"
#include "chat/list/ChatListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace vorlo::test {
namespace {

// Plays both phones in one process by signing the shared ImClient in under a separate folder for
// each account. The test itself carries the message across: it takes the wire form from the sent
// model, gives it to the teacher's client, and later hands the read receipt to the parent's.
// ImClient and UserInfo are shared state, so before each change of phone the screens are popped,
// the loop settles and the test's pointers to the old side are dropped.
class ChatMainRoadTest : public ChatScreensFixture {
protected:
    void settle()
    {
        // runUntilIdle is called only once no work is pending, and it must return 0; otherwise the
        // condition is tried again, for up to 30 seconds.
        ASSERT_TRUE(env.runUntil([&] { return env.loop().pendingWorkCount() == 0 && env.loop().runUntilIdle() == 0; }, seconds(30)));
    }
    // The shared client in its own folder, signed in as `account`.
    std::shared_ptr<ImClient> signInMessaging(const std::string& folder, const std::string& account)
    {
        // The folder is set before the client is fetched. The parent signs in twice with the same
        // folder, which is how the second sign-in finds the message sent in the first.
        ImClient::setSharedFolder(env.root() / folder);
        auto im = ImClient::shared();
        im->registerApp("vorlo-org#vorlo-app", "production");
        bool done = false;
        im->login(account, "road-password", [&](const Json&, const std::optional<ImError>&) { done = true; });
        // The callback sets done even when it is given an error, so isLoggedIn is what proves
        // success.
        EXPECT_TRUE(waitFor([&] { return done && im->isLoggedIn(); }));
        return im;
    }
};

TEST_F(ChatMainRoadTest, AParentsTextReachesTheTeachersListAndComesBackRead)
{
    installChatFeature(AppSeams::shared());
    const std::string teacher = "13900000002";
    // One teacher and no members, so the contact row at section 0, row 0 can only be this teacher.
    server.answer("GET", "member.do?phone", Answer::envelope({ { "result", 0 },
        { "teacher", Json::array({ { { "account", teacher }, { "name", "王老师" }, { "role", "班主任" }, { "logoUrl", "logo/teacher.png" },
                                       { "level", 5 }, { "phone", teacher } } }) },
        { "member", Json::array() } }));
    // Lets go of the environment's client before the shared one is pointed at the parent's folder.
    env.im.reset();
    auto parentIm = signInMessaging("parent-IM", kChatMe);
    ASSERT_TRUE(AppSeams::shared().screens.push(*navigation->topViewController(), "ContactsViewController", ScreenArgs(Json::object()), false));
    ASSERT_TRUE(waitForRequests("GET", "member.do?phone", 1));
    auto contacts = std::dynamic_pointer_cast<ContactsViewController>(navigation->topViewController());
    ASSERT_TRUE(contacts);
    contacts->table()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<ContactsCell>(contacts->table()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(row);
    ASSERT_TRUE(tapOn(*row->btnMessage));
    auto parentChat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(parentChat);
    settle();
    auto& field = *parentChat->chatToolBar()->inputTextView();
    field.becomeFirstResponder();
    field.insertText("收到，谢谢王老师😊");
    field.tapReturnKey();
    settle();
    ASSERT_FALSE(parentChat->dataSource().empty());
    // The data source holds variants; std::get throws if the last entry is not a message.
    auto sent = std::get<std::shared_ptr<MessageModel>>(parentChat->dataSource().back())->message;
    ASSERT_TRUE(sent);
    // A copy of its own, so it stays usable after the parent's model and client are released.
    const Json wire = sent->toWire();
    const std::string wireText = wire["bodies"][0]["msg"];
    EXPECT_EQ(wireText.find("😊"), std::string::npos) << "faces travel as codes: " << wireText;
    EXPECT_NE(wireText.find('['), std::string::npos);
    // The sender's name and picture travel inside the message, and the teacher's list row is later
    // expected to show these same values.
    EXPECT_EQ(wire["ext"]["fromChatName"], "小明的妈妈");
    EXPECT_EQ(wire["ext"]["fromHeadUrl"], "logo/me.png");
    const std::string messageId = sent->messageId;
    navigation->popToRootViewController(false);
    settle();
    parentChat.reset();
    contacts.reset();
    sent.reset();
    parentIm.reset();

    // On the teacher's phone.
    auto teacherIm = signInMessaging("teacher-IM", teacher);
    // Delivered before the list is opened, so the row has to come from what the client already
    // holds.
    ASSERT_TRUE(teacherIm->receiveWireMessage(wire));
    signInTeacher();
    // Set after signInTeacher so that the app's account matches the one used for messaging.
    UserInfo::sharedUserInfo()->account = teacher;
    server.answer("POST", "app/openRegister/teacherRights", Answer::envelope({ { "result", 0 }, { "resultInfo", 0 } }));
    server.answer("POST", "app/openRegister/queryApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    ASSERT_TRUE(AppSeams::shared().screens.push(*navigation->topViewController(), "ChatListViewController", ScreenArgs(), false));
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/queryApplyInfo", 1));
    auto list = std::dynamic_pointer_cast<ChatListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    list->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ChatListCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->name(), "小明的妈妈");
    EXPECT_EQ(cell->ImageURLstr, "logo/me.png");
    EXPECT_FALSE(cell->unreadMark()->isHidden());
    // The bracketed code from the wire is turned back into the emoji for display.
    EXPECT_EQ(cell->detailMsg(), "收到，谢谢王老师😊");
    ASSERT_TRUE(tapOn(*cell));
    auto teacherChat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(teacherChat);
    EXPECT_EQ(teacherChat->chatter(), kChatMe);
    settle();
    // Comparing the whole list shows that opening the chat sent one receipt, for this message and
    // no other.
    EXPECT_EQ(teacherIm->sentReadAcks(), std::vector<std::string> { messageId });
    navigation->popToRootViewController(false);
    settle();
    list.reset();
    teacherChat.reset();
    teacherIm.reset();

    // Back on the parent's phone, the receipt arrives.
    UserInfo::sharedUserInfo()->userType = 0;
    UserInfo::sharedUserInfo()->account = kChatMe;
    parentIm = signInMessaging("parent-IM", kChatMe);
    // The receipt comes in before the chat screen exists, so the row must take its read state from
    // the stored message.
    ASSERT_TRUE(parentIm->receiveReadReceipt(messageId, teacher));
    parentChat = ChatViewController::make(teacher, false);
    push(parentChat);
    settle();
    ASSERT_FALSE(parentChat->dataSource().empty());
    parentChat->tableView()->layoutIfNeeded();
    // The newest message is the last row, so with one entry in the data source this is row 0.
    auto last = std::dynamic_pointer_cast<IMChatViewCell>(
        parentChat->tableView()->cellForRowAtIndexPath({ 0, static_cast<int>(parentChat->dataSource().size()) - 1 }));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->hasRead()->isHidden());
    EXPECT_EQ(last->hasRead()->text(), "已读");
}

}
}

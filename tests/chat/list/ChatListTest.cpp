// The conversation list: rows from the client's store (names and avatars by whose message is last,
// order, subtitles, red dots), deleting, the empty view, the teacher's application tab and the
// virtual school account's own application row.
#include "tests/chat/ChatScreensFixture.h"

#include "chat/ChatInstall.h"
#include "chat/ChatStrings.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/list/ChatListCell.h"
#include "chat/list/ChatListViewController.h"
#include "core/requests/ApplyAttendMode.h"
#include "core/requests/BrowserPhoto.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"
#include "widgets/cells/AddApplyTableViewCell.h"
#include "widgets/cells/ListEmptyView.h"

namespace vorlo::test {
namespace {

// Base time in milliseconds. Messages are placed at offsets from it, which fixes their order in
// the list.
constexpr std::int64_t kListStartMs = 1773800000000LL;

// The extension as the peer sends it: "from" is the peer and "to" is the signed-in parent. For an
// own message the two sides are the other way round.
Json peerExt(const std::string& name, const std::string& head)
{
    return { { "fromChatName", name }, { "fromHeadUrl", head }, { "toChatName", "小明的妈妈" }, { "toHeadUrl", "logo/me.png" } };
}

// One application record as the server gives it, with the id as a string. The guardian's name and
// the photo path are derived from baby, so "周小舟" gives "周小舟妈妈" and "photo/周小舟.jpg". An is_pass of
// 0 is undecided, 1 passed and 2 refused.
Json application(int id, int isPass, const std::string& baby)
{
    return { { "id", std::to_string(id) }, { "applyTime", "2026-03-20 09:12" }, { "baby_name", baby }, { "baby_photo", "photo/" + baby + ".jpg" },
        { "class_name", "小一班" }, { "school_name", "阳光实验幼儿园" }, { "gaurdian_name", baby + "妈妈" }, { "gaurdian_phone", "13600136001" },
        { "image_logo_url", "logo/a.jpg" }, { "is_pass", isPass }, { "type", 0 }, { "is_view", 0 } };
}

// Holds the list under test and the steps around it. Stored messages and scripted answers have to
// be in place before open(), because the list loads when it is shown; row() and the other readers
// use the list that open() last created.
class ChatListTest : public ChatScreensFixture {
protected:
    // A message of `from` in the conversation with `peer`.
    void store(const std::string& peer, ImMessageBody body, std::int64_t at, bool own, Json ext)
    {
        auto message = std::make_shared<ImMessage>();
        message->from = own ? kChatMe : peer;
        message->to = own ? peer : kChatMe;
        message->timestamp = at;
        message->bodies.push_back(std::move(body));
        message->ext = std::move(ext);
        if (own) {
            // Sent at that moment.
            env.clock().setWallTime(static_cast<double>(at) / 1000);
            // An own message goes through the real send path, so it is pumped until idle before
            // the next one is stored.
            env.im->sendMessage(message, nullptr, nullptr);
            env.runUntilIdle();
        } else {
            // A failed assertion leaves only this helper, and the calling test would go on.
            ASSERT_TRUE(env.im->receiveMessage(message));
        }
    }
    std::shared_ptr<ChatListViewController> open()
    {
        // Replaces the list of an earlier open(), so a test can open several in turn.
        list = ChatListViewController::create();
        push(list);
        list->tableView()->layoutIfNeeded();
        return list;
    }
    std::shared_ptr<ChatListCell> row(int index)
    {
        // Lays the table out first, so that the cell reflects the latest data. The cast gives null
        // when the row is of another kind.
        list->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ChatListCell>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    std::shared_ptr<AddApplyTableViewCell> applicationRow(int index)
    {
        // Null while the table shows conversations, so the application tab has to be chosen first.
        list->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<AddApplyTableViewCell>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
    bool emptyShown() const
    {
        // Looks at direct children of the list's view only, not at deeper ones.
        for (const auto& child : list->view()->subviews())
            if (std::dynamic_pointer_cast<ListEmptyView>(child))
                return true;
        return false;
    }
    void scriptApplications(Json page1, Json rights = 1)
    {
        // The rights value decides whether the teacher gets the tabs: 1 grants them and 0 does
        // not.
        server.answer("POST", "app/openRegister/teacherRights", Answer::envelope({ { "result", 0 }, { "resultInfo", rights } }));
        // The same records answer whichever page is asked for, so tests set a new answer before
        // they page or reload.
        server.answer("POST", "app/openRegister/queryApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", page1 } }));
        server.answer("POST", "app/openRegister/handleApplyInfo", Answer::envelope({ { "result", 1 } }));
    }
    void signInVirtual(int userType, Json record)
    {
        auto user = UserInfo::sharedUserInfo();
        // Changes the shared user, so this must run before open() for the list to see a virtual
        // account. The record is wrapped in an array, as the server answers with a list.
        user->userType = userType;
        user->isVirtualSchoolAccount = true;
        server.answer("POST", "app/openRegister/getParentApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ record }) } }));
        server.answer("POST", "app/openRegister/applyInfoReset", Answer::envelope({ { "result", 1 } }));
        server.answer("POST", "app/openRegister/applyInfoDelete", Answer::envelope({ { "result", 0 } }));
    }

    std::shared_ptr<ChatListViewController> list;
};

TEST_F(ChatListTest, RowsByWhoseMessageIsLastNewestFirstWithSubtitlesAndRedDots)
{
    const std::string a = "13900000011", b = "13900000012", c = "13900000013", d = "13900000014";
    // The times are deliberately out of storing order: b is latest at +3000, then c, d and a,
    // which gives the rows Li, Zhang, the location and Wang.
    store(a, ImMessageBody::makeText("明天见[):]"), kListStartMs, false, peerExt("王老师", "logo/wang.jpg"));
    store(b, ImMessageBody::makeVoice("", 3), kListStartMs + 3000, false, peerExt("李老师", "logo/li.jpg"));
    // The last message here is the user's own, so the row has to take its name and avatar from the
    // "to" side.
    store(c, ImMessageBody::makeText("好的"), kListStartMs + 2000, true,
        { { "fromChatName", "小明的妈妈" }, { "fromHeadUrl", "logo/me.png" }, { "toChatName", "张老师" }, { "toHeadUrl", "logo/zhang.jpg" } });
    // Without an extension the name and avatar stay empty, but the row is still listed.
    store(d, ImMessageBody::makeLocation(30.2, 120.1, "西湖"), kListStartMs + 1000, false, Json());
    // Creates a conversation without messages, which the list has to drop.
    env.im->conversationForChatter("13900000099", ImConversationType::Chat);
    // Reading c's messages is what leaves its row as the one without a red dot.
    env.im->conversationForChatter(c, ImConversationType::Chat)->markAllMessagesAsRead(true);
    open();
    EXPECT_FALSE(env.im->conversationForChatter("13900000099", ImConversationType::Chat)->latestMessage());
    ASSERT_EQ(list->dataSource().size(), 4u) << "the empty conversation went before the first load";
    struct Expected {
        const char* name;
        const char* path;
        std::string detail;
        bool dot;
    };
    const std::vector<Expected> expected {
        { "李老师", "logo/li.jpg", chatString("message.voice1"), true },
        { "张老师", "logo/zhang.jpg", "好的", false },
        { "", "", chatString("message.location1"), true },
        { "王老师", "logo/wang.jpg", "明天见😊", true },
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        auto cell = row(static_cast<int>(i));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->name(), expected[i].name);
        EXPECT_EQ(cell->textLabel()->text(), expected[i].name);
        EXPECT_EQ(cell->ImageURLstr, expected[i].path);
        EXPECT_EQ(cell->detailMsg(), expected[i].detail);
        // The mark exists in the cell either way and is only hidden, hence the negation.
        EXPECT_EQ(!cell->unreadMark()->isHidden(), expected[i].dot);
        EXPECT_FALSE(cell->time().empty());
    }
    EXPECT_EQ(row(1)->contentView()->backgroundColor(), Color::rgb(246, 246, 246));
    EXPECT_FALSE(emptyShown());
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/chat-list.png"), 2));

    // The tap passes the path as the extension holds it.
    ASSERT_TRUE(tapOn(*row(0)));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), b);
    EXPECT_EQ(chat->chaterImageUrl(), "logo/li.jpg");
    EXPECT_EQ(chat->chaterNickName(), "李老师");
}

TEST_F(ChatListTest, ADeletedConversationIsGoneWithItsMessagesAndAnEmptyListSaysSo)
{
    store("13900000011", ImMessageBody::makeText("一"), kListStartMs, false, peerExt("王老师", "logo/wang.jpg"));
    open();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    // The swipe only uncovers the button and returns its title. Nothing is deleted until the
    // confirmation is tapped.
    EXPECT_EQ(list->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 }), std::optional<std::string>("Delete"));
    list->tableView()->tapDeleteConfirmationButton();
    env.runUntilIdle();
    EXPECT_TRUE(list->dataSource().empty());
    // Asks the store again, since an empty data source alone would not show that the conversation
    // was deleted there.
    EXPECT_TRUE(env.im->loadAllConversationsFromDatabase().empty());
    list->tableView()->reloadData();
    EXPECT_TRUE(emptyShown());
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/chat-list-empty.png"), 2));

    // New messages while shown rebuild the list, and the empty view goes.
    store("13900000012", ImMessageBody::makeText("二"), kListStartMs + 1000, false, peerExt("李老师", "logo/li.jpg"));
    env.runUntilIdle();
    EXPECT_EQ(list->dataSource().size(), 1u);
    EXPECT_FALSE(emptyShown());
}

TEST_F(ChatListTest, ATeacherWithTheRightAgreesRejectsAndPagesApplications)
{
    signInTeacher();
    // The middle record has already passed, so 11 and 13 remain and become rows 0 and 1.
    scriptApplications(Json::array({ application(11, 0, "周小舟"), application(12, 1, "已通过"), application(13, 0, "吴朵朵") }));
    std::vector<BrowserPhoto> shown;
    // Stands in for the photo browser and keeps what it is given. It refers to a local variable,
    // so it must not be called after this test ends.
    AppSeams::shared().showPhotoBrowser = [&](std::vector<BrowserPhoto> photos, int index, bool bars) {
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(bars);
        shown = std::move(photos);
    };
    open();
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/queryApplyInfo", 1));
    // The two requests carry the user id differently: a string here, a number in the application
    // query.
    EXPECT_EQ(requestsTo("POST", "app/openRegister/teacherRights")[0].json(), (Json { { "userId", "7001" } }));
    Json query = requestsTo("POST", "app/openRegister/queryApplyInfo")[0].json();
    EXPECT_EQ(query["userId"], 7001);
    EXPECT_EQ(query["currentPage"], 1);
    ASSERT_TRUE(list->bt1() && list->bt2());
    EXPECT_EQ(list->bt1()->titleForState(ControlState::Normal), "最新消息");
    // The table starts at 50 to leave room for the tab buttons, which exist only for a teacher
    // with the right.
    EXPECT_EQ(list->tableView()->frame().y(), 50);
    ASSERT_EQ(list->ApplyAttendArr().size(), 2u) << "the passed one is dropped";
    // The conversation tab is chosen at first, so the empty view shows although two applications
    // are loaded.
    EXPECT_TRUE(emptyShown()) << "no conversations";

    ASSERT_TRUE(tapOn(*list->bt2()));
    EXPECT_EQ(list->tabIdengtify(), 2);
    EXPECT_FALSE(emptyShown());
    auto first = applicationRow(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->addToClass->text(), "申请加入阳光实验幼儿园小一班");
    EXPECT_EQ(first->parrentName->text(), "监护人姓名:周小舟妈妈");
    EXPECT_EQ(first->parrentTel->text(), "监护人电话:13600136001");
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/chat-list-applications.png"), 2));
    ASSERT_TRUE(tapOn(*first->Image));
    ASSERT_EQ(shown.size(), 1u);
    // The record holds a relative path, and the browser must receive the full address made from
    // it.
    EXPECT_EQ(shown[0].url, UserInfo::getOssImgUrl("photo/周小舟.jpg"));

    // Paging: the footer asks page 2; an empty page adds nothing.
    server.answer("POST", "app/openRegister/queryApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    list->tableView()->footerBeginRefreshing();
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/queryApplyInfo", 2));
    EXPECT_EQ(requestsTo("POST", "app/openRegister/queryApplyInfo")[1].json()["currentPage"], 2);
    EXPECT_EQ(list->ApplyAttendArr().size(), 2u);

    // Agreeing, whatever the answer, reloads from page 1.
    server.answer("POST", "app/openRegister/queryApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ application(13, 0, "吴朵朵") }) } }));
    // Row 1 is application 13, because 12 was dropped, so the request must carry the record's id
    // and not one worked out from the row. Agreeing sends 1 and rejecting sends 0.
    ASSERT_TRUE(tapOn(*applicationRow(1)->agreeBt));
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/queryApplyInfo", 3));
    EXPECT_EQ(requestsTo("POST", "app/openRegister/handleApplyInfo")[0].json()["applyId"], 13);
    EXPECT_EQ(requestsTo("POST", "app/openRegister/handleApplyInfo")[0].json()["applyResult"], 1);
    EXPECT_EQ(requestsTo("POST", "app/openRegister/queryApplyInfo")[2].json()["currentPage"], 1);
    ASSERT_EQ(list->ApplyAttendArr().size(), 1u);
    // The pager must go back too, or the next footer pull would ask for the wrong page.
    EXPECT_EQ(list->listPager().loadedPage(), 1);
    // An empty page 1 replaces the list and clears it, whereas the empty page 2 above left the
    // loaded rows alone.
    server.answer("POST", "app/openRegister/queryApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    ASSERT_TRUE(tapOn(*applicationRow(0)->rejectBt));
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/queryApplyInfo", 4));
    EXPECT_EQ(requestsTo("POST", "app/openRegister/handleApplyInfo")[1].json()["applyResult"], 0);
    EXPECT_TRUE(list->ApplyAttendArr().empty());
    EXPECT_TRUE(emptyShown());

    // A conversation event brings the conversations back under their own, highlighted button.
    store("13800000009", ImMessageBody::makeText("老师好"), kListStartMs, false, peerExt("乐乐爸爸", "logo/l.jpg"));
    env.runUntilIdle();
    // The application tab was open, so the incoming message also has to switch the chosen tab
    // back.
    EXPECT_EQ(list->tabIdengtify(), 1);
    EXPECT_EQ(list->bt1()->backgroundImageForState(ControlState::Normal), Image::imageNamed("attendance_tab_selected.jpg"));
    EXPECT_EQ(list->bt2()->backgroundImageForState(ControlState::Normal), Image::imageNamed("attendance_tab_normal.jpg"));

    // The application answers go to the log by tag and result only.
    for (const auto& line : env.logLines) {
        EXPECT_EQ(line.find("13600136001"), std::string::npos) << line;
        EXPECT_EQ(line.find("周小舟妈妈"), std::string::npos) << line;
    }
}

TEST_F(ChatListTest, ATeacherWithoutTheRightGetsTheWholeViewAndNoTabs)
{
    signInTeacher();
    scriptApplications(Json::array({ application(11, 0, "周小舟") }), 0);
    open();
    // The applications are asked for even when the right is answered with 0, but no buttons are
    // made and the table keeps the full view.
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/queryApplyInfo", 1));
    EXPECT_FALSE(list->bt1());
    EXPECT_EQ(list->tableView()->frame(), list->view()->bounds());
    EXPECT_EQ(list->tabIdengtify(), 1);
}

TEST_F(ChatListTest, AnApplicationDecidedFromAListThatWasLeftLeavesTheNextListAtOnce)
{
    signInTeacher();
    scriptApplications(Json::array({ application(11, 0, "周小舟"), application(13, 0, "吴朵朵") }));
    Answer decided = Answer::envelope({ { "result", 0 } });
    // Holds the answer back until releaseStalls(), which leaves time to go away from the list
    // while the decision is under way.
    decided.stall = true;
    server.answer("POST", "app/openRegister/handleApplyInfo", decided);
    open();
    // Waits for the loaded rows and not just for the request, since the taps below need the answer
    // already applied.
    ASSERT_TRUE(waitFor([&] { return list->ApplyAttendArr().size() == 2; }));
    ASSERT_TRUE(tapOn(*list->bt2()));
    ASSERT_TRUE(tapOn(*applicationRow(0)->agreeBt));
    // The request must have reached the server before the list is left; otherwise the case of a
    // pending decision would not arise.
    ASSERT_TRUE(waitFor([&] { return requestsTo("POST", "app/openRegister/handleApplyInfo").size() == 1; }));

    // The list is left by its back button while the agree is out; the next one still gets it pending.
    ASSERT_TRUE(tapOn(*list->backBtn()));
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != list; }));
    // Drops the test's own reference, so that it does not keep the left controller alive.
    list.reset();
    open();
    ASSERT_TRUE(waitFor([&] { return list->ApplyAttendArr().size() == 2; }));
    ASSERT_TRUE(tapOn(*list->bt2()));

    // Decided: the application leaves this list before its own reload is answered.
    Answer reload = Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array({ application(13, 0, "吴朵朵") }) } });
    // The reload is held back as well, so the drop from two rows to one can only come from the
    // decision itself. The answer is set before the release, because the reload follows it.
    reload.stall = true;
    server.answer("POST", "app/openRegister/queryApplyInfo", reload);
    server.releaseStalls();
    ASSERT_TRUE(waitFor([&] { return list->ApplyAttendArr().size() == 1; }));
    EXPECT_EQ(list->ApplyAttendArr()[0]->applyId(), 13);
    EXPECT_EQ(applicationRow(0)->parrentName->text(), "监护人姓名:吴朵朵妈妈");
    // The second list learned of the decision without sending it again.
    EXPECT_EQ(requestsTo("POST", "app/openRegister/handleApplyInfo").size(), 1u);
    // Lets the held reload go, so that no request is left waiting at the end.
    server.releaseStalls();
}

TEST_F(ChatListTest, AVirtualAccountSeesItsOwnApplicationFirst)
{
    installChatFeature(AppSeams::shared());
    Json opened;
    // A stub in place of the detail screen, which keeps the values it is opened with for
    // comparison with the record.
    AppSeams::shared().screens.registerScreen("ApplyInforViewController", [&](const ScreenArgs& args) {
        opened = args.values;
        return std::make_shared<ViewController>();
    });
    struct Case {
        int type;
        int isPass;
        const char* name;
        const char* detail;
    };
    // A record of type 1 is shown as having left the school. For type 0 the text follows is_pass:
    // 0 undecided, 1 passed, 2 refused. The school's name comes from the record.
    const Case cases[] {
        { 1, 0, "离园消息", "您已从阳光实验幼儿园离园，加入了虚拟园" },
        { 0, 0, "入园申请", "您申请加入阳光实验幼儿园未被处理" },
        { 0, 1, "入园申请", "您申请加入阳光实验幼儿园已通过审核" },
        { 0, 2, "入园申请", "您申请加入阳光实验幼儿园已被拒绝" },
    };
    store("13900000011", ImMessageBody::makeText("一"), kListStartMs, false, peerExt("王老师", "logo/wang.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        Json record = application(21, c.isPass, "林小雨");
        record["type"] = c.type;
        signInVirtual(0, record);
        // Requests add up over the loop, so each round waits for one more than it started with.
        const std::size_t before = requestsTo("POST", "app/openRegister/getParentApplyInfo").size();
        open();
        ASSERT_TRUE(waitForRequests("POST", "app/openRegister/getParentApplyInfo", before + 1));
        EXPECT_TRUE(list->hasParentApply());
        // The own application is row 0 and pushes the stored conversation down to row 1.
        ASSERT_EQ(list->dataSource().size(), 2u);
        EXPECT_EQ(row(0)->name(), c.name);
        EXPECT_EQ(row(0)->detailMsg(), c.detail);
        EXPECT_EQ(row(1)->name(), "王老师");
        // Takes the list off the stack, so that the next round starts from the root with a new
        // one.
        navigation->popToRootViewController(false);
        env.runUntilIdle();
    }
    EXPECT_TRUE(ViewRenderer::render(*window, 2));

    // The red dot until seen; a tap marks it seen and opens the record as the server gave it.
    Json record = application(21, 0, "林小雨");
    signInVirtual(0, record);
    open();
    // Four requests came from the cases above, so this list's own is the fifth.
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/getParentApplyInfo", 5));
    ASSERT_TRUE(list->redPoint());
    // The dot counts as shown while it has a superview; being seen removes it from its parent and
    // keeps the object.
    EXPECT_TRUE(list->redPoint()->superview());
    EXPECT_TRUE(ViewRenderer::writePng(*window, drawingPath("chat/chat-list-own-application.png"), 2));
    ASSERT_TRUE(tapOn(*row(0)));
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/applyInfoReset", 1));
    EXPECT_EQ(requestsTo("POST", "app/openRegister/applyInfoReset")[0].json()["infoId"], "21");
    EXPECT_EQ(opened, record);
    navigation->popViewController(false);
    env.runUntilIdle();
    // Called only for its effect: laying the table out and fetching the cell brings the row up to
    // date before the dot is checked.
    row(0);
    EXPECT_FALSE(list->redPoint()->superview());

    // Deleting asks the server and the record again; an empty answer leaves no row.
    server.answer("POST", "app/openRegister/getParentApplyInfo", Answer::envelope({ { "result", 0 }, { "resultInfo", Json::array() } }));
    ASSERT_TRUE(list->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 }));
    list->tableView()->tapDeleteConfirmationButton();
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/getParentApplyInfo", 6));
    EXPECT_EQ(requestsTo("POST", "app/openRegister/applyInfoDelete")[0].json()["infoId"], "21");
    EXPECT_FALSE(list->hasParentApply());
    ASSERT_EQ(list->dataSource().size(), 1u);
    EXPECT_EQ(row(0)->name(), "王老师");
    EXPECT_EQ(env.im->loadAllConversationsFromDatabase().size(), 1u) << "the conversation stays";
}

TEST_F(ChatListTest, AnOwnApplicationDeletedOfflineLeavesTheConversationsAsTheyAre)
{
    store("13900000011", ImMessageBody::makeText("一"), kListStartMs, false, peerExt("王老师", "logo/wang.jpg"));
    signInVirtual(0, application(21, 0, "林小雨"));
    Answer offline = Answer::text("", "text/plain");
    offline.dropConnection = true;
    // Has to come after signInVirtual(), which sets a normal answer for the same request.
    server.answer("POST", "app/openRegister/applyInfoDelete", offline);
    open();
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/getParentApplyInfo", 1));
    ASSERT_EQ(list->dataSource().size(), 2u);
    ASSERT_TRUE(list->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 }));
    list->tableView()->tapDeleteConfirmationButton();
    // The message to the user marks the point where the failed request has been handled, so the
    // rows are checked only after it.
    ASSERT_TRUE(env.runUntil([&] { return !env.toasts.empty(); }, seconds(30)));
    // The application's row goes even though the server was not reached, and just the conversation
    // remains.
    ASSERT_EQ(list->dataSource().size(), 1u);

    // The conversation now first is drawn and opened as a conversation.
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->name(), "王老师");
    EXPECT_EQ(row(0)->detailMsg(), "一");
    ASSERT_TRUE(tapOn(*row(0)));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "13900000011");
    navigation->popViewController(false);
    env.runUntilIdle();

    // A swipe on it deletes the conversation, not another application.
    const std::size_t deletes = requestsTo("POST", "app/openRegister/applyInfoDelete").size();
    ASSERT_TRUE(list->tableView()->swipeToDeleteRowAtIndexPath({ 0, 0 }));
    list->tableView()->tapDeleteConfirmationButton();
    env.runUntilIdle();
    EXPECT_TRUE(list->dataSource().empty());
    EXPECT_TRUE(env.im->loadAllConversationsFromDatabase().empty()) << "gone from the store too";
    EXPECT_EQ(requestsTo("POST", "app/openRegister/applyInfoDelete").size(), deletes);
}

TEST_F(ChatListTest, AVirtualTeacherAccountDrawsItsApplicationRowToo)
{
    // A virtual account of user type 1 is handled by its own application: the teacher's rights are
    // not asked for. An is_pass of 2 gives the refused text.
    signInVirtual(1, application(21, 2, "林小雨"));
    open();
    ASSERT_TRUE(waitForRequests("POST", "app/openRegister/getParentApplyInfo", 1));
    EXPECT_TRUE(requestsTo("POST", "app/openRegister/teacherRights").empty());
    // No messages were stored, so the application is the only row, and the list must show it
    // without any conversation.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(row(0)->detailMsg(), "您申请加入阳光实验幼儿园已被拒绝");
}

}
}

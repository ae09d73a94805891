/*
 * Runs the conversation screen as a whole: messages are put into the test client, the work queue
 * and the main loop run until idle, and the tests then read rows, cells, alerts, read receipts and
 * the wire form. What is received before the screen opens comes in as loaded history, what is
 * received afterwards as a live arrival. The messages are held in chat->messages(); the rows built
 * from them, with time rows between, are in chat->dataSource(), whose indexes are also the table's
 * rows in section 0. Loading and sending finish later, so a test settles before it looks.
 */
#include "tests/chat/ChatTestSupport.h"

#include "chat/ChatInstall.h"
#include "chat/ChatStrings.h"
#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/ChatViewController.h"
#include "chat/conversation/rows/IMChatTextBubbleView.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "chat/conversation/input/MessageTextView.h"
#include "chat/DateCategory.h"
#include "core/shell/AppSeams.h"
#include "platform/media/Image.h"
#include "platform/media/ImageContext.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Drawings.h"
#include "widgets/screens/BaseUINavigationController.h"

#include <fstream>

namespace vorlo {
namespace {

using test::ChatEnvironment;
using test::kChatMe;
using test::kChatPeer;

constexpr std::int64_t kStartMs = 1767225600000LL; // 2026-01-01 00:00 UTC

// Two tests build the window themselves instead of calling open(): one needs a subclass of the
// screen, the other a screen made by the registry.
class ChatScreen : public ::testing::Test {
protected:
    // The chat is pushed on top of a plain root so that its back button has somewhere to return
    // to. Nickname and picture are set before the push; they come back as toChatName and toHeadUrl
    // in what is sent.
    void open()
    {
        auto root = std::make_shared<ViewController>();
        navigation = std::make_shared<NavigationController>(root);
        window = env.showWindow(navigation);
        chat = ChatViewController::make(kChatPeer, false);
        chat->setChaterNickName("王老师");
        chat->setChaterImageUrl("logo/teacher.png");
        navigation->pushViewController(chat, false);
        settle();
    }
    // Every row: "T" for a time row, "M" for a message row.
    std::string kinds() const
    {
        std::string out;
        for (const auto& row : chat->dataSource())
            out += std::holds_alternative<std::string>(row) ? 'T' : 'M';
        return out;
    }
    std::shared_ptr<MessageModel> modelAt(std::size_t row) const
    {
        // A wrong index throws here: at() beyond the end, std::get on a time row. Callers that
        // can't be sure of the row's kind check it with holds_alternative first.
        return std::get<std::shared_ptr<MessageModel>>(chat->dataSource().at(row));
    }
    std::shared_ptr<IMChatViewCell> cellAt(std::size_t row) const
    {
        // Null when the row is shown by a cell of another class. The tests ask for the cell again
        // after each change instead of keeping it, since a reloaded row may get a different one.
        return std::dynamic_pointer_cast<IMChatViewCell>(chat->tableView()->cellForRowAtIndexPath({ 0, static_cast<int>(row) }));
    }
    // Runs until the work queue and the main loop have nothing left.
    void settle()
    {
        // Both conditions must hold in the same pass, because finished work can post to the main
        // loop and the main loop can start new work. The ASSERT returns from settle() only: after
        // 30 seconds without rest the test is marked failed but its body goes on.
        ASSERT_TRUE(env.runUntil([&] { return env.loop().pendingWorkCount() == 0 && env.loop().runUntilIdle() == 0; }, seconds(30)));
    }
    // Texts "m0", "m1", ... received 30, 30 and 61 seconds apart in turn, the clock a minute after
    // the last; answers the time of the one that would come next.
    std::int64_t receiveSpacedTexts(int count)
    {
        // Three messages span 121 s, so m0, m3, m6 ... lie at multiples of 121 s: m3 at 121 s, m4
        // at 151 s, m5 at 181 s. With 45 messages the answer is 15 × 121 = 1815 s after the start.
        std::int64_t at = kStartMs;
        const int gaps[] { 30, 30, 61 };
        for (int i = 0; i < count; ++i) {
            env.receive(ImMessageBody::makeText("m" + std::to_string(i)), at);
            at += gaps[i % 3] * 1000;
        }
        // Message times are in milliseconds, the wall clock takes seconds. It is set after the
        // last message so that none of them lies in the future when the screen formats its time
        // rows.
        env.clock().setWallTime(static_cast<double>(at) / 1000 + 60);
        return at;
    }
    void send(const std::string& text)
    {
        chat->didSendText(text);
        settle();
    }

    ChatEnvironment env;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
    std::shared_ptr<ChatViewController> chat;
};

// The first page holds the newest 20 of the 45 messages, m25 to m44; pulling the header adds the
// 20 before them, and m0 to m4 stay unloaded.
TEST_F(ChatScreen, HistoryPagesAndTimeRows)
{
    // Gaps of 30, 30 and 61 seconds: 60 s from the last time row shares it, 61 s does not.
    receiveSpacedTexts(45);
    open();
    ASSERT_EQ(chat->messages().size(), 20u);
    EXPECT_EQ(chat->messages().front()->firstBody()->text, "m25");
    // m25 opens a time row; m27 is 91 s after it, then every third message.
    EXPECT_EQ(kinds(), "TMMTMMMTMMMTMMMTMMMTMMMTMMM");
    // m25 is 8 × 121 + 30 s after midnight, today.
    EXPECT_EQ(std::get<std::string>(chat->dataSource()[0]), "00:16");

    // Taken before the refresh, because the scroll position expected afterwards is worked out from
    // how many rows were added. Row 0 is a time row, so the first message is at row 1.
    std::size_t oldCount = chat->dataSource().size();
    auto oldFirstMessage = modelAt(1)->messageId();
    chat->tableView()->headerBeginRefreshing();
    settle();
    ASSERT_EQ(chat->messages().size(), 40u);
    EXPECT_EQ(chat->messages().front()->firstBody()->text, "m5");
    std::size_t newCount = chat->dataSource().size();
    ASSERT_GT(newCount, oldCount);
    // The list must not jump when older rows are put above. m5 to m44 need 14 time rows, 54 rows
    // in all against 27 before, so the view has to start at row 54 - 27 - 1 = 26, the last row
    // above the old ones.
    Rect top = chat->tableView()->rectForRowAtIndexPath({ 0, static_cast<int>(newCount - oldCount - 1) });
    EXPECT_EQ(chat->tableView()->contentOffset().y, top.y());
    // The row that was first before sits right below the new top (its own time row went, the
    // earlier one covers it, or it kept it).
    bool found = false;
    // Two rows are tried since the old first message moves by one depending on its time row: with
    // m24 now opening a time row at 26, m24 is row 27 and m25 row 28.
    for (std::size_t row = newCount - oldCount; row <= newCount - oldCount + 1; ++row)
        found = found || (std::holds_alternative<std::shared_ptr<MessageModel>>(chat->dataSource()[row]) && modelAt(row)->messageId() == oldFirstMessage);
    EXPECT_TRUE(found);

    // Becoming active rebuilds the rows from the loaded messages: the first gets a time row again.
    NotificationCenter::defaultCenter().post(Application::DidBecomeActiveNotification);
    EXPECT_EQ(kinds().substr(0, 2), "TM");
    EXPECT_EQ(chat->dataSource().size(), newCount);
}

// The whole list of sent receipts is compared each time, so a receipt sent twice or in the wrong
// order fails as well as a missing one.
TEST_F(ChatScreen, ReceiptsForTextsAtLoadAndArrivalPicturesOnlyWhenOpenedNoneOnceLeft)
{
    auto text = env.receive(ImMessageBody::makeText("你好"), kStartMs);
    auto image = ImMessageBody::makeImage("", "image.jpg", { 10, 10 });
    image.remotePath = env.im->putRemoteFile("p.jpg", "x");
    auto picture = env.receive(image, kStartMs + 1000);
    // A group message from the same person but addressed to the group, not to this conversation.
    // It must get no receipt from here even when the second argument says it was opened.
    auto group = std::make_shared<ImMessage>();
    group->from = kChatPeer;
    group->to = "class-group";
    group->isGroup = true;
    group->bodies.push_back(ImMessageBody::makeText("group"));
    ASSERT_TRUE(env.im->receiveMessage(group));
    open();
    settle();
    EXPECT_EQ(env.im->sentReadAcks(), std::vector<std::string> { text->messageId });
    // The second argument tells whether the user opened the message: a picture that was merely
    // loaded is not read yet, an opened one is.
    EXPECT_FALSE(chat->shouldAckMessage(*picture, false));
    EXPECT_TRUE(chat->shouldAckMessage(*picture, true));
    EXPECT_FALSE(chat->shouldAckMessage(*group, true));

    // Received with the screen already open, so this covers the live path; the receipt has to
    // follow without a reload.
    auto arrived = env.receive(ImMessageBody::makeText("在吗"));
    settle();
    EXPECT_EQ(env.im->sentReadAcks(), (std::vector<std::string> { text->messageId, arrived->messageId }));
    EXPECT_EQ(modelAt(chat->dataSource().size() - 1)->messageId(), arrived->messageId);

    // Own messages are never acknowledged.
    send("收到");
    auto own = modelAt(chat->dataSource().size() - 1)->message;
    EXPECT_FALSE(chat->shouldAckMessage(*own, true));

    // Back out of the chat (something still holds it): what arrives then has been read by nobody.
    window->tapAt(chat->backBtn()->convertPoint({ 30, 15 }, window.get()));
    env.advanceBy(seconds(1));
    ASSERT_TRUE(chat->hasBeenLeft());
    // The fixture's pointer keeps the controller alive after it was popped, so it can still hear
    // of new messages. The list of receipts must stay at two.
    env.receive(ImMessageBody::makeText("还在吗"));
    settle();
    EXPECT_EQ(env.im->sentReadAcks(), (std::vector<std::string> { text->messageId, arrived->messageId }));
}

TEST_F(ChatScreen, SendOutcomesShowBesideTheRow)
{
    open();
    // Hold keeps the send under way until completeHeldSends(), which makes the spinner observable;
    // otherwise settle() would run past that state.
    env.im->setSendOutcome(ImClient::SendOutcome::Hold);
    send("第一条");
    ASSERT_EQ(kinds(), "TM");
    auto row = chat->dataSource().size() - 1;
    EXPECT_TRUE(cellAt(row)->activtiy()->isAnimating());
    EXPECT_TRUE(cellAt(row)->retryButton()->isHidden());
    env.im->completeHeldSends(true);
    settle();
    EXPECT_TRUE(cellAt(row)->activityView()->isHidden());
    // The receipt names the message by its id and comes from the other side. Only then does the
    // read mark show; delivery alone hides the whole strip beside the bubble.
    ASSERT_TRUE(env.im->receiveReadReceipt(modelAt(row)->messageId(), kChatPeer));
    settle();
    EXPECT_FALSE(cellAt(row)->hasRead()->isHidden());
    EXPECT_EQ(cellAt(row)->hasRead()->text(), "已读");

    // A refusal replaces that row only.
    auto before = chat->dataSource();
    env.im->setSendOutcome(ImClient::SendOutcome::Fail);
    send("第二条");
    // Taken as the last row and not as a fixed number, so the check holds whether or not the
    // second text opened a time row of its own.
    auto failedRow = chat->dataSource().size() - 1;
    EXPECT_EQ(modelAt(failedRow)->status(), 3);
    EXPECT_FALSE(cellAt(failedRow)->retryButton()->isHidden());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(chat->dataSource()[i], before[i]) << i;

    // What travelled: one body with the sender extension.
    Json wire = modelAt(failedRow)->message->toWire();
    EXPECT_EQ(wire["from"], kChatMe);
    EXPECT_EQ(wire["to"], kChatPeer);
    EXPECT_EQ(wire["ext"], (Json { { "fromHeadUrl", "logo/me.png" }, { "fromChatName", "小明的妈妈" },
                               { "toHeadUrl", "logo/teacher.png" }, { "toChatName", "王老师" } }));

    // Empty text sends nothing.
    std::size_t rows = chat->dataSource().size();
    send("");
    EXPECT_EQ(chat->dataSource().size(), rows);
}

// Neither message may add a row: the first belongs to a different conversation, the second is a
// command, which is answered with a hint and nothing in the list.
TEST_F(ChatScreen, OtherChattersAndCommands)
{
    open();
    auto other = std::make_shared<ImMessage>();
    other->from = "13700000003";
    other->to = kChatMe;
    other->bodies.push_back(ImMessageBody::makeText("别处"));
    ASSERT_TRUE(env.im->receiveMessage(other));
    settle();
    EXPECT_TRUE(chat->dataSource().empty());

    env.receive(ImMessageBody::makeCommand("refresh"));
    settle();
    EXPECT_TRUE(chat->dataSource().empty());
    bool hinted = false;
    // The hint is looked for among the window's direct subviews and by its text, because other
    // views hang there too and the hint's position among them is not fixed.
    for (const auto& view : window->subviews()) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(view))
            hinted = hinted || hud->labelText() == chatString("receiveCmd");
    }
    EXPECT_TRUE(hinted);
}

TEST_F(ChatScreen, PhotosFromTheLibraryAndTheCamera)
{
    auto fixtures = env.root() / "fixtures";
    std::filesystem::create_directories(fixtures);
    // Scale 1 makes points and pixels equal, so the 80 × 60 drawing gives the "size" of 80 by 60
    // expected in the message body below.
    ImageContext context({ 80, 60 }, true, 1);
    context.fillRect({ 0, 0, 80, 60 }, Color::rgb(30, 120, 200));
    auto jpeg = context.image()->jpegData(0.9);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // picker opens the file.
    std::ofstream(fixtures / "shot.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    CameraPicker::setFixtureFolder(fixtures);
    // One outcome is used up by each opening of the picker, so two are queued: the first for the
    // library, the second for the camera.
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    CameraPicker::enqueue(PickerOutcome::picture("shot.jpg"));
    open();
    auto more = std::static_pointer_cast<ChatBarMoreView>(chat->chatToolBar()->moreView());
    more->photoButton()->sendActions(ControlEvent::TouchUpInside);
    settle();
    EXPECT_EQ(chat->imagePicker()->sourceType(), PickerSourceType::PhotoLibrary);
    more->takePicButton()->sendActions(ControlEvent::TouchUpInside);
    settle();
    EXPECT_EQ(chat->imagePicker()->sourceType(), PickerSourceType::Camera);
    // Both picks have to close the picker again, or the second would have been presented over the
    // first.
    EXPECT_FALSE(chat->imagePicker()->isPresented());
    ASSERT_EQ(chat->messages().size(), 2u);
    for (const auto& message : chat->messages()) {
        // The same picture is expected from both sources, under the fixed name "image.jpg" and not
        // the name of the file that was picked.
        Json body = message->toWire()["bodies"][0];
        EXPECT_EQ(body["type"], "img");
        EXPECT_EQ(body["filename"], "image.jpg");
        EXPECT_EQ(body["size"], (Json { { "width", 80 }, { "height", 60 } }));
    }
    // The picker's script is static and outlives the test, so it is cleared for those that follow.
    CameraPicker::resetScript();
}

// Notes the name first and then hands the event on, so the screen behaves as it does without the
// recording.
struct RecordingChat : ChatViewController {
    using ChatViewController::ChatViewController;
    std::vector<std::string> events;
    void routerEventWithName(const std::string& name, const RouterUserInfo& info) override
    {
        events.push_back(name);
        ChatViewController::routerEventWithName(name, info);
    }
};

// The right button "delete", tapped through the window: it asks, and "确定" clears the rows and the
// client's store; with no rows there is no question.
TEST_F(ChatScreen, TheDeleteButtonClearsTheConversationAfterAsking)
{
    env.receive(ImMessageBody::makeText("第一条"), kStartMs - 2000);
    env.receive(ImMessageBody::makeText("第二条"), kStartMs - 1000);
    open();
    ASSERT_EQ(chat->messages().size(), 2u);
    auto button = chat->rightBtn();
    ASSERT_TRUE(button && button->superview());
    EXPECT_TRUE(button->imageForState(ControlState::Normal)) << "the picture \"delete\"";
    // The tap goes to the middle of the button, converted to window coordinates, and so passes
    // through hit testing: a button that is covered or lies outside the window would not answer.
    auto tapButton = [&] {
        window->tapAt(window->convertPointFrom({ button->bounds().width() / 2, button->bounds().height() / 2 }, button.get()));
        env.runUntilIdle();
    };

    // First the refusal: "取消" must leave both messages in place. The single alert counted in the
    // second round then shows that the first one has really gone.
    tapButton();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->message(), "确定删除全部消息？");
    EXPECT_TRUE(AlertView::visibleAlerts().front()->tapButton("取消"));
    env.runUntilIdle();
    EXPECT_EQ(chat->messages().size(), 2u);

    tapButton();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_TRUE(AlertView::visibleAlerts().front()->tapButton("确定"));
    settle();
    EXPECT_TRUE(chat->messages().empty());
    EXPECT_TRUE(chat->dataSource().empty());
    // The table is asked as well as the data source: cleared rows without a reload would leave the
    // two with different counts.
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 0);
    // The conversation itself survives in the store and only its messages are gone, so the pointer
    // is valid while latestMessage() is empty.
    auto conversation = ImClient::shared()->conversationForChatter(kChatPeer, ImConversationType::Chat);
    ASSERT_TRUE(conversation);
    EXPECT_FALSE(conversation->latestMessage());

    tapButton();
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "an empty conversation only shows the hint";
}

// A finger held half a second on a bubble opens the edit menu at it; a shorter one does not.
TEST_F(ChatScreen, AHeldBubbleOffersCopyAndDeleteAndDeletingLeavesNoLoneTimeRow)
{
    // The first two texts are 598 s apart, so the second opens a time row; the voice follows a
    // second later and shares it. That puts the text at row 3 and the voice at row 4.
    env.receive(ImMessageBody::makeText("早上好"), kStartMs - 600000);
    env.receive(ImMessageBody::makeText("第一条"), kStartMs - 2000);
    env.receive(ImMessageBody::makeVoice("voice.amr", 3), kStartMs - 1000);
    env.clock().setWallTime(static_cast<double>(kStartMs) / 1000 + 60);
    open();
    ASSERT_EQ(kinds(), "TMTMM");
    // Touch down and up go to the same point, with the clock moved on between them, so only the
    // held time decides. The point is converted to window coordinates by passing no target view.
    auto holdOn = [&](std::size_t row, Duration held) {
        auto bubble = cellAt(row)->bubbleView();
        Point at = bubble->convertPoint(bubble->bounds().center(), nullptr);
        window->touchDown(at);
        env.advanceBy(held);
        window->touchUp(at);
        env.runUntilIdle();
    };
    // A tap through the window on the menu's item of that title.
    auto tapItem = [&](const std::string& title) {
        // Searches depth first and stops at the first button with the title. It is a std::function
        // because a lambda can't call itself by name.
        std::function<std::shared_ptr<Button>(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& view) -> std::shared_ptr<Button> {
            auto button = std::dynamic_pointer_cast<Button>(view);
            if (button && button->currentTitle() == title)
                return button;
            for (const auto& subview : view->subviews())
                if (auto found = find(subview))
                    return found;
            return nullptr;
        };
        auto item = find(window);
        // Answers false when the item is not there, so that the caller's ASSERT_TRUE stops the
        // test at the line that asked for it.
        if (!item)
            return false;
        window->tapAt(item->convertPoint(item->bounds().center(), nullptr));
        env.runUntilIdle();
        return true;
    };
    struct Case {
        std::size_t row;
        Duration held;
        std::vector<std::string> items;
    };
    // 300 ms is too short and 500 ms is just long enough, so the limit itself counts as held. A
    // voice has no text to copy and offers the delete item alone.
    const Case cases[] {
        { 3, milliseconds(300), {} },
        { 3, milliseconds(500), { "复制", "删除" } },
        { 4, seconds(1), { "删除" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " held " << toSeconds(c.held));
        // The menu is one shared object; left open from the case before, it would make a hold that
        // does nothing look like one that worked.
        EditMenu::shared().hide();
        holdOn(c.row, c.held);
        EXPECT_EQ(EditMenu::shared().isVisible(), !c.items.empty());
        if (c.items.empty())
            continue;
        EXPECT_EQ(EditMenu::shared().itemTitles(), c.items);
        // Target and rectangle belong together: frame() is measured in the superview's
        // coordinates, so the superview has to be the target for the menu to point at the bubble.
        EXPECT_EQ(EditMenu::shared().target(), cellAt(c.row)->bubbleView()->superview());
        EXPECT_EQ(EditMenu::shared().targetRect(), cellAt(c.row)->bubbleView()->frame());
        EXPECT_EQ(chat->longPressIndexPath(), IndexPath::forRow(static_cast<int>(c.row), 0));
    }
    // A tap beside the menu closes it.
    window->tapAt({ 20, 300 });
    EXPECT_FALSE(EditMenu::shared().isVisible());

    holdOn(3, seconds(1));
    ViewRenderer::writePng(*window, test::drawingPath("chat/edit-menu.png"), 2);
    // Copying also ends the long press: the remembered row is cleared, so a later action can't
    // apply to it.
    ASSERT_TRUE(tapItem("复制"));
    EXPECT_EQ(Pasteboard::general().string(), "第一条");
    EXPECT_FALSE(chat->longPressIndexPath());

    // The voice goes, its time row stays over the text; then the text goes with its time row.
    holdOn(4, seconds(1));
    ASSERT_TRUE(tapItem("删除"));
    EXPECT_EQ(kinds(), "TMTM");
    // Once the voice is gone the text is the last message under its time row, so deleting it takes
    // two rows and leaves the two of the first message.
    holdOn(3, seconds(1));
    ASSERT_TRUE(tapItem("删除"));
    EXPECT_EQ(kinds(), "TM");
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_EQ(chat->messages().size(), 1u);
    auto conversation = ImClient::shared()->conversationForChatter(kChatPeer, ImConversationType::Chat);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->latestMessage()->firstBody()->text, "早上好") << "gone from the store too";
}

// The menu stays open while its row number comes to mean another message. Deleting by the
// remembered row would then remove the wrong one, so the choice has to follow the message.
TEST_F(ChatScreen, TheMenusDeleteRemovesTheMessageItWasOpenedOnWhenTheRowsMoved)
{
    const std::int64_t at = receiveSpacedTexts(45);
    open();
    ASSERT_EQ(chat->messages().size(), 20u);
    // The last message row but one, held until the menu shows.
    const std::size_t row = chat->dataSource().size() - 2;
    const std::string pressed = modelAt(row)->messageId();
    auto bubble = cellAt(row)->bubbleView();
    const Point on = bubble->convertPoint(bubble->bounds().center(), nullptr);
    window->touchDown(on);
    env.advanceBy(seconds(1));
    window->touchUp(on);
    env.runUntilIdle();
    ASSERT_TRUE(EditMenu::shared().isVisible());

    // The history above comes in while the menu is open (the list was pulled just before): the rows move.
    chat->tableView()->headerBeginRefreshing();
    settle();
    ASSERT_EQ(chat->messages().size(), 40u);
    ASSERT_TRUE(EditMenu::shared().isVisible());
    // Checked first because modelAt() throws on a time row; the failure then reads as a changed
    // layout.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<MessageModel>>(chat->dataSource()[row]));
    const std::string nowThere = modelAt(row)->messageId();
    ASSERT_NE(nowThere, pressed) << "the rows did not move";

    std::shared_ptr<Button> item;
    std::function<void(const std::shared_ptr<View>&)> find = [&](const std::shared_ptr<View>& view) {
        if (auto button = std::dynamic_pointer_cast<Button>(view); button && button->currentTitle() == "删除")
            item = button;
        for (const auto& subview : view->subviews())
            find(subview);
    };
    find(window);
    ASSERT_TRUE(item);
    window->tapAt(item->convertPoint(item->bounds().center(), nullptr));
    env.runUntilIdle();
    // Messages are matched by id, so the same check serves the screen's list and the list loaded
    // from the store.
    auto has = [&](const std::vector<std::shared_ptr<ImMessage>>& messages, const std::string& id) {
        return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m->messageId == id; });
    };
    EXPECT_FALSE(has(chat->messages(), pressed)) << "the message the menu was opened on goes";
    EXPECT_TRUE(has(chat->messages(), nowThere)) << "the one now at its old row stays";
    EXPECT_EQ(chat->messages().size(), 39u);
    auto conversation = ImClient::shared()->conversationForChatter(kChatPeer, ImConversationType::Chat);
    ASSERT_TRUE(conversation);
    // 100 is more than were ever received and the time is a second past the one the next text
    // would have had, so the limits leave out none of the stored messages.
    const auto stored = conversation->loadMessages(100, at + 1000);
    EXPECT_FALSE(has(stored, pressed));
    EXPECT_TRUE(has(stored, nowThere));
}

TEST_F(ChatScreen, RowEventsReachTheScreen)
{
    // The link starts at index 2, after one character and a space; index 5, pressed below, is the
    // first dot in it.
    env.receive(ImMessageBody::makeText("看 www.example.com"), kStartMs);
    auto root = std::make_shared<ViewController>();
    navigation = std::make_shared<NavigationController>(root);
    window = env.showWindow(navigation);
    auto recording = std::make_shared<RecordingChat>(kChatPeer, false);
    navigation->pushViewController(recording, false);
    settle();
    ASSERT_EQ(recording->dataSource().size(), 2u);
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(recording->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    auto bubble = std::dynamic_pointer_cast<IMChatTextBubbleView>(cell->bubbleView());
    auto& label = *bubble->textLabel();
    double y = label.bounds().height() / 2;
    // Walks along the middle of the line in steps of one point until the character under it is
    // index 5, which avoids depending on glyph widths. If it is never found nothing is pressed,
    // and the empty event list fails the last check.
    for (double x = 0.5; x < label.bounds().width(); x += 1) {
        if (label.characterIndexAtPoint({ x, y }) == std::optional<std::size_t>(5)) {
            bubble->bubbleViewPressed(label.convertPoint({ x, y }, bubble.get()));
            break;
        }
    }
    EXPECT_EQ(recording->events, std::vector<std::string> { std::string(kRouterEventTextURLTapEventName) });
}

TEST_F(ChatScreen, OpenedThroughTheRegistryAndDrawn)
{
    // The registry of screens is shared by the whole process, so the test starts from an empty one
    // and empties it again at the end. The chat has to be installed before a screen can be made by
    // name.
    AppSeams::reset();
    installChatFeature(AppSeams::shared());
    env.receive(ImMessageBody::makeText("明天上午九点开家长会，请准时参加 [:D]"), kStartMs - 3600 * 1000);
    env.receive(ImMessageBody::makeText("好的"), kStartMs + 3 * 3600 * 1000);
    // The two texts lie at 23:00 the day before and at 03:00, and the reply is sent at 04:00. Each
    // gap is an hour or more, so every message gets its own time row: "TMTMTM".
    env.clock().setWallTime(1767240000); // 2026-01-01 04:00
    auto root = std::make_shared<ViewController>();
    navigation = std::make_shared<BaseUINavigationController>(root);
    window = env.showWindow(navigation);
    auto screen = AppSeams::shared().screens.make("ChatViewController",
        ScreenArgs(Json { { "chatter", kChatPeer }, { "isGroup", false }, { "chaterNickName", "王老师" }, { "chaterImageUrl", "logo/t.png" } }));
    // The registry answers with a general screen; the cast shows that the name led to the right
    // class, and the nickname that the arguments reached it.
    chat = std::dynamic_pointer_cast<ChatViewController>(screen);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chaterNickName(), "王老师");
    navigation->pushViewController(chat, false);
    settle();
    send("收到，谢谢老师 👍");
    EXPECT_EQ(kinds(), "TMTMTM");
    EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("chat/screen.png"), 2));
    chat->chatToolBar()->faceButton()->sendActions(ControlEvent::TouchUpInside);
    // Half a second lets the face panel finish coming in, so the second picture shows it in place.
    env.advanceBy(seconds(0.5));
    EXPECT_TRUE(ViewRenderer::writePng(*window, test::drawingPath("chat/screen-faces.png"), 2));
    AppSeams::reset();
}

}
}

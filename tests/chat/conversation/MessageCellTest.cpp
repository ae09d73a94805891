/*
 * Checks the rows of the conversation one by one, without a screen around them: a model is filled
 * by hand, a cell is built and laid out from it, and the frames, hidden flags and texts are
 * compared. A change in the model reaches the cell when the model is set again, so tests that step
 * through states repeat that call. For taps the cell is put into a host view, which collects the
 * events that travel up from it.
 */
#include "tests/chat/ChatTestSupport.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/rows/IMChatAudioBubbleView.h"
#include "chat/conversation/rows/IMChatTextBubbleView.h"
#include "chat/conversation/rows/IMChatTimeCell.h"
#include "chat/conversation/rows/IMChatVideoBubbleView.h"
#include "chat/conversation/rows/IMChatViewCell.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Drawings.h"

#include <cmath>

namespace vorlo {
namespace {

using test::ScreenEnvironment;

// The numbers used for type are 1 text, 2 picture, 3 video, 4 location and 5 voice; larger ones
// have no bubble. Delivered is the quiet state, in which an own row shows nothing beside its
// bubble, so a test sets only what it is about.
std::shared_ptr<MessageModel> modelOf(std::int64_t type, bool sender, bool group = false)
{
    auto model = std::make_shared<MessageModel>();
    model->type = type;
    model->isSender = sender;
    model->isChatGroup = group;
    model->username = "小红的爸爸";
    model->message = std::make_shared<ImMessage>();
    model->message->messageId = "m1";
    model->message->deliveryState = ImDeliveryState::Delivered;
    return model;
}

// The order matters: the frame needs the row height, which is worked out from the model alone, and
// the layout needs both the frame and the model. Both layout calls are made so that the bubble's
// frame can be read at once.
std::shared_ptr<IMChatViewCell> cellFor(const std::shared_ptr<MessageModel>& model, double width = 320)
{
    auto cell = std::make_shared<IMChatViewCell>(model, IMChatViewCell::cellIdentifierForMessageModel(*model));
    // Despite its name, tableView() answers the height of the row for this model.
    cell->setFrame({ 0, 0, width, IMChatViewCell::tableView(nullptr, { 0, 0 }, *model) });
    cell->setMessageModel(model);
    cell->layoutIfNeeded();
    cell->contentView()->layoutIfNeeded();
    return cell;
}

// A host that takes the router events the rows send.
struct EventHost : View, RouterEventTaker {
    std::vector<std::pair<std::string, RouterUserInfo>> events;
    void routerEventWithName(const std::string& name, const RouterUserInfo& info) override { events.emplace_back(name, info); }
};

TEST(MessageCells, BubbleSizesAndRowHeights)
{
    ScreenEnvironment env;
    struct Case {
        const char* name;
        std::int64_t type;
        Size size;
        std::string text;
        int seconds;
        Size bubble;   // zero: check the row only
        double row;
        double groupReceivedRow;
    };
    std::string longWord(300, 'a');
    // A picture is scaled until its longer side is 120, then the bubble adds 21 to the width and
    // 16 to the height: 400 × 200 becomes 120 × 60 and so 141 × 76. The row is 8 higher than the
    // bubble, here 84. Without a size the picture counts as a full square.
    const Case cases[] {
        { "zero size", 2, { 0, 0 }, "", 0, { 141, 136 }, 144, 144 },
        { "square", 2, { 100, 100 }, "", 0, { 141, 136 }, 144, 144 },
        { "wide", 2, { 400, 200 }, "", 0, { 141, 76 }, 84, 84 },
        { "tall", 3, { 200, 400 }, "", 0, { 81, 136 }, 144, 144 },
        { "one short line", 1, {}, "hi", 0, {}, 58, 78 },
        { "voice 1 s", 5, {}, "", 1, { 81, 41 }, 58, 78 },
        { "voice 60 s", 5, {}, "", 60, { 81, 41 }, 58, 78 },
        { "location", 4, {}, "上海市人民广场", 0, {}, 119, 119 },
        { "kind 6", 6, {}, "", 0, {}, 58, 78 },
    };
    for (const Case& c : cases) {
        // The variants are sent, received, and received in a group. Short rows are raised to 58,
        // or to 78 in a group where the name needs room; a row of 84 or more is already high
        // enough and stays the same.
        for (int variant = 0; variant < 3; ++variant) {
            bool sender = variant == 0;
            bool group = variant == 2;
            auto model = modelOf(c.type, sender, group);
            // The values are set for every kind, whether it uses them or not; the type alone
            // decides which of them count.
            model->size = c.size;
            model->content = c.text;
            model->address = c.text;
            model->time = c.seconds;
            SCOPED_TRACE(std::string(c.name) + (sender ? " sent" : group ? " group received" : " received"));
            EXPECT_EQ(IMChatViewCell::tableView(nullptr, { 0, 0 }, *model), group ? c.groupReceivedRow : c.row);
            auto cell = cellFor(model);
            // An unknown kind still has a row height but no bubble, so the checks that follow
            // would have nothing to look at.
            if (c.type > 5) {
                EXPECT_FALSE(cell->bubbleView());
                continue;
            }
            ASSERT_TRUE(cell->bubbleView());
            Rect bubble = cell->bubbleView()->frame();
            if (!c.bubble.isEmpty()) {
                EXPECT_EQ(bubble.size, c.bubble);
            }
            EXPECT_EQ(bubble.y(), 8);
            // A sent bubble ends at 270, five points before the head picture at 275, so its left
            // edge depends on its width: one of 141 starts at 129. A received one starts at 50
            // whatever its width.
            EXPECT_EQ(bubble.x(), sender ? 320 - 45 - 5 - bubble.width() : 50);
            EXPECT_EQ(cell->headImageView()->frame().x(), sender ? 275 : 5);
            EXPECT_EQ(cell->nameLabel()->isHidden(), !group);
        }
    }
}

TEST(MessageCells, TextBubblesWrapLongWordsAndFitShortLines)
{
    ScreenEnvironment env;
    auto shortLine = modelOf(1, false);
    shortLine->content = "hi";
    EXPECT_EQ(cellFor(shortLine)->bubbleView()->frame().height(), 40);
    // The bubble is 24 wider than its text, so a short line gets a narrow bubble and not the full
    // width.
    EXPECT_EQ(cellFor(shortLine)->bubbleView()->frame().width(), IMChatTextBubbleView::textSize("hi").width + 24);

    auto longWord = modelOf(1, true);
    longWord->content = std::string(300, 'w');
    Size text = IMChatTextBubbleView::textSize(longWord->content);
    // 300 letters without a space give no place to break, so the text has to be split inside the
    // word to stay within 200.
    EXPECT_LE(text.width, 200);
    EXPECT_GT(text.height, 3 * IMChatTextBubbleView::textSize("w").height);
    // The height has its fraction cut off before the last 8 are added; adding first and rounding
    // later would allow a different result.
    EXPECT_EQ(IMChatViewCell::tableView(nullptr, { 0, 0 }, *longWord), std::trunc(text.height + 16) + 8);
    // The identifier joins side and kind, so a reused cell already has the right bubble. A kind
    // without a bubble gets the name without an ending.
    EXPECT_EQ(IMChatViewCell::cellIdentifierForMessageModel(*longWord), "MessageCellSenderText");
    EXPECT_EQ(IMChatViewCell::cellIdentifierForMessageModel(*modelOf(5, false)), "MessageCellReceiverAudio");
    EXPECT_EQ(IMChatViewCell::cellIdentifierForMessageModel(*modelOf(7, false)), "MessageCellReceiver");
}

TEST(MessageCells, SendStatesBesideOwnBubbles)
{
    ScreenEnvironment env;
    struct Case {
        ImDeliveryState state;
        bool acked;
        bool containerShown;
        bool retryShown;
        bool spinning;
        bool readShown;
    };
    // Pending offers the retry button just as Failed does, while Delivering spins. The read mark
    // needs both a delivered message and the acknowledgement: a failed one with the flag set still
    // shows only the retry button.
    const Case cases[] {
        { ImDeliveryState::Pending, false, true, true, false, false },
        { ImDeliveryState::Delivering, false, true, false, true, false },
        { ImDeliveryState::Delivered, false, false, false, false, false },
        { ImDeliveryState::Delivered, true, true, false, false, true },
        { ImDeliveryState::Failed, false, true, true, false, false },
        { ImDeliveryState::Failed, true, true, true, false, false },
    };
    for (const Case& c : cases) {
        // Puts both inputs into one number for the failure message; the last digit is 1 when the
        // message is acknowledged.
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.acked);
        auto model = modelOf(1, true);
        model->content = "ok";
        model->message->deliveryState = c.state;
        model->message->isReadAcked = c.acked;
        auto cell = cellFor(model);
        EXPECT_EQ(!cell->activityView()->isHidden(), c.containerShown);
        EXPECT_EQ(!cell->retryButton()->isHidden(), c.retryShown);
        EXPECT_EQ(cell->activtiy()->isAnimating(), c.spinning);
        EXPECT_EQ(!cell->hasRead()->isHidden(), c.readShown);
        Rect state = cell->activityView()->frame();
        // The strip grows to the left: its right edge stays five points from the bubble whichever
        // of its parts is shown.
        EXPECT_EQ(state.maxX(), cell->bubbleView()->frame().x() - 5);
        EXPECT_EQ(state.height(), 20);
    }
    // Received rows have no send state at all.
    EXPECT_FALSE(cellFor(modelOf(1, false))->activityView());
}

// One row through delivering, delivered and read: the "已读" mark is as wide as its text each time.
TEST(MessageCells, TheReadMarkKeepsItsTextWidthAcrossStates)
{
    ScreenEnvironment env;
    auto model = modelOf(1, true);
    model->content = "ok";
    model->message->deliveryState = ImDeliveryState::Delivering;
    auto cell = cellFor(model);
    // Measured while the mark is still hidden, so the expected width comes from the text and not
    // from a frame an earlier state left behind. It is rounded up, as a narrower label would cut
    // the text.
    const double textWidth = std::ceil(cell->hasRead()->sizeThatFits({ 1000, 20 }).width);
    // The strip is 20 high; a text wider than that makes sure a square frame can't pass for the
    // right width.
    ASSERT_GT(textWidth, 20);
    model->message->deliveryState = ImDeliveryState::Delivered;
    cell->setMessageModel(model);
    model->message->isReadAcked = true;
    // The same state is set twice, because a cell is given its model again whenever its row is
    // refreshed. A width worked out from the previous frame would change on the second pass.
    for (int shown = 0; shown < 2; ++shown) {
        cell->setMessageModel(model);
        cell->layoutIfNeeded();
        EXPECT_FALSE(cell->hasRead()->isHidden());
        EXPECT_EQ(cell->hasRead()->frame().width(), textWidth);
        EXPECT_EQ(cell->activityView()->frame().width(), textWidth);
        EXPECT_EQ(cell->activityView()->frame().maxX(), cell->bubbleView()->frame().x() - 5);
    }
}

TEST(MessageCells, RowEventsTravelUpTheResponderChain)
{
    ScreenEnvironment env;
    auto host = std::make_shared<EventHost>();
    // A failed video of one's own is the one row that has all three: a play button, a picture to
    // press and a retry button.
    auto failed = modelOf(3, true);
    failed->message->deliveryState = ImDeliveryState::Failed;
    auto cell = cellFor(failed);
    host->addSubview(cell);
    auto video = std::dynamic_pointer_cast<IMChatVideoBubbleView>(cell->bubbleView());
    ASSERT_TRUE(video);
    video->videoPlayButton()->sendActions(ControlEvent::TouchUpInside);
    video->bubbleViewPressed({ 2, 2 });
    cell->retryButton()->sendActions(ControlEvent::TouchUpInside);
    ASSERT_EQ(host->events.size(), 3u);
    // The button and the picture behind it give different events, and a video's picture answers
    // with the same event as an image.
    EXPECT_EQ(host->events[0].first, kRouterEventChatCellVideoTapEventName);
    EXPECT_EQ(routerValue<std::shared_ptr<MessageModel>>(host->events[0].second, "message"), failed);
    EXPECT_EQ(host->events[1].first, kRouterEventImageBubbleTapEventName);
    EXPECT_EQ(host->events[2].first, kResendButtonTapEventName);
    // The resend event carries the cell itself, from which the screen can find the row; the play
    // event carries the model.
    EXPECT_EQ(routerValue<std::shared_ptr<IMChatViewCell>>(host->events[2].second, std::string(kShouldResendCell)), cell);
}

TEST(MessageCells, LinkTapsFromItsFirstToItsLastCharacter)
{
    ScreenEnvironment env;
    auto host = std::make_shared<EventHost>();
    auto model = modelOf(1, false);
    model->content = "看 www.example.com 好";
    auto cell = cellFor(model);
    host->addSubview(cell);
    auto bubble = std::dynamic_pointer_cast<IMChatTextBubbleView>(cell->bubbleView());
    ASSERT_TRUE(bubble);
    ASSERT_EQ(bubble->urlMatches().size(), 1u);
    // The character and the space before it take indexes 0 and 1; the 15 characters of the link
    // fill 2 to 16, so 17 is the space after it.
    EXPECT_EQ(bubble->urlMatches()[0].range, (TextRange { 2, 15 }));
    auto& label = *bubble->textLabel();
    // Where each character lies on the line.
    double y = label.bounds().height() / 2;
    // Keeps the first point found for each character, its left edge to within one point, so no
    // glyph width has to be known.
    std::map<std::size_t, double> xOf;
    for (double x = 0.5; x < label.bounds().width(); x += 1) {
        if (auto index = label.characterIndexAtPoint({ x, y }); index && !xOf.count(*index))
            xOf[*index] = x;
    }
    // Both ends of the link and the characters just outside: 2 and 16 must open it, 17 and 0 must
    // not. A range check that is off by one fails at 16 or 17.
    for (std::size_t index : { std::size_t(2), std::size_t(16), std::size_t(17), std::size_t(0) }) {
        ASSERT_TRUE(xOf.count(index)) << index;
        host->events.clear();
        // Half a point to the right moves the press off the border with the character before.
        // Pressing the bubble takes its own coordinates, hence the conversion from the label.
        bubble->bubbleViewPressed(label.convertPoint({ xOf[index] + 0.5, y }, bubble.get()));
        bool inside = index >= 2 && index < 17;
        ASSERT_EQ(host->events.size(), inside ? 1u : 0u) << index;
        if (inside) {
            EXPECT_EQ(host->events[0].first, kRouterEventTextURLTapEventName);
            EXPECT_EQ(routerValue<std::string>(host->events[0].second, "url"), "http://www.example.com");
        }
    }
}

TEST(MessageCells, VoiceBubbleFollowsThePlayingAndPlayedFlags)
{
    ScreenEnvironment env;
    auto model = modelOf(5, false);
    model->time = 5;
    auto cell = cellFor(model);
    auto voice = std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell->bubbleView());
    ASSERT_TRUE(voice);
    voice->layoutIfNeeded();
    EXPECT_EQ(voice->timeLabel()->text(), "5'");
    // A received voice that was not played yet carries its mark, which sits five points above the
    // bubble's top edge.
    EXPECT_FALSE(voice->isReadView()->isHidden());
    EXPECT_EQ(voice->animationImageView()->frame().x(), 13);
    EXPECT_EQ(voice->isReadView()->frame().y(), -5);
    // Both flags change together, as when playing starts: the waves begin to move and the unplayed
    // mark goes. When only the playing flag falls, the waves stop.
    model->isPlaying = true;
    model->isPlayed = true;
    voice->setModel(model);
    EXPECT_TRUE(voice->animationImageView()->isAnimating());
    EXPECT_TRUE(voice->isReadView()->isHidden());
    model->isPlaying = false;
    voice->setModel(model);
    EXPECT_FALSE(voice->animationImageView()->isAnimating());
}

TEST(MessageCells, DrawnRows)
{
    ScreenEnvironment env;
    auto table = std::make_shared<View>(Rect { 0, 0, 320, 420 });
    table->setBackgroundColor(Color::rgb(248, 248, 248));
    double y = 0;
    // cellFor() leaves each cell at the top, so it is moved here to the running height y and laid
    // out again. The order of the calls is the order of the rows in the picture.
    auto add = [&](const std::shared_ptr<TableViewCell>& cell, double height) {
        cell->setFrame({ 0, y, 320, height });
        table->addSubview(cell);
        cell->layoutIfNeeded();
        y += height;
    };
    auto time = std::make_shared<IMChatTimeCell>(TableViewCellStyle::Default, "MessageCellTime");
    time->textLabel()->setText("09:41");
    add(time, 40);
    auto text = modelOf(1, false);
    text->content = "明天上午带孩子去 www.example.com 看看 [:D]";
    add(cellFor(text), IMChatViewCell::tableView(nullptr, {}, *text));
    auto mine = modelOf(1, true);
    mine->content = "好的，谢谢老师";
    mine->message->isReadAcked = true;
    add(cellFor(mine), IMChatViewCell::tableView(nullptr, {}, *mine));
    auto voice = modelOf(5, true);
    voice->time = 12;
    voice->message->deliveryState = ImDeliveryState::Failed;
    add(cellFor(voice), IMChatViewCell::tableView(nullptr, {}, *voice));
    auto picture = modelOf(2, false);
    // 400 × 300 is scaled to 120 × 90, which makes a bubble 106 high and a row of 114.
    picture->size = { 400, 300 };
    add(cellFor(picture), IMChatViewCell::tableView(nullptr, {}, *picture));
    EXPECT_TRUE(ViewRenderer::writePng(*table, test::drawingPath("chat/rows.png"), 2));
}

}
}

/*
 * Completes the message row by choosing the bubble for the message type and, on sent messages,
 * showing the send state beside it. The constructor fixes both choices, so a cell can only be
 * reused for models of the same direction and kind, which is what the reuse identifier encodes.
 * Row heights come from static methods that need no cell. The state is read from the model during
 * layout, so a changed status shows at the next layout pass.
 */
#include "chat/conversation/rows/IMChatViewCell.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/rows/IMChatAudioBubbleView.h"
#include "chat/conversation/rows/IMChatImageBubbleView.h"
#include "chat/conversation/rows/IMChatLocationBubbleView.h"
#include "chat/conversation/rows/IMChatTextBubbleView.h"
#include "chat/conversation/rows/IMChatVideoBubbleView.h"
#include "platform/media/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

IMChatViewCell::IMChatViewCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier)
    : IMChatViewBaseCell(model, reuseIdentifier)
{
    // On received rows these views stay null; m_activityView is the one tested before any of them
    // is used.
    if (model && model->isSender) {
        m_activityView = std::make_shared<View>(Rect { 0, 0, kStateSize, kStateSize });
        m_activityView->setBackgroundColor(Color::clear());
        m_retryButton = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, kStateSize, kStateSize });
        m_retryButton->setBackgroundImage(Image::imageNamed("messageSendFail.png"), ControlState::Normal);
        m_retryButton->addTarget([this](Control&) {
            // The cell passes itself along as the one to resend. shared_from_this works here
            // because the tap comes after construction, when a shared_ptr owns the cell; in the
            // constructor itself it would fail.
            routerEventFrom(*m_retryButton, std::string(kResendButtonTapEventName),
                { { std::string(kShouldResendCell), std::static_pointer_cast<IMChatViewCell>(shared_from_this()) } });
        }, ControlEvent::TouchUpInside, this);
        m_activtiy = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
        m_activtiy->setBackgroundColor(Color::clear());
        m_activtiy->setFrame({ 0, 0, kStateSize, kStateSize });
        m_hasRead = std::make_shared<Label>(Rect { 0, 0, kStateSize, kStateSize });
        m_hasRead->setText("已读");
        m_hasRead->setFont(Font::systemFont(12));
        m_hasRead->setTextAlignment(TextAlignment::Center);
        m_hasRead->sizeToFit();
        m_activityView->addSubview(m_retryButton);
        m_activityView->addSubview(m_activtiy);
        m_activityView->addSubview(m_hasRead);
        contentView()->addSubview(m_activityView);
    }
    if (model)
        setBubbleView(bubbleViewForMessageModel(*model));
}

// An unknown type gives null, and the row then shows only its head image and name.
std::shared_ptr<IMChatBaseBubbleView> IMChatViewCell::bubbleViewForMessageModel(const MessageModel& model)
{
    switch (model.type) {
    case 1: return std::make_shared<IMChatTextBubbleView>();
    case 2: return std::make_shared<IMChatImageBubbleView>();
    case 3: return std::make_shared<IMChatVideoBubbleView>();
    case 4: return std::make_shared<IMChatLocationBubbleView>();
    case 5: return std::make_shared<IMChatAudioBubbleView>();
    default: return nullptr;
    }
}

// Has to cover the same types as bubbleViewForMessageModel; videos share the picture's height
// because their bubble inherits its size.
double IMChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model)
{
    switch (model.type) {
    case 1: return IMChatTextBubbleView::heightForBubbleWithObject(model);
    case 2:
    case 3: return IMChatImageBubbleView::heightForBubbleWithObject(model);
    case 4: return IMChatLocationBubbleView::heightForBubbleWithObject(model);
    case 5: return IMChatAudioBubbleView::heightForBubbleWithObject(model);
    default: return 40;
    }
}

double IMChatViewCell::tableView(TableView*, const IndexPath&, const MessageModel& model)
{
    // Fractions are dropped before the comparison, so 106.5 counts as 106.
    double bubble = std::trunc(bubbleViewHeightForMessageModel(model));
    // Received group messages have their own minimum, as they show a name 20 high under the head
    // image.
    double minimum = model.isChatGroup && !model.isSender ? kGroupReceivedMinimumHeight : kMinimumHeight;
    return std::max(bubble, minimum) + kRowPadding;
}

void IMChatViewCell::layoutSubviews()
{
    // The base layout goes first because the state view is placed from the bubble's final frame.
    IMChatViewBaseCell::layoutSubviews();
    if (m_activityView)
        layoutSendState();
}

void IMChatViewCell::layoutSendState()
{
    const auto& model = messageModel();
    // Hidden by default, so only the acknowledged case below has to show it.
    m_hasRead->setHidden(true);
    // A missing model counts as -1 and reaches the default, which leaves the other views as they
    // were.
    switch (model ? model->status() : -1) {
    case 1:
        m_activityView->setHidden(false);
        m_retryButton->setHidden(true);
        m_activtiy->setHidden(false);
        m_activtiy->startAnimating();
        break;
    case 2:
        m_activtiy->stopAnimating();
        m_retryButton->setHidden(true);
        // A sent message not yet acknowledged as read shows no mark at all, so the whole container
        // is hidden.
        if (model->message && model->message->isReadAcked) {
            m_activityView->setHidden(false);
            m_hasRead->setHidden(false);
        } else {
            m_activityView->setHidden(true);
        }
        break;
    // Both values offer the retry button in place of the spinner.
    case 0:
    case 3:
        m_activityView->setHidden(false);
        m_activtiy->stopAnimating();
        m_activtiy->setHidden(true);
        m_retryButton->setHidden(false);
        break;
    default:
        break;
    }
    // Without a bubble, an empty rectangle at the head image's left edge takes its place, so the
    // mark lands beside the head.
    Rect bubble = bubbleView() ? bubbleView()->frame() : Rect { headImageView()->frame().x(), kHeadTop, 0, kHeadSize };
    // The mark's width comes from its text, never from its last frame (which a hidden mark narrows).
    double width = m_hasRead->isHidden() ? kStateSize : std::ceil(m_hasRead->sizeThatFits({ 1000, kStateSize }).width);
    // The right edge stays kBubbleGap from the bubble whatever the width: for a bubble at x 189 it
    // is at 184. Vertically the mark is centred on the bubble.
    m_activityView->setFrame({ bubble.x() - kBubbleGap - width, bubble.y() + (bubble.height() - kStateSize) / 2, width, kStateSize });
    m_hasRead->setFrame({ 0, 0, width, kStateSize });
}

}

/*
 * Builds and places the parts common to message rows: head image, name and a bubble supplied by
 * the derived class. The constructor only stores the model; setMessageModel fills the views and
 * sizes the bubble, and layoutSubviews then positions everything by the message's direction.
 * Events travel up the responder chain, with this cell handing on those it receives.
 */
#include "chat/conversation/rows/IMChatViewBaseCell.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/rows/IMChatBaseBubbleView.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

namespace {

// The numbers must match the kinds in IMChatViewCell::bubbleViewForMessageModel, since the word
// becomes part of the reuse identifier.
const char* kindWord(std::int64_t type)
{
    switch (type) {
    case 1: return "Text";
    case 2: return "Image";
    case 3: return "Video";
    case 4: return "Location";
    case 5: return "Audio";
    default: return "";
    }
}

}

IMChatViewBaseCell::IMChatViewBaseCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
    , m_messageModel(model)
    , m_headImageView(std::make_shared<ImageView>(Rect { 0, kHeadTop, kHeadSize, kHeadSize }))
    , m_nameLabel(std::make_shared<Label>())
{
    setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_headImageView->setBackgroundColor(Color::clear());
    m_headImageView->setClipsToBounds(true);
    // Half the side, which together with clipping makes the image round.
    m_headImageView->layer()->setCornerRadius(kHeadSize / 2);
    m_headImageView->layer()->setBorderWidth(2);
    m_headImageView->layer()->setBorderColor(Color::rgb(211, 211, 211));
    m_headImageView->setUserInteractionEnabled(true);
    m_headImageView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
        routerEventFrom(*m_headImageView, std::string(kRouterEventChatHeadImageTapEventName), { { "message", m_messageModel } });
    }));
    m_nameLabel->setFont(Font::systemFont(12));
    m_nameLabel->setTextColor(Color::rgb(128, 128, 128));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    m_nameLabel->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_headImageView);
    contentView()->addSubview(m_nameLabel);
}

// Keeps rows of different direction or kind from being reused for one another: a sent type 2 gives
// "MessageCellSenderImage", a received type 9 just "MessageCellReceiver".
std::string IMChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model)
{
    return std::string("MessageCell") + (model.isSender ? "Sender" : "Receiver") + kindWord(model.type);
}

// Meant to be called once per cell, as a bubble set earlier would stay in the content view. Null
// leaves the row without a bubble.
void IMChatViewBaseCell::setBubbleView(std::shared_ptr<IMChatBaseBubbleView> bubble)
{
    m_bubbleView = std::move(bubble);
    if (m_bubbleView)
        contentView()->addSubview(m_bubbleView);
}

void IMChatViewBaseCell::setMessageModel(std::shared_ptr<MessageModel> model)
{
    m_messageModel = std::move(model);
    m_headImageView->setImageWithURL(m_messageModel ? m_messageModel->headImageURL : std::string {},
        Image::imageNamed("chatListCellHead"));
    m_nameLabel->setText(m_messageModel ? m_messageModel->username : std::string {});
    if (m_bubbleView) {
        m_bubbleView->setModel(m_messageModel);
        // The size depends on the model, so this follows setModel; layoutSubviews keeps the
        // resulting width and height and changes only the position.
        m_bubbleView->sizeToFit();
    }
    setNeedsLayout();
}

void IMChatViewBaseCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    bool sender = m_messageModel && m_messageModel->isSender;
    double headX = sender ? bounds().width() - kHeadSize - kHeadMargin : kHeadMargin;
    m_headImageView->setFrame({ headX, kHeadTop, kHeadSize, kHeadSize });
    m_nameLabel->setFrame({ headX, kHeadTop + kHeadSize, kHeadSize, kNameHeight });
    m_nameLabel->setHidden(!m_messageModel || !m_messageModel->isChatGroup || sender);
    if (!m_bubbleView)
        return;
    Rect bubble = m_bubbleView->frame();
    // In a row 320 wide, a sent message has its head at x 275 and an 81-wide bubble at 189; a
    // received bubble starts at x 50.
    double x = sender ? headX - bubble.width() - kBubbleGap : kHeadMargin + kHeadSize + kBubbleGap;
    m_bubbleView->setFrame({ x, kHeadTop, bubble.width(), bubble.height() });
}

void IMChatViewBaseCell::routerEventWithName(const std::string& eventName, const RouterUserInfo& userInfo)
{
    routerEventFrom(*this, eventName, userInfo);
}

}

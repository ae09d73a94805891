/*
 * Supplies what the bubbles share: a background chosen by the message's direction, the content
 * area, and the way from a tap to a router event. The background is added in this constructor, so
 * it lies beneath the views that derived constructors add later. Derived setModel methods call
 * this one first, because contentRect and routeWithModel read the model it stores.
 */
#include "chat/conversation/rows/IMChatBaseBubbleView.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/ResponderRouter.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

IMChatBaseBubbleView::IMChatBaseBubbleView(const Rect& frame)
    : View(frame)
    , m_backImageView(std::make_shared<ImageView>(Rect { 0, 0, frame.width(), frame.height() }))
{
    setBackgroundColor(Color::clear());
    m_backImageView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_backImageView->setUserInteractionEnabled(true);
    addSubview(m_backImageView);
}

void IMChatBaseBubbleView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // Moving to another superview calls this again; the flag keeps one tap from being reported
    // twice.
    if (m_tapAttached)
        return;
    m_tapAttached = true;
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) {
        bubbleViewPressed(tap.locationInView(this));
    }));
}

void IMChatBaseBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    m_model = std::move(model);
    // The argument has been moved from, so the member is read from here on.
    bool sender = m_model && m_model->isSender;
    auto background = Image::imageNamed(sender ? "chat_sender_bg" : "chat_receiver_bg");
    m_backImageView->setImage(background ? background->stretchableImage(sender ? 5 : 35, 35) : nullptr);
}

Rect IMChatBaseBubbleView::contentRect() const
{
    bool sender = m_model && m_model->isSender;
    double x = sender ? kInset : kInset + kTail;
    // For a received 81 x 41 bubble this gives x 13, y 8, 60 x 25; a sent one starts at x 8.
    return { x, kInset, bounds().width() - 2 * kInset - kTail, bounds().height() - 2 * kInset };
}

void IMChatBaseBubbleView::bubbleViewPressed(Point)
{
    routeWithModel(kRouterEventChatCellBubbleTapEventName);
}

void IMChatBaseBubbleView::routeWithModel(std::string_view eventName) const
{
    routerEventFrom(*this, std::string(eventName), { { "message", m_model } });
}

}

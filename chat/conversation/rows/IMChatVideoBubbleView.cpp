/*
 * Adds a centred play button to the picture bubble; sizes and picture handling are inherited. The
 * button's own action and a bubble tap inside its frame send the same video event.
 */
#include "chat/conversation/rows/IMChatVideoBubbleView.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"

namespace vorlo {

IMChatVideoBubbleView::IMChatVideoBubbleView(const Rect& frame)
    : IMChatImageBubbleView(frame)
    , m_videoPlayButton(std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, 50, 50 }))
{
    m_videoPlayButton->setBackgroundImage(Image::imageNamed("chat_video_play.png"), ControlState::Normal);
    m_videoPlayButton->addTarget([this](Control&) { routeWithModel(kRouterEventChatCellVideoTapEventName); },
        ControlEvent::TouchUpInside, this);
    addSubview(m_videoPlayButton);
}

void IMChatVideoBubbleView::layoutSubviews()
{
    IMChatImageBubbleView::layoutSubviews();
    m_videoPlayButton->setCenter({ bounds().width() / 2, bounds().height() / 2 });
}

void IMChatVideoBubbleView::bubbleViewPressed(Point point)
{
    // The button is centred only during layout, so its frame must be brought up to date before the
    // test. The point and that frame share the bubble's coordinates.
    layoutIfNeeded();
    if (m_videoPlayButton->frame().contains(point))
        routeWithModel(kRouterEventChatCellVideoTapEventName);
    else
        IMChatImageBubbleView::bubbleViewPressed(point);
}

}

// IMChatVideoBubbleView: the picture bubble of a video with a play button in its middle; the button
// sends the video event, a tap elsewhere the image event.
#pragma once

#include "chat/conversation/rows/IMChatImageBubbleView.h"

namespace vorlo {

class Button;

class IMChatVideoBubbleView : public IMChatImageBubbleView {
public:
    explicit IMChatVideoBubbleView(const Rect& frame = {});

    void bubbleViewPressed(Point point) override;
    const std::shared_ptr<Button>& videoPlayButton() const { return m_videoPlayButton; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<Button> m_videoPlayButton;
};

}

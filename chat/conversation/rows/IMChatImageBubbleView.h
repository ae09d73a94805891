// IMChatImageBubbleView: the bubble of a picture (and, below it, of a video): the picture with its
// longer side 120 points long; a tap sends the image event.
#pragma once

#include "chat/conversation/rows/IMChatBaseBubbleView.h"

namespace vorlo {

class ImageView;

class IMChatImageBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kMaxSide = 120;

    explicit IMChatImageBubbleView(const Rect& frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    Size sizeThatFits(const Size& size) const override;
    void bubbleViewPressed(Point point) override;

    static double heightForBubbleWithObject(const MessageModel& model);
    // The bubble's size for a picture of `size` (120 x 120 when either side is 0).
    static Size bubbleSize(Size size);

    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> m_imageView;
};

}

// IMChatLocationBubbleView: the bubble of a location: a map preview with the address written over
// its lower edge; a tap sends the location event.
#pragma once

#include "chat/conversation/rows/IMChatBaseBubbleView.h"

namespace vorlo {

class ImageView;
class Label;

class IMChatLocationBubbleView : public IMChatBaseBubbleView {
public:
    explicit IMChatLocationBubbleView(const Rect& frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    Size sizeThatFits(const Size& size) const override;
    void bubbleViewPressed(Point point) override;
    static double heightForBubbleWithObject(const MessageModel&) { return 111; }

    const std::shared_ptr<ImageView>& locationImageView() const { return m_locationImageView; }
    const std::shared_ptr<Label>& addressLabel() const { return m_addressLabel; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> m_locationImageView;
    std::shared_ptr<Label> m_addressLabel;
};

}

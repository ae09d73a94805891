// IMChatAudioBubbleView: the 81 x 41 bubble of a voice message: the speaker image that animates while
// the voice plays, the length ("5'") and, on received voices not yet played, a red dot; a tap sends
// the voice event.
#pragma once

#include "chat/conversation/rows/IMChatBaseBubbleView.h"

#include <vector>

namespace vorlo {

class Image;
class ImageView;
class Label;

class IMChatAudioBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr Size kSize { 81, 41 };

    explicit IMChatAudioBubbleView(const Rect& frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    Size sizeThatFits(const Size&) const override { return kSize; }
    void bubbleViewPressed(Point point) override;
    static double heightForBubbleWithObject(const MessageModel&) { return kSize.height; }

    void startAudioAnimation();
    void stopAudioAnimation();

    const std::shared_ptr<ImageView>& animationImageView() const { return m_animationImageView; }
    const std::shared_ptr<Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<View>& isReadView() const { return m_isReadView; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> m_animationImageView;
    std::shared_ptr<Label> m_timeLabel;
    std::vector<std::shared_ptr<Image>> m_senderAnimationImages;
    std::vector<std::shared_ptr<Image>> m_receiverAnimationImages;
    std::shared_ptr<View> m_isReadView;
};

}

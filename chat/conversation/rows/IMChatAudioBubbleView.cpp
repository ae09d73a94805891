/*
 * Shows a voice message as a speaker image beside its length, mirrored by direction. setModel
 * stores the model through the base class, fills in text and images, starts or stops the
 * animation, and asks for a layout; layoutSubviews then reads the stored model to choose the side.
 * A tap is only routed upwards with the model, so playing happens elsewhere and comes back as the
 * model's isPlaying.
 */
#include "chat/conversation/rows/IMChatAudioBubbleView.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "platform/foundation/Format.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

namespace {

constexpr double kImageSide = 25;
constexpr double kLabelWidth = 30;
constexpr double kLabelHeight = 15;

// Loads the frames numbered 000 to 003 after the prefix. A picture that can't be found is skipped,
// so the list may be shorter than four, but it holds no null.
std::vector<std::shared_ptr<Image>> frames(const std::string& prefix)
{
    std::vector<std::shared_ptr<Image>> images;
    for (int i = 0; i < 4; ++i) {
        if (auto image = Image::imageNamed(prefix + "00" + std::to_string(i)))
            images.push_back(image);
    }
    return images;
}

}

IMChatAudioBubbleView::IMChatAudioBubbleView(const Rect& frame)
    : IMChatBaseBubbleView(frame)
    , m_animationImageView(std::make_shared<ImageView>(Rect { 0, 0, kImageSide, kImageSide }))
    , m_timeLabel(std::make_shared<Label>(Rect { 0, 0, kLabelWidth, kLabelHeight }))
    , m_senderAnimationImages(frames("chat_sender_audio_playing_"))
    , m_receiverAnimationImages(frames("chat_receiver_audio_playing"))
    , m_isReadView(std::make_shared<View>(Rect { 0, 0, 10, 10 }))
{
    m_animationImageView->setAnimationDuration(1);
    m_timeLabel->setFont(Font::boldSystemFont(14));
    m_timeLabel->setTextColor(Color::rgb(128, 128, 128));
    m_timeLabel->setTextAlignment(TextAlignment::Center);
    m_timeLabel->setBackgroundColor(Color::clear());
    m_isReadView->setBackgroundColor(Color::rgb(255, 0, 0));
    // Half the dot's side of 10, which makes the square a circle.
    m_isReadView->layer()->setCornerRadius(5);
    m_isReadView->setClipsToBounds(true);
    addSubview(m_animationImageView);
    addSubview(m_timeLabel);
    addSubview(m_isReadView);
}

void IMChatAudioBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(model);
    bool sender = model && model->isSender;
    m_timeLabel->setText(vorlo::format("%d'", model ? model->time : 0));
    m_animationImageView->setImage(Image::imageNamed(sender ? "chat_sender_audio_playing_full" : "chat_receiver_audio_playing_full"));
    m_animationImageView->setAnimationImages(sender ? m_senderAnimationImages : m_receiverAnimationImages);
    // The dot is shown only for a received message that has not been played; without a model it is
    // hidden.
    m_isReadView->setHidden(sender || !model || model->isPlayed);
    // Both branches are needed: a bubble given a new model while animating would otherwise keep
    // moving for a silent message.
    if (model && model->isPlaying)
        startAudioAnimation();
    else
        stopAudioAnimation();
    setNeedsLayout();
}

void IMChatAudioBubbleView::layoutSubviews()
{
    bool sender = model() && model()->isSender;
    double height = bounds().height();
    double imageY = (height - kImageSide) / 2;
    double labelY = imageY + (kImageSide - kLabelHeight) / 2;
    if (sender) {
        // At 81 x 41 the image is at x 81 - 5 - 25 - 8 = 43 and y 8, and the label at x 8 and y
        // 13.
        double imageX = bounds().width() - kTail - kImageSide - kInset;
        m_animationImageView->setFrame({ imageX, imageY, kImageSide, kImageSide });
        m_timeLabel->setFrame({ imageX - 5 - kLabelWidth, labelY, kLabelWidth, kLabelHeight });
    } else {
        double imageX = kInset + kTail;
        m_animationImageView->setFrame({ imageX, imageY, kImageSide, kImageSide });
        m_timeLabel->setFrame({ imageX + kImageSide + 10, labelY, kLabelWidth, kLabelHeight });
        // The label spans 48 to 78, so the dot runs from 73 to 83 and from -5 to 5: it sticks out
        // of an 81-wide bubble, which therefore must not clip its subviews.
        Rect label = m_timeLabel->frame();
        m_isReadView->setFrame({ label.x() + label.width() - 5, -5, 10, 10 });
    }
}

void IMChatAudioBubbleView::startAudioAnimation()
{
    m_animationImageView->startAnimating();
}

void IMChatAudioBubbleView::stopAudioAnimation()
{
    m_animationImageView->stopAnimating();
}

void IMChatAudioBubbleView::bubbleViewPressed(Point)
{
    routeWithModel(kRouterEventAudioBubbleTapEventName);
}

}

/*
 * Shows a picture scaled so that its longer side is 120 points, inside the common bubble. The size
 * comes from the model's stated size and not from the loaded image, so a picture that is missing
 * or replaced by the fallback leaves the row height unchanged.
 */
#include "chat/conversation/rows/IMChatImageBubbleView.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"

namespace vorlo {

IMChatImageBubbleView::IMChatImageBubbleView(const Rect& frame)
    : IMChatBaseBubbleView(frame)
    , m_imageView(std::make_shared<ImageView>())
{
    addSubview(m_imageView);
}

void IMChatImageBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(model);
    std::shared_ptr<Image> image;
    if (model)
        image = model->isSender ? model->image : model->thumbnailImage;
    // A received message without a thumbnail falls back to the full image, and then to the failure
    // picture.
    if (!image && model)
        image = model->image;
    if (!image)
        image = Image::imageNamed("imageDownloadFail.png");
    m_imageView->setImage(image);
    setNeedsLayout();
}

// Adds 21 across and 16 down for the insets: 400 x 300 gives 141 x 106, and 300 x 400 gives 111 x
// 136.
Size IMChatImageBubbleView::bubbleSize(Size size)
{
    double w = size.width;
    double h = size.height;
    if (w == 0 || h == 0)
        w = h = kMaxSide;
    if (w > h)
        return { 141, h * kMaxSide / w + 16 };
    return { w * kMaxSide / h + 21, 136 };
}

Size IMChatImageBubbleView::sizeThatFits(const Size&) const
{
    return bubbleSize(model() ? model()->size : Size {});
}

// Must agree with the height from bubbleSize, as rows are measured with it; a zero side gives 136
// in both.
double IMChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model)
{
    double w = model.size.width;
    double h = model.size.height;
    if (w > h && w != 0 && h != 0)
        return h * kMaxSide / w + 16;
    return 136;
}

void IMChatImageBubbleView::layoutSubviews()
{
    m_imageView->setFrame(contentRect());
}

void IMChatImageBubbleView::bubbleViewPressed(Point)
{
    routeWithModel(kRouterEventImageBubbleTapEventName);
}

}

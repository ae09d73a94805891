/*
 * Shows a map preview with the address in white over its lower part. The bubble's width follows
 * the measured address while its height is fixed, so layoutSubviews only has to fit the preview to
 * the content rectangle and place the label inside it.
 */
#include "chat/conversation/rows/IMChatLocationBubbleView.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace vorlo {

namespace {

// Shared by the label and the measurement in sizeThatFits, so that both use the same font.
Font addressFont()
{
    return Font::systemFont(10);
}

}

IMChatLocationBubbleView::IMChatLocationBubbleView(const Rect& frame)
    : IMChatBaseBubbleView(frame)
    , m_locationImageView(std::make_shared<ImageView>(Rect { 0, 0, 95, 95 }))
    , m_addressLabel(std::make_shared<Label>())
{
    auto preview = Image::imageNamed("chat_location_preview");
    m_locationImageView->setImage(preview ? preview->stretchableImage(10, 10) : nullptr);
    m_addressLabel->setFont(addressFont());
    m_addressLabel->setTextColor(Color::whiteColor());
    m_addressLabel->setNumberOfLines(0);
    m_addressLabel->setBackgroundColor(Color::clear());
    addSubview(m_locationImageView);
    // The label is a child of the preview, so its frame is in the preview's coordinates.
    m_locationImageView->addSubview(m_addressLabel);
}

void IMChatLocationBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(model);
    m_addressLabel->setText(model ? model->address : std::string {});
    setNeedsLayout();
}

Size IMChatLocationBubbleView::sizeThatFits(const Size&) const
{
    AttributedString address(model() ? model()->address : std::string {});
    Size text = TextMeasurer::measureAttributed(address, addressFont(), 130, 0, LineBreakMode::CharWrap);
    // The width is kept between 95 and 130 before the 21 for insets and tail, giving 116 to 151;
    // an address 60 wide gives 116. The height of 111 is 95 plus two insets of 8.
    return { std::max(std::min(text.width, 130.0), 95.0) + 21, 111 };
}

void IMChatLocationBubbleView::layoutSubviews()
{
    Rect content = contentRect();
    m_locationImageView->setFrame(content);
    // With a content height of 95 the label runs from 65 to 90, 5 above the lower edge.
    m_addressLabel->setFrame({ 5, content.height() - 30, content.width() - 10, 25 });
}

void IMChatLocationBubbleView::bubbleViewPressed(Point)
{
    routeWithModel(kRouterEventLocationBubbleTapEventName);
}

}

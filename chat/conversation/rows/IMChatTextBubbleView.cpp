/*
 * Shows a message's text and turns taps on its links into router events. setModel finds the links
 * once and keeps them in m_urlMatches, which both styles the label and is searched when a tap
 * arrives. Measuring uses the label's font and line breaking, so a change to one must be made to
 * the other.
 */
#include "chat/conversation/rows/IMChatTextBubbleView.h"

#include "chat/conversation/ChatRouterEvents.h"
#include "chat/conversation/ResponderRouter.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace vorlo {

namespace {

Font bubbleFont()
{
    return Font::systemFont(14);
}

}

IMChatTextBubbleView::IMChatTextBubbleView(const Rect& frame)
    : IMChatBaseBubbleView(frame)
    , m_textLabel(std::make_shared<AttributedLabel>())
{
    m_textLabel->setFont(bubbleFont());
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setLineBreakMode(LineBreakMode::CharWrap);
    m_textLabel->setBackgroundColor(Color::clear());
    // Leaves taps to the bubble, whose recogniser calls bubbleViewPressed.
    m_textLabel->setUserInteractionEnabled(false);
    m_textLabel->setLineSpacing(0);
    TextAttributes link;
    link.foregroundColor = Color::rgb(0, 0, 255);
    link.underline = true;
    m_textLabel->setLinkAttributes(link);
    addSubview(m_textLabel);
}

void IMChatTextBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(model);
    std::string content = model ? model->content : std::string {};
    // The text goes in before the links, because their ranges refer to it.
    m_textLabel->setText(content);
    m_urlMatches = LinkDetector::matches(content);
    for (const auto& match : m_urlMatches)
        m_textLabel->addLinkWithTextCheckingResult(TextCheckingResult::linkCheckingResult(match.range, match.url));
    setNeedsLayout();
}

Size IMChatTextBubbleView::textSize(const std::string& text)
{
    return TextMeasurer::measureAttributed(AttributedString(text), bubbleFont(), kMaxTextWidth, 0, LineBreakMode::CharWrap);
}

Size IMChatTextBubbleView::sizeThatFits(const Size&) const
{
    Size text = textSize(model() ? model()->content : std::string {});
    // The 24 covers two insets of 8, the tail's 5 and 3 points to spare, so contentRect comes out
    // 3 wider than the text.
    return { text.width + 24, std::max(text.height + 2 * kInset, 40.0) };
}

double IMChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model)
{
    // Leaves out the minimum of 40 used in sizeThatFits; IMChatViewCell::tableView applies a
    // minimum to the row.
    return textSize(model.content).height + 2 * kInset;
}

void IMChatTextBubbleView::layoutSubviews()
{
    m_textLabel->setFrame(contentRect());
}

void IMChatTextBubbleView::bubbleViewPressed(Point point)
{
    // The label's frame must be current before the point is converted and looked up in it.
    layoutIfNeeded();
    auto index = m_textLabel->characterIndexAtPoint(m_textLabel->convertPointFrom(point, this));
    // A tap outside the characters, or on characters outside every link, sends no event.
    if (!index)
        return;
    for (const auto& match : m_urlMatches) {
        if (match.range.contains(*index)) {
            routerEventFrom(*this, std::string(kRouterEventTextURLTapEventName), { { "message", model() }, { "url", match.url } });
            return;
        }
    }
}

}

// IMChatTextBubbleView: the bubble of a text message: the text in 14 points, wrapped by characters
// within 200 points, with its web addresses blue and underlined; a tap on an address sends the link
// event with its URL.
#pragma once

#include "chat/conversation/rows/IMChatBaseBubbleView.h"
#include "platform/foundation/LinkDetector.h"

#include <vector>

namespace vorlo {

class AttributedLabel;

class IMChatTextBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kMaxTextWidth = 200;

    explicit IMChatTextBubbleView(const Rect& frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    Size sizeThatFits(const Size& size) const override;
    void bubbleViewPressed(Point point) override;

    // The bubble height a row needs for the model.
    static double heightForBubbleWithObject(const MessageModel& model);
    // The text's size in the bubble's font within the measuring width.
    static Size textSize(const std::string& text);

    const std::shared_ptr<AttributedLabel>& textLabel() const { return m_textLabel; }
    const std::vector<LinkMatch>& urlMatches() const { return m_urlMatches; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<AttributedLabel> m_textLabel;
    std::vector<LinkMatch> m_urlMatches;
};

}

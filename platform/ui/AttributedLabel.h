// AttributedLabel: a label that draws attributed text with text insets, line spacing and a
// line-height multiple, and whose ranges can be links (text-checking results) drawn in a link
// style, in an active style while a finger is on them and in an inactive style while the label is
// disabled. A tapped link goes to the delegate. After the text is drawn, drawOtherForEndWithFrame
// gets the frame's lines and runs so that a subclass can draw over them.
//
//     auto label = std::make_shared<AttributedLabel>(Rect { 10, 10, 300, 40 });
//     label->setText("见 www.example.com");
//     label->addLinkWithTextCheckingResult(TextCheckingResult::linkCheckingResult({ 2, 15 }, "http://www.example.com"));
//     label->setDelegate(screen);
#pragma once

#include "platform/ui/AttributedLabelDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/text/TextFrame.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

namespace vorlo {

class AttributedLabel : public Label {
public:
    struct Link {
        TextCheckingResult result;
        TextAttributes attributes;
        TextAttributes activeAttributes;
        TextAttributes inactiveAttributes;
    };

    explicit AttributedLabel(const Rect& frame = {});

    // Both forms take the label's font and colour into runs that have none, and drop the links.
    void setText(const std::string& text);
    void setText(AttributedString text);

    const EdgeInsets& textInsets() const { return m_textInsets; }
    void setTextInsets(const EdgeInsets& insets) { m_textInsets = insets; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    double lineHeightMultiple() const { return m_lineHeightMultiple; }
    void setLineHeightMultiple(double multiple) { m_lineHeightMultiple = multiple; }
    double firstLineIndent() const { return m_firstLineIndent; }
    void setFirstLineIndent(double indent) { m_firstLineIndent = indent; }

    // Used by links added without attributes of their own.
    const TextAttributes& linkAttributes() const { return m_linkAttributes; }
    void setLinkAttributes(const TextAttributes& attributes) { m_linkAttributes = attributes; }
    const TextAttributes& activeLinkAttributes() const { return m_activeLinkAttributes; }
    void setActiveLinkAttributes(const TextAttributes& attributes) { m_activeLinkAttributes = attributes; }
    const TextAttributes& inactiveLinkAttributes() const { return m_inactiveLinkAttributes; }
    void setInactiveLinkAttributes(const TextAttributes& attributes) { m_inactiveLinkAttributes = attributes; }

    void addLinkWithTextCheckingResult(const TextCheckingResult& result);
    void addLinkWithTextCheckingResult(const TextCheckingResult& result, const TextAttributes& attributes);
    void addLinksWithTextCheckingResults(const std::vector<TextCheckingResult>& results, const TextAttributes& attributes);
    const std::vector<Link>& links() const { return m_links; }
    void removeAllLinks();

    std::shared_ptr<AttributedLabelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AttributedLabelDelegate> delegate) { m_delegate = std::move(delegate); }

    // The touch path: a finger down on a link makes it the active link (drawn in the active style);
    // lifted on the same link, the link is reported; lifted elsewhere or cancelled, nothing is.
    // Points are in the label's bounds coordinates.
    bool touchesBegan(Point point);
    void touchesEnded(Point point);
    void touchesCancelled();
    using View::touchesBegan;
    using View::touchesEnded;
    using View::touchesCancelled;
    // A whole tap; true when a link took it (otherwise the tap goes on to the views below).
    bool tap(Point point);
    // The link under the finger now, if any.
    const Link* activeLink() const;
    // The link whose text lies under `point` (bounds coordinates), if any.
    const Link* linkAtPoint(Point point) const;
    // The UTF-16 index of the laid-out character under `point` (bounds coordinates), if any.
    std::optional<std::size_t> characterIndexAtPoint(Point point) const;

    // The text as drawn: the links' styles applied.
    AttributedString displayedText() const;
    // The laid-out text inside `bounds` (insets applied, centred vertically), and where it lies.
    TextLayout layoutForBounds(const Rect& bounds) const;
    Rect textRectForBounds(const Rect& bounds, int numberOfLines) const override;
    Size sizeThatFits(const Size& size) const override;

    // Draws the text into `cr` (bounds coordinates) and then calls drawOtherForEndWithFrame.
    void drawText(cairo_t* cr) const;
    void drawRect(cairo_t* cr, const Rect& rect) const override;
    // Called after the text of `frame` has been drawn in `rect`; draws nothing by default.
    virtual void drawOtherForEndWithFrame(const TextFrame& frame, const Rect& rect, cairo_t* cr) const;

protected:
    // Reports a tapped link; the default tells the delegate.
    virtual void didSelectLinkWithTextCheckingResult(const TextCheckingResult& result);

private:
    TextLayout::Options layoutOptions(double width) const;
    AttributedString inheriting(AttributedString text) const;
    std::optional<std::size_t> linkIndexAtPoint(Point point) const;

    EdgeInsets m_textInsets;
    double m_lineSpacing { 0 };
    double m_lineHeightMultiple { 0 };
    double m_firstLineIndent { 0 };
    TextAttributes m_linkAttributes;
    TextAttributes m_activeLinkAttributes;
    TextAttributes m_inactiveLinkAttributes;
    std::vector<Link> m_links;
    std::optional<std::size_t> m_activeLink;
    std::weak_ptr<AttributedLabelDelegate> m_delegate;
};

}

// TextView: a scrolling multi-line text input. It asks its delegate before editing and before each
// change (range and text in UTF-16 units; the return key types "\n"), tells it of changes and
// selection moves, keeps the content size of its text and scrolls a range into view.
#pragma once

#include "platform/ui/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/View.h"
#include "platform/ui/text/AttributedString.h"

#include <memory>
#include <vector>

namespace vorlo {

class TextView;

struct TextViewDelegate {
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& /*text*/) { return true; }
    virtual void textViewDidChange(TextView&) { }
    virtual void textViewDidChangeSelection(TextView&) { }
};

class TextView : public View {
public:
    inline static const std::string TextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    inline static const std::string TextDidChangeNotification = "UITextViewTextDidChangeNotification";
    inline static const std::string TextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Attributed text: views standing in the text, each as one object-replacement character
    // (kAttachmentCharacter), laid out at the view's size on the text's baseline and shown as a
    // subview where it stands. `views` follow the replacement characters in order; a character
    // without a view measures as nothing. An edit that removes a character removes its view.
    inline static const std::string kAttachmentCharacter = "\xEF\xBF\xBC";
    struct Attachment {
        // UTF-16 index of the replacement character.
        std::size_t location { 0 };
        std::shared_ptr<View> view;
    };
    void setAttributedText(std::string text, std::vector<std::shared_ptr<View>> views);
    // The attachments in text order.
    std::vector<Attachment> attachments() const;
    const std::vector<std::shared_ptr<View>>& attachmentViews() const { return m_attachmentViews; }
    // The text with each attachment measured as its view, in the view's font.
    AttributedString attributedText() const;
    // The caret's rectangle at the end of the selection, in the view's content coordinates (the
    // content offset not applied): 2 points wide, one line high.
    Rect caretRect() const;

    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment) { m_textAlignment = alignment; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    std::shared_ptr<TextViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);
    const EdgeInsets& textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const EdgeInsets& insets);
    // The text's height plus the insets, at the view's width.
    const Size& contentSize() const { return m_contentSize; }
    const Point& contentOffset() const { return m_contentOffset; }
    void setContentOffset(Point offset) { m_contentOffset = offset; }
    // Scrolls so that the end of `range` is inside the visible part.
    void scrollRangeToVisible(TextRange range);

    bool isEditing() const { return isFirstResponder(); }
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replace(TextRange range, const std::string& text);
    // The return key types a line break (through the delegate like any text).
    bool tapReturnKey() { return insertText("\n"); }
    // A finger's tap: editing begins when the text view is editable.
    void tap();

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool isTextInput() const override { return true; }
    std::string debugText() const override { return m_text; }
    // The text, wrapped within the container inset (plus the line fragment's 5 points each side),
    // moved by the content offset.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void layoutSubviews() override { updateContentSize(); }

private:
    void updateContentSize();
    // Keeps one view slot per replacement character after `range` of the old text became `inserted`.
    void followEdit(const std::string& oldText, TextRange range, const std::string& inserted);
    void placeAttachments();
    // Where UTF-16 index `index` stands: x from the line's origin, the line's top and height.
    Rect caretAt(std::size_t index) const;
    void postNotification(const std::string& name);

    std::string m_text;
    Font m_font { Font::systemFont(12) };
    Color m_textColor { Color::black() };
    TextAlignment m_textAlignment { TextAlignment::Natural };
    bool m_editable { true };
    KeyboardType m_keyboardType { KeyboardType::Default };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    std::weak_ptr<TextViewDelegate> m_delegate;
    TextRange m_selection;
    EdgeInsets m_textContainerInset { 8, 0, 8, 0 };
    Size m_contentSize;
    Point m_contentOffset;
    std::vector<std::shared_ptr<View>> m_attachmentViews;
};

}

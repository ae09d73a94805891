// TextField: a one-line text input. It asks its delegate before editing begins or ends, before each
// change (range and replacement in UTF-16 units), before clearing and on the return key; it sends
// the editing events and the text-field notifications, and brings up the keyboard while editing.
// Tests type with insertText, deleteBackward, tapClearButton and tapReturnKey.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextEditing.h"

namespace vorlo {

class TextField;

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

struct TextFieldDelegate {
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
public:
    inline static const std::string TextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    inline static const std::string TextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    inline static const std::string TextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    explicit TextField(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    // Set by code: no delegate question and no change event, as the platform does.
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder) { m_placeholder = std::move(placeholder); }
    // The placeholder's colour: the platform's light grey unless set.
    const Color& placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const Color& color) { m_placeholderColor = color; }
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment) { m_textAlignment = alignment; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style) { m_borderStyle = style; }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode) { m_clearButtonMode = mode; }
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode) { m_leftViewMode = mode; }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);

    bool isEditing() const { return isFirstResponder(); }
    bool isClearButtonShown() const;
    bool isLeftViewShown() const;

    // Typing while editing. Each answers whether the text changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replace(TextRange range, const std::string& text);
    bool tapClearButton();
    bool tapReturnKey();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool isTextInput() const override { return true; }
    // The text as shown: secure entry shows one dot per character.
    std::string debugText() const override;
    // The border of its style, the text (dots for secure entry) or the grey placeholder, the clear
    // button while it shows.
    void drawRect(cairo_t* cr, const Rect& rect) const override;

protected:
    void handleTap(Point location) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void layoutSubviews() override;

private:
    bool modeShows(TextFieldViewMode mode) const;
    void postNotification(const std::string& name);

    std::string m_text;
    std::string m_placeholder;
    Color m_placeholderColor { Color::rgb(199, 199, 205) };
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    TextAlignment m_textAlignment { TextAlignment::Natural };
    bool m_secure { false };
    KeyboardType m_keyboardType { KeyboardType::Default };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    TextBorderStyle m_borderStyle { TextBorderStyle::None };
    TextFieldViewMode m_clearButtonMode { TextFieldViewMode::Never };
    std::shared_ptr<View> m_leftView;
    TextFieldViewMode m_leftViewMode { TextFieldViewMode::Never };
    std::weak_ptr<TextFieldDelegate> m_delegate;
    TextRange m_selection;
};

}

// InputTextView: the comment bar at the bottom of a screen: a top border line, the emotion button,
// the text view with its placeholder label over it, and the send button. The bar does nothing on
// its own: its owner wires the buttons, delegates the text view and drives the placeholder.
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vorlo {

class Button;
class Label;
class TextView;

class InputTextView : public View {
public:
    inline static const std::string emotionImageName = "btn-emotion";
    inline static const std::string sendTitle = "发送";

    // The bar with its views in place (a view takes subviews only once it is shared).
    static std::shared_ptr<InputTextView> create(const Rect& frame);

    struct Passkey {
        explicit Passkey() = default;
    };
    InputTextView(Passkey, const Rect& frame);

    const std::shared_ptr<View>& lineImage() const { return m_lineImage; }
    void setLineImage(std::shared_ptr<View> view) { m_lineImage = std::move(view); }
    const std::shared_ptr<Button>& emotionBtn() const { return m_emotionBtn; }
    void setEmotionBtn(std::shared_ptr<Button> button) { m_emotionBtn = std::move(button); }
    const std::shared_ptr<TextView>& textView() const { return m_textView; }
    void setTextView(std::shared_ptr<TextView> textView) { m_textView = std::move(textView); }
    const std::shared_ptr<Button>& sendBtn() const { return m_sendBtn; }
    void setSendBtn(std::shared_ptr<Button> button) { m_sendBtn = std::move(button); }
    const std::shared_ptr<Label>& placeHolderLabel() const { return m_placeHolderLabel; }
    void setPlaceHolderLabel(std::shared_ptr<Label> label) { m_placeHolderLabel = std::move(label); }

private:
    void addViews();

    std::shared_ptr<View> m_lineImage;
    std::shared_ptr<Button> m_emotionBtn;
    std::shared_ptr<TextView> m_textView;
    std::shared_ptr<Button> m_sendBtn;
    std::shared_ptr<Label> m_placeHolderLabel;
};

}

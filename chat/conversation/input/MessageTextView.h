// MessageTextView: the growing input field of the chat's tool bar: a text view with a placeholder,
// a return key that is enabled only while there is text, and the height that fits its text at its
// width (rounded up to whole points).
#pragma once

#include "platform/ui/TextView.h"

#include <string>

namespace vorlo {

class MessageTextView : public TextView {
public:
    explicit MessageTextView(const Rect& frame = {});

    const std::string& placeHolder() const { return m_placeHolder; }
    void setPlaceHolder(std::string text) { m_placeHolder = std::move(text); }
    bool enablesReturnKeyAutomatically() const { return m_enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool enables) { m_enablesReturnKeyAutomatically = enables; }
    // The keyboard's send key: off while the text is empty when it enables itself automatically.
    bool isReturnKeyEnabled() const { return !m_enablesReturnKeyAutomatically || !text().empty(); }

    // The height that shows the whole text at the current width.
    double fittingHeight() const;

    std::string debugText() const override { return text().empty() ? m_placeHolder : text(); }

private:
    std::string m_placeHolder;
    bool m_enablesReturnKeyAutomatically { false };
};

}

// CopyLabel: a label whose text the user copies: a tap makes it first responder and shows the edit
// menu over it with Copy as the only item.
#pragma once

#include "platform/ui/Label.h"

#include <string>

namespace vorlo {

class GestureRecognizer;

class CopyLabel : public Label {
public:
    inline static const std::string copyAction = "copy:";

    // The label with its tap recognizer attached (a view takes recognizers only once it is shared).
    static std::shared_ptr<CopyLabel> create(const Rect& frame = {});

    struct Passkey {
        explicit Passkey() = default;
    };
    CopyLabel(Passkey, const Rect& frame);

    bool canBecomeFirstResponder() const override { return true; }
    // Only copying is offered.
    bool canPerformAction(const std::string& action) const { return action == copyAction; }
    // Puts the whole text on the general pasteboard.
    void copy();

    // The tap's action: first responder, then the edit menu pointing at the label's frame.
    void handelTapGestureAction(GestureRecognizer& recognizer);
};

}

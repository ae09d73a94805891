/*
 * Lets a tap on a label open an edit menu whose Copy item puts the label's text on the pasteboard.
 */
#include "widgets/text/CopyLabel.h"

#include "platform/ui/EditMenu.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace vorlo {

CopyLabel::CopyLabel(Passkey, const Rect& frame)
    : Label(frame)
{
    // The tap recognizer that create attaches needs touches to reach the label.
    setUserInteractionEnabled(true);
}

std::shared_ptr<CopyLabel> CopyLabel::create(const Rect& frame)
{
    auto label = std::make_shared<CopyLabel>(Passkey {}, frame);
    // The recognizer reaches the label through the view it is attached to, so it holds no label.
    label->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer& recognizer) {
        if (auto tapped = std::dynamic_pointer_cast<CopyLabel>(recognizer.view()))
            tapped->handelTapGestureAction(recognizer);
    }));
    return label;
}

void CopyLabel::handelTapGestureAction(GestureRecognizer&)
{
    becomeFirstResponder();
    std::vector<EditMenu::Item> items;
    if (canPerformAction(copyAction)) {
        // The menu item holds the label weakly, so choosing Copy after the label has gone does
        // nothing. The text is read when Copy is chosen, not at the tap.
        std::weak_ptr<View> weak = weak_from_this();
        items.push_back(EditMenu::copyItem([weak] {
            if (auto label = std::dynamic_pointer_cast<CopyLabel>(weak.lock()))
                label->copy();
        }));
    }
    // frame() is in the superview's coordinates and bounds() in the label's own, so each rectangle
    // goes with the view it is measured in.
    auto super = superview();
    if (super)
        EditMenu::shared().show(super, frame(), std::move(items));
    else
        EditMenu::shared().show(shared_from_this(), bounds(), std::move(items));
}

void CopyLabel::copy()
{
    Pasteboard::general().setString(text());
}

}

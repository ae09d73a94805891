// UICheckBox: a button of the layout files that toggles between the images "choose_01.png" (off)
// and "choose_02.png" (on) at each tap and reports every toggle, with its tag, to its delegate.
//
//     auto box = UICheckBox::initWithCoder({ 4, 4, 25, 25 });   // as a layout file makes it
//     box->setDelegrate(screen);                               // checkedChange(true, box->tag()) on tap
#pragma once

#include "platform/ui/Button.h"

#include <memory>

namespace vorlo {

struct UICheckBoxDelegate {
    virtual ~UICheckBoxDelegate() = default;
    virtual void checkedChange(bool checked, int tag) = 0;
};

class UICheckBox : public Button {
public:
    explicit UICheckBox(const Rect& frame = {});

    // The layout files' creation path: the box becomes the target of its own taps.
    static std::shared_ptr<UICheckBox> initWithCoder(const Rect& frame);

    bool check() const { return m_check; }
    // Stores the state and shows its image.
    void setCheck(bool check);
    std::shared_ptr<UICheckBoxDelegate> delegrate() const { return m_delegrate.lock(); }
    void setDelegrate(std::weak_ptr<UICheckBoxDelegate> delegate) { m_delegrate = std::move(delegate); }

    // The box's own tap: the other state, then the delegate hears it.
    void boxClick();

private:
    bool m_check { false };
    std::weak_ptr<UICheckBoxDelegate> m_delegrate;
};

}

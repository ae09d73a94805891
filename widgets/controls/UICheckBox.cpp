#include "widgets/controls/UICheckBox.h"

#include "platform/media/Image.h"

namespace vorlo {

UICheckBox::UICheckBox(const Rect& frame)
    : Button(ButtonType::Custom, frame)
{
}

std::shared_ptr<UICheckBox> UICheckBox::initWithCoder(const Rect& frame)
{
    auto box = std::make_shared<UICheckBox>(frame);
    // The box is its own target, so the action lives exactly as long as the box.
    box->addTarget(box.get(), &UICheckBox::boxClick, ControlEvent::TouchUpInside);
    return box;
}

void UICheckBox::setCheck(bool check)
{
    m_check = check;
    setBackgroundImage(Image::imageNamed(check ? "choose_02.png" : "choose_01.png"), ControlState::Normal);
}

void UICheckBox::boxClick()
{
    setCheck(!m_check);
    if (auto delegate = m_delegrate.lock())
        delegate->checkedChange(m_check, tag());
}

}

/*
 * Builds two deletion bars out of labels, buttons and thin lines, laid out from the screen's width
 * instead of the frame passed in. A tap runs from the button's target through a weak pointer to
 * the bar's click method, which passes it on to the delegate if that still exists. The two bars
 * have separate delegate interfaces with different method names, so one screen can serve both and
 * tell the first delete tap from the confirmed one.
 */
#include "albums/PhotoDelPop.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorlo {

namespace {

std::shared_ptr<View> line(const Rect& frame)
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(PhotoDelPop::separatorGrey);
    return view;
}

template<class Bar>
std::shared_ptr<Button> barButton(const std::shared_ptr<Bar>& bar, const Rect& frame, const char* title, const Color& color, void (Bar::*action)())
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(color, ControlState::Normal);
    std::weak_ptr<Bar> weak = bar;
    // The bar owns the button and the button owns this closure, so a strong pointer here would
    // form a cycle and neither would be freed.
    button->addTarget([weak, action](Control&) {
        if (auto self = weak.lock())
            ((*self).*action)();
    }, ControlEvent::TouchUpInside, bar.get());
    return button;
}

}

std::shared_ptr<PhotoDelPop> PhotoDelPop::initWithCoder(const Rect& frame)
{
    auto bar = std::make_shared<PhotoDelPop>(frame);
    const double width = Screen::main().size().width;
    bar->setBackgroundColor(Color::whiteColor());
    bar->addSubview(line({ 0, 0, width, 1 }));
    bar->m_delButton = barButton(bar, { width - 130, 10, 120, 35 }, "删除", Color::whiteColor(), &PhotoDelPop::delClick);
    bar->m_delButton->setBackgroundColor(deleteRed);
    bar->m_delButton->titleLabel()->setFont(Font::systemFont(16));
    bar->m_delButton->layer()->setCornerRadius(17);
    bar->m_delButton->setClipsToBounds(true);
    bar->addSubview(bar->m_delButton);
    // The counter ends 10 short of the delete button: on a 320 wide screen the button starts at
    // 190, so the label is 160 wide and runs from 20 to 180.
    const double x = bar->m_delButton->frame().x();
    bar->m_title = std::make_shared<Label>(Rect { 20, 10, x - 30, 35 });
    bar->m_title->setFont(Font::systemFont(15));
    bar->addSubview(bar->m_title);
    return bar;
}

void PhotoDelPop::cancelClick()
{
    if (auto delegate = delegrate())
        delegate->cancelClick();
}

void PhotoDelPop::delClick()
{
    // The locked pointer keeps the delegate alive through the call; with none set, or one already
    // gone, the tap does nothing.
    if (auto delegate = delegrate())
        delegate->delClick();
}

std::shared_ptr<PhotoDelConfirmPop> PhotoDelConfirmPop::initWithCoder(const Rect& frame)
{
    auto bar = std::make_shared<PhotoDelConfirmPop>(frame);
    const double width = Screen::main().size().width;
    bar->setBackgroundColor(Color::whiteColor());
    bar->addSubview(line({ 0, 0, width, 1 }));
    bar->m_title = std::make_shared<Label>(Rect { 0, 1, width, 100 });
    bar->m_title->setTextAlignment(TextAlignment::Center);
    bar->m_title->setTextColor(Color::black());
    bar->addSubview(bar->m_title);
    bar->m_delButton = barButton(bar, { 0, 100, width / 2, 40 }, "删除", Color::black(), &PhotoDelConfirmPop::delClick);
    bar->addSubview(bar->m_delButton);
    bar->m_divider = line({ width / 2, 110, 1, 20 });
    bar->addSubview(bar->m_divider);
    bar->m_cancelButton = barButton(bar, { width / 2 + 1, 100, width / 2, 40 }, "取消", Color::black(), &PhotoDelConfirmPop::cancelClick);
    bar->addSubview(bar->m_cancelButton);
    return bar;
}

void PhotoDelConfirmPop::cancelClick()
{
    if (auto delegate = delegrate())
        delegate->cancelConfirmClick();
}

void PhotoDelConfirmPop::delClick()
{
    if (auto delegate = delegrate())
        delegate->delConfirmClick();
}

}

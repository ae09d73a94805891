/*
 * Builds a sheet that fills the main screen: a clear button on top, a grey strip at the bottom,
 * and over the strip a save and a cancel button. Taps pass through the public click methods to a
 * weakly held delegate; the sheet does not take itself off the screen, so that is left to the
 * delegate.
 */
#include "albums/browser/SavePhotoPop.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

std::shared_ptr<Button> sheetButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundImage(Image::imageWithColor(Color::whiteColor()), ControlState::Normal);
    button->setBackgroundImage(Image::imageWithColor(UITool::mainGrayColor()), ControlState::Highlighted);
    button->setTitle(title, ControlState::Normal);
    button->setTitleColor(Color::black(), ControlState::Normal);
    return button;
}

}

SavePhotoPop::SavePhotoPop(const Rect&)
    : View(Screen::main().bounds())
{
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    m_upper = std::make_shared<Button>(ButtonType::Custom, Rect { 0, 0, W, H - stripHeight });
    m_upper->setBackgroundColor(Color::clear());
    m_upper->addTarget([this](Control&) { cancelClick(); }, ControlEvent::TouchUpInside, this);
    addSubview(m_upper);
    auto strip = std::make_shared<View>(Rect { 0, H - stripHeight, W, stripHeight });
    strip->setBackgroundColor(Color::rgb(210, 209, 209));
    addSubview(strip);
    // The strip's 105 points are two 50-point buttons and a 5-point grey gap. On a screen 667 high
    // the save button spans 562 to 612 and the cancel button 617 to 667.
    m_save = sheetButton({ 0, H - stripHeight, W, 50 }, "保存至手机相册");
    m_save->addTarget([this](Control&) { saveClick(); }, ControlEvent::TouchUpInside, this);
    addSubview(m_save);
    m_cancel = sheetButton({ 0, H - 50, W, 50 }, "取消");
    m_cancel->addTarget([this](Control&) { cancelClick(); }, ControlEvent::TouchUpInside, this);
    addSubview(m_cancel);
}

void SavePhotoPop::cancelClick()
{
    if (auto delegate = m_delegate.lock())
        delegate->cancelClick();
}

void SavePhotoPop::saveClick()
{
    if (auto delegate = m_delegate.lock())
        delegate->saveClick();
}

}

/*
 * Lays out the photo and camera buttons of the more panel and forwards their taps to the delegate.
 * One helper builds both buttons, each bound to a delegate method by member pointer.
 */
#include "chat/conversation/input/ChatBarMoreView.h"

#include "platform/media/Image.h"
#include "platform/ui/Button.h"

namespace vorlo {

namespace {
constexpr double kSlot = 60;
constexpr double kSlots = 4;
}

ChatBarMoreView::ChatBarMoreView(const Rect& frame, int type)
    : View(frame)
{
    setBackgroundColor(Color::clear());
    // Four slots leave five equal gaps: a width of 320 gives (320 - 240) / 5 = 16, so the buttons
    // start at x = 16 and x = 92.
    double gap = (frame.width() - kSlots * kSlot) / (kSlots + 1);
    using Action = void (ChatBarMoreViewDelegate::*)(ChatBarMoreView&);
    auto slotButton = [this](double x, const char* image, const char* selected, Action action) {
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect { x, 10, kSlot, kSlot });
        button->setImage(Image::imageNamed(image), ControlState::Normal);
        button->setImage(Image::imageNamed(selected), ControlState::Highlighted);
        button->addTarget([this, action](Control&) {
            // The delegate is looked up at each tap, so it may be set after construction, and a
            // tap without one does nothing.
            if (auto d = delegate())
                ((*d).*action)(*this);
        }, ControlEvent::TouchUpInside, this);
        addSubview(button);
        return button;
    };
    m_photoButton = slotButton(gap, "chatBar_colorMore_photo", "chatBar_colorMore_photoSelected",
        &ChatBarMoreViewDelegate::moreViewPhotoAction);
    m_takePicButton = slotButton(2 * gap + kSlot, "chatBar_colorMore_camera", "chatBar_colorMore_cameraSelected",
        &ChatBarMoreViewDelegate::moreViewTakePicAction);
    double height = type == ChatOneToOne ? 150 : type == ChatGroup ? 80 : frame.height();
    setFrame({ frame.x(), frame.y(), frame.width(), height });
}

}

#include "chat/ChatBarMoreView.h"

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
    double gap = (frame.width() - kSlots * kSlot) / (kSlots + 1);
    m_photoButton = std::make_shared<Button>(ButtonType::Custom, Rect { gap, 10, kSlot, kSlot });
    m_photoButton->setImage(Image::imageNamed("chatBar_colorMore_photo"), ControlState::Normal);
    m_photoButton->setImage(Image::imageNamed("chatBar_colorMore_photoSelected"), ControlState::Highlighted);
    m_photoButton->addTarget([this](Control&) {
        if (auto d = delegate())
            d->moreViewPhotoAction(*this);
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_photoButton);
    m_takePicButton = std::make_shared<Button>(ButtonType::Custom, Rect { 2 * gap + kSlot, 10, kSlot, kSlot });
    m_takePicButton->setImage(Image::imageNamed("chatBar_colorMore_camera"), ControlState::Normal);
    m_takePicButton->setImage(Image::imageNamed("chatBar_colorMore_cameraSelected"), ControlState::Highlighted);
    m_takePicButton->addTarget([this](Control&) {
        if (auto d = delegate())
            d->moreViewTakePicAction(*this);
    }, ControlEvent::TouchUpInside, this);
    addSubview(m_takePicButton);
    double height = type == ChatOneToOne ? 150 : type == ChatGroup ? 80 : frame.height();
    setFrame({ frame.x(), frame.y(), frame.width(), height });
}

}

/*
 * Shows a level picture and a hint over a dimmed backdrop, driven by the touch handlers that the
 * input bar calls. Touch down starts a repeating timer whose ticks read the recorder level and
 * pick a picture; either touch up stops it. Dragging changes only the hint. The view neither
 * starts a recording nor adds or removes itself.
 */
#include "chat/conversation/input/ChatRecordView.h"

#include "chat/ChatStrings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Image.h"
#include "platform/sdk/im/ImClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorlo {

ChatRecordView::ChatRecordView(const Rect& frame)
    : View(frame)
    , m_recordAnimationView(std::make_shared<ImageView>(Rect { 10, 0, frame.width() - 20, frame.height() - 10 }))
    , m_textLabel(std::make_shared<Label>(Rect { 5, frame.height() - 30, frame.width() - 10, 25 }))
{
    // The backdrop is a view of its own because alpha also fades subviews; set on this view, it
    // would dim the picture and the hint as well.
    auto backdrop = std::make_shared<View>(bounds());
    backdrop->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    backdrop->setBackgroundColor(Color::rgb(128, 128, 128));
    backdrop->layer()->setCornerRadius(5);
    backdrop->setAlpha(0.6);
    addSubview(backdrop);
    m_recordAnimationView->setImage(Image::imageNamed("VoiceSearchFeedback001"));
    addSubview(m_recordAnimationView);
    m_textLabel->setTextAlignment(TextAlignment::Center);
    m_textLabel->setBackgroundColor(Color::clear());
    m_textLabel->setText(chatString("message.toolBar.record.upCancel"));
    m_textLabel->setFont(Font::systemFont(13));
    m_textLabel->setTextColor(Color::whiteColor());
    m_textLabel->layer()->setCornerRadius(5);
    m_textLabel->setClipsToBounds(true);
    addSubview(m_textLabel);
}

ChatRecordView::~ChatRecordView()
{
    stopTimer();
}

std::string ChatRecordView::levelImageName(double level)
{
    // 20 stands when no step matches, as for 0.95. A level of 0.07 fails step 1 (0.05), matches
    // step 2 (0.10) and gives 003.
    int number = 20;
    if (level <= 0) {
        number = 1;
    } else {
        for (int step = 1; step <= 18; ++step) {
            if (level <= step / 20.0) {
                number = step + 1;
                break;
            }
        }
    }
    return vorlo::format("VoiceSearchFeedback%03d", number);
}

void ChatRecordView::showUpCancel()
{
    m_textLabel->setText(chatString("message.toolBar.record.upCancel"));
    m_textLabel->setBackgroundColor(Color::clear());
}

void ChatRecordView::recordButtonTouchDown()
{
    showUpCancel();
    // Ends any earlier timer, so a second touch down without a touch up cannot leave two running.
    stopTimer();
    // The timer holds no ownership of the view, and a tick that finds it gone ends the timer. The
    // view must be owned by a shared_ptr, or the first tick stops the polling.
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = Timer::scheduled(seconds(kTickSeconds), true, [weak](Timer& timer) {
        auto self = std::static_pointer_cast<ChatRecordView>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->setVoiceImage();
    });
}

void ChatRecordView::setVoiceImage()
{
    m_recordAnimationView->setImage(Image::imageNamed(levelImageName(ImClient::shared()->recorderInputLevel())));
}

void ChatRecordView::recordButtonTouchUpInside()
{
    stopTimer();
}

void ChatRecordView::recordButtonTouchUpOutside()
{
    stopTimer();
}

void ChatRecordView::recordButtonDragInside()
{
    showUpCancel();
}

void ChatRecordView::recordButtonDragOutside()
{
    // Changes the hint alone; the level keeps updating because the finger may still slide back.
    m_textLabel->setText(chatString("message.toolBar.record.loosenCancel"));
    m_textLabel->setBackgroundColor(Color::rgb(161, 18, 18));
}

bool ChatRecordView::isTimerRunning() const
{
    return m_timer && m_timer->isValid();
}

void ChatRecordView::stopTimer()
{
    // Can be called repeatedly or before any start, as the destructor and recordButtonTouchDown
    // rely on.
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

}

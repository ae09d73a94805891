// ChatRecordView: the overlay shown while the user holds the talk button: the microphone level
// (polled from the messaging client every 0.05 s) and the hint to slide up to cancel, red when
// releasing would cancel.
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vorlo {

class ImageView;
class Label;
class Timer;

class ChatRecordView : public View {
public:
    static constexpr double kTickSeconds = 0.05;

    explicit ChatRecordView(const Rect& frame = {});
    ~ChatRecordView() override;

    // The level picture's name for a level: "VoiceSearchFeedback001" at 0 or less, then 002 to 019
    // for each 0.05 up to 0.90, and 020 above.
    static std::string levelImageName(double level);

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragInside();
    void recordButtonDragOutside();

    const std::shared_ptr<ImageView>& recordAnimationView() const { return m_recordAnimationView; }
    const std::shared_ptr<Label>& textLabel() const { return m_textLabel; }
    bool isTimerRunning() const;

private:
    void showUpCancel();
    void setVoiceImage();
    void stopTimer();

    std::shared_ptr<ImageView> m_recordAnimationView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Timer> m_timer;
};

}

// ProgressBar: the capture screen's segment bar: one green piece per recorded segment, 1 point apart,
// and a cursor at the end of the last piece that blinks while nothing records.
//
//     auto bar = ProgressBar::getInstance();
//     bar->addProgressView();              // a segment starts
//     bar->setLastProgressToWidth(42);     // it grows
//     bar->startShining();                 // it ended
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vorlo {

class ImageView;
class Timer;

class ProgressBar : public View {
public:
    static constexpr double kBarHeight = 10;
    static constexpr double kCursorWidth = 12;
    static constexpr double kCursorHeight = 14;

    explicit ProgressBar(const Rect& frame);
    ~ProgressBar() override;
    // A bar as wide as the screen, 10 points high, at the origin.
    static std::shared_ptr<ProgressBar> getInstance();

    void addProgressView();
    void setLastProgressToWidth(double width);
    void startShining();
    void stopShining();

    const std::vector<std::shared_ptr<View>>& progressViewArray() const { return m_progressViewArray; }
    const std::shared_ptr<View>& barView() const { return m_barView; }
    const std::shared_ptr<ImageView>& progressIndicator() const { return m_progressIndicator; }
    bool isShining() const { return m_shiningTimer != nullptr; }

private:
    void initalize();
    void placeCursor();

    std::vector<std::shared_ptr<View>> m_progressViewArray;
    std::shared_ptr<View> m_barView;
    std::shared_ptr<ImageView> m_progressIndicator;
    std::shared_ptr<Timer> m_shiningTimer;
};

}

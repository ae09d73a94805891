/*
 * Draws the recorded segments as green pieces laid left to right on a dark strip, with a cursor
 * image over it. A piece is opened first and then widened through setLastProgressToWidth, which
 * works on the last piece in the array and moves the cursor to its right edge. Blinking is driven
 * by a repeating timer, and isShining reports whether that timer is held.
 */
#include "video/capture/ProgressBar.h"

#include "platform/foundation/Timer.h"
#include "platform/media/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace vorlo {

ProgressBar::ProgressBar(const Rect& frame)
    : View(frame)
{
    initalize();
}

ProgressBar::~ProgressBar()
{
    stopShining();
}

std::shared_ptr<ProgressBar> ProgressBar::getInstance()
{
    return std::make_shared<ProgressBar>(Rect { 0, 0, Screen::main().bounds().width(), kBarHeight });
}

void ProgressBar::initalize()
{
    setBackgroundColor(Color::rgb(11, 11, 11));
    m_barView = std::make_shared<View>(Rect { 0, 0, frame().width(), kBarHeight });
    m_barView->setBackgroundColor(Color::rgb(38, 38, 38));
    addSubview(m_barView);
    m_progressIndicator = std::make_shared<ImageView>(Rect { 0, 0, kCursorWidth, kCursorHeight });
    m_progressIndicator->setImage(Image::imageNamed("record_progressbar_front.png"));
    m_progressIndicator->setBackgroundColor(Color::clear());
    m_progressIndicator->setCenter({ 0, frame().height() / 2 });
    addSubview(m_progressIndicator);
}

// The new piece begins at the old right edge of the last one, which then gives up 1 point as the
// gap: a piece at 0 with width 42 shrinks to 41 and the new one starts at 42. The cursor stays put
// until the next width is set.
void ProgressBar::addProgressView()
{
    double x = 0;
    if (!m_progressViewArray.empty()) {
        const auto& last = m_progressViewArray.back();
        Rect frame = last->frame();
        x = frame.maxX();
        frame.size.width = std::max(0.0, frame.width() - 1);
        last->setFrame(frame);
    }
    auto piece = std::make_shared<View>(Rect { x, 0, 1, kBarHeight });
    piece->setBackgroundColor(Color::rgb(3, 215, 174));
    m_barView->addSubview(piece);
    m_progressViewArray.push_back(std::move(piece));
}

void ProgressBar::setLastProgressToWidth(double width)
{
    if (!m_progressViewArray.empty()) {
        const auto& last = m_progressViewArray.back();
        Rect frame = last->frame();
        frame.size.width = width;
        last->setFrame(frame);
    }
    placeCursor();
}

void ProgressBar::placeCursor()
{
    const double y = frame().height() / 2;
    if (m_progressViewArray.empty()) {
        m_progressIndicator->setCenter({ 0, y });
        return;
    }
    const Rect last = m_progressViewArray.back()->frame();
    // The centre stops 4 points short of the right end: on a bar 375 wide it goes no further than
    // 371.
    m_progressIndicator->setCenter({ std::min(last.x() + last.width(), frame().width() - kCursorWidth / 2 + 2), y });
}

void ProgressBar::startShining()
{
    // Ends a running timer first, so a second call does not leave two of them blinking the cursor.
    stopShining();
    std::weak_ptr<ImageView> cursor = m_progressIndicator;
    m_shiningTimer = Timer::scheduled(seconds(1.0), true, [cursor](Timer&) {
        View::animate(0.5, [cursor] {
            if (auto view = cursor.lock())
                view->setAlpha(0);
        }, [cursor](bool) {
            View::animate(0.5, [cursor] {
                if (auto view = cursor.lock())
                    view->setAlpha(1);
            });
        });
    });
}

void ProgressBar::stopShining()
{
    if (m_shiningTimer)
        m_shiningTimer->invalidate();
    m_shiningTimer = nullptr;
    // Stopping can fall in the middle of a fade, so full opacity is restored here.
    m_progressIndicator->setAlpha(1);
}

}

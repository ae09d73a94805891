// AttendanceCountingHost: the base of the attendance screens that host several views loading at
// once: the navigation-bar spinner runs while any of their requests runs (`progressCount`).
#pragma once

#include "classlife/attendance/RightProgressDelegate.h"

#include "widgets/screens/BaseViewController.h"

namespace vorlo {

class AttendanceCountingHost : public BaseViewController, public RightProgressDelegate {
public:
    int progressCount() const { return m_progressCount; }

    // RightProgressDelegate
    void startAnim() override;
    void stopAnim() override;

protected:
    // Ends the count and the spinner (the screen disappears).
    void resetProgress();
    std::shared_ptr<RightProgressDelegate> asHost();

private:
    int m_progressCount { 0 };
};

}

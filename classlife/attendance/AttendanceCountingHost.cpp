/*
 * Counts overlapping loads so that one spinner runs from the first start to the last stop.
 */
#include "classlife/attendance/AttendanceCountingHost.h"

#include "platform/ui/ActivityIndicatorView.h"

namespace vorlo {

void AttendanceCountingHost::startAnim()
{
    if (rightProgress() && !rightProgress()->isAnimating())
        rightProgress()->startAnimating();
    ++m_progressCount;
}

void AttendanceCountingHost::stopAnim()
{
    // A stop arriving after a reset leaves the count at zero; a negative count would throw off the
    // next start.
    if (m_progressCount > 0)
        --m_progressCount;
    if (m_progressCount == 0 && rightProgress() && rightProgress()->isAnimating())
        rightProgress()->stopAnimating();
}

void AttendanceCountingHost::resetProgress()
{
    // With the count already zero, stopAnim goes straight to halting the spinner.
    m_progressCount = 0;
    stopAnim();
}

std::shared_ptr<RightProgressDelegate> AttendanceCountingHost::asHost()
{
    return std::static_pointer_cast<RightProgressDelegate>(std::static_pointer_cast<AttendanceCountingHost>(shared_from_this()));
}

}

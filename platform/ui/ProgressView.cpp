#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>

namespace vorlo {

ProgressView::ProgressView(ProgressViewStyle style)
    : m_style(style)
{
}

void ProgressView::setProgress(double progress, bool)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
}

std::string ProgressView::debugText() const
{
    return std::to_string(static_cast<int>(std::lround(m_progress * 100))) + "%";
}

}

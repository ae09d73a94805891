/*
 * Turns a touch's location into another view's coordinates and measures how fast a finger leaves
 * the glass. A press calls start, each movement calls add, and the release asks velocity, which
 * reads the trail without changing it.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace vorlo {

namespace {

// The positions a release velocity is measured over.
constexpr Duration kVelocityWindow = milliseconds(100);

}

Point Touch::locationIn(const View* in) const
{
    auto own = view.lock();
    if (!in || !own)
        return locationInView;
    return in->convertPointFrom(locationInView, own.get());
}

void TouchVelocity::start(Point point, Duration at)
{
    m_samples.clear();
    m_samples.emplace_back(at, point);
}

void TouchVelocity::add(Point point, Duration at)
{
    m_samples.emplace_back(at, point);
    // One position from before the window stays, as where the finger's last movement starts.
    while (m_samples.size() > 2 && at - m_samples[1].first >= kVelocityWindow)
        m_samples.pop_front();
}

Point TouchVelocity::velocity(Duration now) const
{
    if (m_samples.empty())
        return {};
    auto anchor = m_samples.begin();
    // The anchor is the newest sample at least 100 ms old, or else the oldest: with samples at 0,
    // 50 and 120 ms, asking at 160 picks 50.
    for (auto it = m_samples.begin(); it != m_samples.end() && now - it->first >= kVelocityWindow; ++it)
        anchor = it;
    if (now <= anchor->first)
        return {};
    Point last = m_samples.back().second;
    double elapsed = toSeconds(now - anchor->first);
    return { (last.x - anchor->second.x) / elapsed, (last.y - anchor->second.y) / elapsed };
}

}

/*
 * Appends NAL units to a caller-owned buffer and records their positions as offsets, which stay
 * valid when the buffer grows. A span from unit() does not, so it should be taken after the last
 * append.
 */
#include "platform/sdk/camerakit/media/NalUnitCollector.h"

namespace vorlo {

namespace {
constexpr std::uint8_t kStartCode[] = { 0, 0, 0, 1 };
}

void NalUnitCollector::beginUnit()
{
    m_out.insert(m_out.end(), std::begin(kStartCode), std::end(kStartCode));
    // The size stays 0 until the caller has written the unit's bytes.
    m_units.push_back({ m_out.size(), 0 });
}

void NalUnitCollector::addUnit(std::span<const std::uint8_t> nal)
{
    beginUnit();
    m_out.insert(m_out.end(), nal.begin(), nal.end());
    m_units.back().size = nal.size();
}

bool NalUnitCollector::addFragment(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data, bool start, bool end)
{
    // Equal values are the two bad cases: a start while a unit is open, or a continuation with
    // none open.
    if (start == m_inFragment)
        return false;
    if (start) {
        beginUnit();
        m_out.insert(m_out.end(), header.begin(), header.end());
        m_inFragment = true;
    }
    m_out.insert(m_out.end(), data.begin(), data.end());
    m_units.back().size = m_out.size() - m_units.back().offset;
    if (end)
        m_inFragment = false;
    return true;
}

std::span<const std::uint8_t> NalUnitCollector::unit(std::size_t index) const
{
    const Unit& u = m_units.at(index);
    return std::span<const std::uint8_t>(m_out).subspan(u.offset, u.size);
}

}

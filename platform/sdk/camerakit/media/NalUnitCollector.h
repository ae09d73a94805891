// NalUnitCollector: writes NAL units behind 4-byte start codes into an access unit, rebuilding
// fragmented units (H.264 FU-A, H.265 FU) and remembering where each unit lies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vorlo {

class NalUnitCollector {
public:
    struct Unit {
        std::size_t offset { 0 }; // of the unit's header, after its start code
        std::size_t size { 0 };
    };

    explicit NalUnitCollector(std::vector<std::uint8_t>& out) : m_out(out) { }

    void addUnit(std::span<const std::uint8_t> nal);
    // A fragment: `header` (the rebuilt NAL header) is written when `start` is set. False when the
    // fragments do not follow one another (a start inside a unit, or a piece without its start).
    bool addFragment(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data, bool start, bool end);
    bool inFragment() const { return m_inFragment; }

    const std::vector<Unit>& units() const { return m_units; }
    std::span<const std::uint8_t> unit(std::size_t index) const;

private:
    void beginUnit();

    std::vector<std::uint8_t>& m_out;
    std::vector<Unit> m_units;
    bool m_inFragment { false };
};

}

// LargestAllocation: the largest single block of heap memory asked for while one is alive, by any
// code of the process (libraries included when the build runs under AddressSanitizer, whose
// allocator reports every block; otherwise the blocks of operator new only).
//
//     LargestAllocation watch;
//     ASSERT_TRUE(watch.counting());
//     decode(bytes);
//     EXPECT_LT(watch.bytes(), 8u << 20);
#pragma once

#include <cstddef>

namespace vorlo::test {

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // False when the allocator's report could not be hooked.
    bool counting() const { return m_counting; }
    std::size_t bytes() const;

private:
    bool m_counting { false };
};

}

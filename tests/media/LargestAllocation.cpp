/*
 * Keeps the largest block size seen while watching is on, in two atomics shared by the whole
 * process. Sizes reach note() from the sanitizer's malloc hook or, without it, from the replaced
 * operator new below. As the state is shared, a second watcher would reset the first.
 */
#include "tests/media/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORLO_TEST_ASAN 1
#endif

#ifdef VORLO_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace vorlo::test {

namespace {

std::atomic<bool> watching { false };
std::atomic<std::size_t> largest { 0 };

// Runs inside the allocator, so it must not allocate itself.
void note(std::size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so a larger size from another thread is never overwritten.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
}

#ifdef VORLO_TEST_ASAN
void onMalloc(const volatile void*, std::size_t size) { note(size); }
void onFree(const volatile void*) { }

bool installHooks()
{
    // The static installs the hooks once per process, however many watchers are made.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}
#else
bool installHooks() { return true; }
#endif

}

LargestAllocation::LargestAllocation()
    : m_counting(installHooks())
{
    // Cleared before watching starts, so an earlier maximum does not count.
    largest = 0;
    watching = true;
}

LargestAllocation::~LargestAllocation() { watching = false; }

std::size_t LargestAllocation::bytes() const { return largest.load(); }

}

#ifndef VORLO_TEST_ASAN
// Without the sanitizer's allocator the blocks of operator new are counted here.
void* operator new(std::size_t size)
{
    vorlo::test::note(size);
    // operator new must return a non-null block even for size 0, while malloc(0) may return null.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

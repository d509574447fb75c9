#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/HeapReserve.h"

namespace {

// Touches every page of `bytes` of fresh small allocations, as a load's objects do, and frees them.
long pagesFaultedByLoad(std::size_t bytes)
{
    std::vector<std::unique_ptr<char[]>> objects;
    const long before = heapreserve::pagesFaulted();
    for (std::size_t made = 0; made < bytes; made += 600)
    {
        objects.emplace_back(new char[600]);
        objects.back()[0] = 1;
        objects.back()[599] = 1;
    }
    const long faulted = heapreserve::pagesFaulted() - before;
    return faulted;
}

// The reserve is the process's (one per run): once it is ready, a load of 64 MB of small objects touches
// pages that are already there, and so does a big buffer freed and made again.
TEST(HeapReserveTest, ALoadAfterTheReserveFindsItsPagesReady)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps a heap of its own, which the reserve does not reach";
#endif
    heapreserve::start(std::size_t(96) << 20);
    heapreserve::wait();
    EXPECT_GE(heapreserve::readyBytes(), std::size_t(96) << 20);
    heapreserve::start(); // a second start changes nothing
    EXPECT_LT(heapreserve::readyBytes(), std::size_t(112) << 20);

    // 64 MB are 16,384 pages of 4 kB: without the reserve nearly every one is a fresh fault.
    EXPECT_LT(pagesFaultedByLoad(std::size_t(64) << 20), 1000);

    // A save's text: the heap keeps it when freed instead of giving its pages back.
    for (int round = 0; round < 2; ++round)
    {
        const long before = heapreserve::pagesFaulted();
        std::unique_ptr<char[]> text(new char[std::size_t(8) << 20]);
        for (std::size_t at = 0; at < (std::size_t(8) << 20); at += 4096)
            text[at] = 1;
        if (round == 1)
            EXPECT_LT(heapreserve::pagesFaulted() - before, 100);
    }
}

} // namespace

#include "app/HeapReserve.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__unix__)
#include <sys/resource.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace heapreserve {

namespace {

// Under glibc's ceiling for the mapping threshold, so that each block (and any buffer of a load up to this
// size) comes from the heap itself.
constexpr std::size_t BlockBytes = std::size_t(16) << 20;
constexpr std::size_t HugePage = std::size_t(2) << 20;

std::atomic<std::size_t> gReady{0};

// Joins the toucher when the program ends before a caller waited for it.
struct Toucher
{
    std::thread thread;
    std::mutex mutex;
    bool started = false;
    ~Toucher()
    {
        if (thread.joinable())
            thread.join();
    }
};

Toucher& toucher()
{
    static Toucher instance;
    return instance;
}

#if defined(__GLIBC__)
void touchAndFree(std::vector<char*> blocks)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096;
    for (char* block : blocks)
    {
        // Huge pages where the system grants them on request: one fault then readies 512 small pages. The
        // whole 2 MB pages inside the block only, so nothing outside it changes.
        const auto begin = (reinterpret_cast<std::uintptr_t>(block) + HugePage - 1) & ~(HugePage - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + BlockBytes) & ~(HugePage - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        volatile char* bytes = block;
        for (std::size_t at = 0; at < BlockBytes; at += static_cast<std::size_t>(pageSize))
            bytes[at] = 0;
        // Each block goes back as soon as it is ready, so that a load begun meanwhile already finds it. It
        // returns to the heap it came from, whichever thread frees it.
        std::free(block);
        gReady += BlockBytes;
    }
}
#endif

} // namespace

void start(std::size_t bytes)
{
    Toucher& state = toucher();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.started)
        return;
    state.started = true;
#if defined(__GLIBC__)
    // Fixed values: glibc's own start small and rise only as big blocks are freed, so until then every big
    // buffer (a save's text, a long list) is a mapping of its own whose pages go back to the system when it
    // is freed, and the next buffer faults them in afresh.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * BlockBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::size_t(1) << 30));
    mallopt(M_TOP_PAD, static_cast<int>(BlockBytes));
    std::vector<char*> blocks;
    for (std::size_t taken = 0; taken < bytes; taken += BlockBytes)
        if (auto* block = static_cast<char*>(std::malloc(BlockBytes)))
            blocks.push_back(block);
    if (!blocks.empty())
        state.thread = std::thread(touchAndFree, std::move(blocks));
#else
    (void)bytes;
#endif
}

void wait()
{
    Toucher& state = toucher();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.thread.joinable())
        state.thread.join();
}

std::size_t readyBytes()
{
    return gReady;
}

long pagesFaulted()
{
#if defined(__unix__)
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_minflt + usage.ru_majflt;
#endif
    return 0;
}

} // namespace heapreserve

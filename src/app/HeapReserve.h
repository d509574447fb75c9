// The heap a big load grows into, made ready while the menu shows.
//
// The first touch of a fresh page of memory is slow: on the virtual machines the game is built and tested
// on, tens of microseconds a page. Loading a battle of a thousand ships touches some 90 MB of new heap, and
// that was most of a first load's time; later loads were fast only because the heap kept the pages the
// first had touched. So at start-up the heap is grown by a reserve that a background thread touches (in huge
// pages where the system gives them) and hands back to the heap, and the heap is told to keep what it has:
// big blocks come from it rather than from mappings of their own that go back to the system when freed, and
// its top is not given back between games.
#pragma once
#include <cstddef>

namespace heapreserve {

constexpr std::size_t DefaultBytes = std::size_t(192) << 20;

// Sets the heap's keeping rules and starts touching a reserve of about `bytes` (rounded up to whole blocks)
// on a thread of its own. Call it from the thread that will load games, before anything big is made: the
// reserve belongs to that thread's heap. Later calls do nothing.
void start(std::size_t bytes = DefaultBytes);

// Returns once the reserve is in the heap (at once when none was started).
void wait();

// Bytes the reserve has handed back to the heap so far.
std::size_t readyBytes();

// Pages the process has faulted in since it started (0 where the system does not say): what a load added to
// it shows how much fresh memory the load touched.
long pagesFaulted();

} // namespace heapreserve

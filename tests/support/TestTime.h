// The window tests wait on a real program. Built with the sanitizers it runs many times slower, so the
// sanitizer run stretches every such wait by KV_TEST_TIME_SCALE instead of each test guessing its own margin.
#pragma once
#include <chrono>
#include <cstdlib>

inline int testTimeScale()
{
    const char* text = std::getenv("KV_TEST_TIME_SCALE");
    const int scale = text ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
}

inline std::chrono::seconds scaledTimeout(std::chrono::seconds timeout) { return timeout * testTimeScale(); }

// Polling helpers for the news tests: real time only bounds a test that went wrong; no test waits it out.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "frontend/HTTPRequest.h"

inline bool pumpUntil(I_HTTPRequest& request, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        request.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool pumpUntilFinished(I_HTTPRequest& request)
{
    return pumpUntil(request, [&] { return request.isFinished(); });
}

// A frozen clock the test moves by hand.
struct ManualClock
{
    double now = 0.0;
    std::function<double()> function()
    {
        return [this] { return now; };
    }
};

// The frame times a game run wrote (KV_FRAME_TIMES), and the stutters among them.
//
// Frames here are slow in general (software GL under Xvfb, on a machine shared with builds), so a stutter is
// a frame that is both over 100 ms and five times the median frame of its state: a frame the player would feel
// as a jolt against the frames around it. (On a busy machine frames of up to about four times the median come
// and go with the load alone.) Frames that showed a loading screen or wrote a screenshot are long by design and
// left out, and so is the first second after each of those and after each change of state.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace frametimes {

struct Frame
{
    double at = 0.0;           // seconds since the first frame
    double milliseconds = 0.0; // from the previous frame shown to this one
    std::string state;
    bool loading = false;
    bool screenshot = false;
};

// Sets KV_FRAME_TIMES for the games a test starts from here on, and clears it at the end.
struct FrameTimesFor
{
    explicit FrameTimesFor(const std::filesystem::path& file) { setenv("KV_FRAME_TIMES", file.c_str(), 1); }
    ~FrameTimesFor() { unsetenv("KV_FRAME_TIMES"); }
};

inline std::vector<Frame> read(const std::filesystem::path& file)
{
    std::vector<Frame> frames;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        Frame frame;
        if (!(words >> frame.at >> frame.milliseconds >> frame.state))
            continue;
        for (std::string mark; words >> mark;)
        {
            frame.loading = frame.loading || mark == "load";
            frame.screenshot = frame.screenshot || mark == "screenshot";
        }
        frames.push_back(frame);
    }
    return frames;
}

// The frames of steady play: the loading and screenshot frames out, and the first second after each of them
// and after each change of state.
inline std::vector<Frame> steadyPlay(const std::vector<Frame>& frames, double settleMilliseconds = 1000.0)
{
    std::vector<Frame> steady;
    double sinceUnsettled = 0.0;
    std::string state;
    for (const Frame& frame : frames)
    {
        if (frame.loading || frame.screenshot || frame.state != state)
        {
            state = frame.state;
            sinceUnsettled = 0.0;
            continue;
        }
        if (sinceUnsettled < settleMilliseconds)
        {
            sinceUnsettled += frame.milliseconds;
            continue;
        }
        steady.push_back(frame);
    }
    return steady;
}

inline double median(std::vector<Frame> frames)
{
    if (frames.empty())
        return 0.0;
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end(),
                     [](const Frame& a, const Frame& b) { return a.milliseconds < b.milliseconds; });
    return frames[frames.size() / 2].milliseconds;
}

// The frames over the floor and over `factor` times the median of the frames of their own state (the menu
// draws far less than a battle).
inline std::vector<Frame> stutters(const std::vector<Frame>& frames, double floorMilliseconds = 100.0,
                                   double factor = 5.0)
{
    std::map<std::string, std::vector<Frame>> byState;
    for (const Frame& frame : frames)
        byState[frame.state].push_back(frame);
    std::vector<Frame> slow;
    for (const Frame& frame : frames)
        if (frame.milliseconds > std::max(floorMilliseconds, factor * median(byState[frame.state])))
            slow.push_back(frame);
    return slow;
}

inline std::string describe(const std::vector<Frame>& frames)
{
    std::ostringstream text;
    for (const Frame& frame : frames)
        text << "  at " << frame.at << " s: " << frame.milliseconds << " ms in " << frame.state << "\n";
    return text.str();
}

// Per state: the steady frames, their median and the slowest.
inline std::string summary(const std::vector<Frame>& frames)
{
    std::map<std::string, std::vector<Frame>> byState;
    for (const Frame& frame : frames)
        byState[frame.state].push_back(frame);
    std::ostringstream text;
    for (const auto& [state, own] : byState)
    {
        double slowest = 0.0;
        for (const Frame& frame : own)
            slowest = std::max(slowest, frame.milliseconds);
        text << "  " << state << ": " << own.size() << " steady frames, median " << median(own) << " ms, slowest "
             << slowest << " ms\n";
    }
    return text.str();
}

} // namespace frametimes

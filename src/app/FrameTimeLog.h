// Every frame's wall time, written one line a frame to a file when the environment variable
// KV_FRAME_TIMES names one (tests and players chasing a stutter set it; without it nothing is kept).
//
// A line reads "<seconds since start> <frame milliseconds> <state>", with " load" appended when a
// loading screen was up during the frame and " screenshot" when the frame wrote one: such frames are long
// by design and a reader looking for stutters leaves them out.
#pragma once
#include <fstream>
#include <memory>
#include <string>

class FrameTimeLog
{
public:
    // The log of the process, opened from KV_FRAME_TIMES on first use; null when the variable is unset or
    // the file cannot be written.
    static FrameTimeLog* get();

    // A log into the named file (tests); an unwritable path gives a log that keeps nothing.
    explicit FrameTimeLog(const std::string& path);
    ~FrameTimeLog();

    // One finished frame: its start and end on the caller's clock, in milliseconds, and the state that ran it.
    void frame(double startMilliseconds, double endMilliseconds, const std::string& state);
    // A loading screen was shown, or a screenshot written: the frame that is running now is marked.
    void noteLoadingScreen() { mLoading = true; }
    void noteScreenshot() { mScreenshot = true; }
    // The same for the process's log, when there is one.
    static void noteLoadingScreenShown();
    static void noteScreenshotTaken();

    bool isOpen() const { return mOut.is_open(); }
    void flush() { mOut.flush(); }

private:
    std::ofstream mOut;
    double mFirstStart = -1.0;
    double mLastFlush = 0.0;
    bool mLoading = false;
    bool mScreenshot = false;
};

/*
 * Writes one text line for each finished frame, with times counted from the first frame's start.
 * The process's log is opened once, on first use. The note functions only set marks, which the
 * next call of frame writes out and clears, so a mark must be set before its frame ends.
 */
#include "app/FrameTimeLog.h"

#include "common/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::unique_ptr<FrameTimeLog> openFromEnvironment()
{
    const char* path = std::getenv("KV_FRAME_TIMES");
    if (!path || !*path)
        return nullptr;
    auto log = std::make_unique<FrameTimeLog>(path);
    if (!log->isOpen())
    {
        logMessage(std::string("Frame times: ") + path + " could not be written; no frame times are kept");
        return nullptr;
    }
    logMessage(std::string("Frame times: every frame is written to ") + path);
    return log;
}

} // namespace

FrameTimeLog* FrameTimeLog::get()
{
    // Initialised once: a null result is kept too, so later calls neither read the variable again
    // nor retry the file.
    static const std::unique_ptr<FrameTimeLog> log = openFromEnvironment();
    return log.get();
}

FrameTimeLog::FrameTimeLog(const std::string& path) : mOut(path, std::ios::out | std::ios::trunc)
{
}

FrameTimeLog::~FrameTimeLog()
{
    if (mOut.is_open())
        mOut.flush();
}

void FrameTimeLog::noteLoadingScreenShown()
{
    if (FrameTimeLog* log = get())
        log->noteLoadingScreen();
}

void FrameTimeLog::noteScreenshotTaken()
{
    if (FrameTimeLog* log = get())
        log->noteScreenshot();
}

void FrameTimeLog::frame(double startMilliseconds, double endMilliseconds, const std::string& state)
{
    if (!mOut.is_open())
        return;
    if (mFirstStart < 0.0)
        mFirstStart = startMilliseconds;
    // A fixed-size line built without allocation: this runs every frame.
    char line[160];
    // With a first start at 5000, a frame from 7000 to 7016.5 in GameState gives "2.000 16.50
    // GameState".
    const int length = std::snprintf(line, sizeof line, "%.3f %.2f %s%s%s\n", (startMilliseconds - mFirstStart) / 1000.0,
                                     endMilliseconds - startMilliseconds, state.c_str(), mLoading ? " load" : "",
                                     mScreenshot ? " screenshot" : "");
    // snprintf returns the length the whole line would have had, so it is capped at the 159
    // characters the buffer can hold.
    if (length > 0)
        mOut.write(line, std::min<int>(length, sizeof line - 1));
    mLoading = false;
    mScreenshot = false;
    // Readers follow a running game (the window tests): what is written reaches the file about once a second.
    if (endMilliseconds - mLastFlush > 1000.0)
    {
        mOut.flush();
        mLastFlush = endMilliseconds;
    }
}

// What the entry point makes of one run of the program. Any exception is a failure, whatever its text
// (an empty what() included), and every failure reaches the log, also one that comes before the log
// exists.
#pragma once
#include <functional>
#include <string>

struct RunOutcome
{
    bool failed = false;
    std::string message; // never empty when failed
};

// Runs `body` (false from it means the engine could not start) and catches whatever it throws. The
// message is logged at once, while whatever threw still lives: an exception from an OGRE plug-in points
// into that plug-in's library, which goes with the framework.
RunOutcome runGuarded(const std::function<bool()>& body);

// The exit status after the App is gone: 0 after a clean run; 1 after a failure, which is first shown
// in the error message box.
int finishRun(const RunOutcome& outcome);

// Writes the line to the game's log. When OGRE's log does not exist yet (the game data loads before
// it), "OgreLogfile.log" is made for it, holding everything said so far.
void logFatalError(const std::string& text);

// The names of the run's files that the entry point needs (where they go: runFilePath).
extern const char* const GameLogFileName;
extern const char* const GameFolderLockName;

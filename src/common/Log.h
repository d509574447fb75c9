// One way to write to the game's log from any room. Before OGRE's log exists (start-up, tools) the
// text goes to stderr and is replayed into the log once it exists, so nothing said early is lost.
#pragma once
#include <string>

void logMessage(const std::string& text);

// A data value that fell back to its default: names the file and the value so a modder can find it.
void logDataWarning(const std::string& file, const std::string& what);

// Reading the game's XML files (data, maps, custom battles, saves) into the buffer parseXmlDocument takes.
#pragma once
#include <string>
#include <vector>

// The file's text as readTextFile gives it (its lines without their line breaks, a CR that ends a line
// dropped, a closing zero), read in one go. False, with `buffer` empty, when the file cannot be opened.
bool readXmlFileText(const std::string& path, std::vector<char>& buffer);

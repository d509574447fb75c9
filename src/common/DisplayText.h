// Text that reaches the screen from a file, a file name or the network. The GUI and the overlays decode
// what they are given as UTF-8, and OGRE throws on a sequence that is not: one bad byte in a save would
// end the game in the middle of telling the player about it.
#pragma once
#include <string>

// The text as valid UTF-8 with nothing unprintable in it: each byte that does not start a well-formed
// sequence (cut short, overlong, a surrogate, past U+10FFFF) becomes '?'; line breaks stay, tabs and
// carriage returns become spaces, every other control character becomes '?'. Valid printable text comes
// back unchanged.
std::string printableText(const std::string& text);

// The texts of the main menu's Credits panel, one per box. Each starts with a blank line, as the boxes
// show their text from the top edge.
#pragma once
#include <string>

struct MenuCredits
{
    std::string programming;
    std::string visual;
    std::string sound;
    std::string specialThanks;
};

const MenuCredits& menuCredits();

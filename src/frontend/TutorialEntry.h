// The tutorials the main menu offers, read from "tutorials.xml": one top-level "tutorial" element per
// entry, in the order the list shows them.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct TutorialEntry
{
    std::string displayName;   // shown in the list
    std::string description;   // shown when the entry is selected
    std::string worldFile;     // the tutorial's map in the tutorials folder, without ".xml"
    std::string objectiveFile; // its missions file, without ".xml"
};

// The entries of folder/"tutorials.xml". A missing file gives none; so does a malformed one, with a log
// line naming the file (the menu carries on without tutorials). A child element that is missing leaves
// its field empty.
std::vector<std::unique_ptr<TutorialEntry>> readTutorialList(const std::string& folder);

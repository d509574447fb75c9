// What the window tests that play a battle keep and read back: the screenshots worth a look, and the ships'
// records in the saves the game wrote through its menu.
#pragma once
#include "GameWindowFixture.h"

#include <regex>
#include <string>

// A screenshot kept under the name after a look at it: there, and more than a few colours. Answers the
// screenshot (empty when none came).
inline fs::path keepScreenshot(const fs::path& shot, const std::string& name)
{
    EXPECT_FALSE(shot.empty()) << "no screenshot for " << name;
    if (shot.empty())
        return {};
    EXPECT_GT(distinctColours(shot), 50u) << shot << " (" << name << ") looks blank";
    fs::copy_file(shot, keptScreenshotFolder() / name, fs::copy_options::overwrite_existing);
    return shot;
}

// The record of the named ship in a save, empty when the save holds no such ship.
inline std::string savedShip(const std::string& save, const std::string& name)
{
    const size_t named = save.find("\n     <name attr1=\"" + name + "\"/>");
    const size_t start = named == std::string::npos ? named : save.rfind("\n<ship>", named);
    if (start == std::string::npos)
        return {};
    return save.substr(start, save.find("\n</ship>", start) - start);
}

// The value of an object's own element (not one of its parts') in a piece of a save ("" when absent).
inline std::string savedValue(const std::string& record, const std::string& tag)
{
    std::smatch match;
    const std::regex value("\n     <" + tag + R"( attr1="([^"]*)\"/>)");
    return std::regex_search(record, match, value) ? match[1].str() : std::string();
}

// The numbers of an object's own element with several fields ("position", "xyz"); empty when absent.
inline std::vector<float> savedNumbers(const std::string& record, const std::string& tag, const std::string& fields)
{
    std::string pattern = "\n     <" + tag;
    for (const char field : fields)
        pattern += std::string(" ") + field + R"(="([^"]*)\")";
    std::smatch match;
    std::vector<float> numbers;
    if (std::regex_search(record, match, std::regex(pattern)))
        for (size_t i = 1; i < match.size(); ++i)
            numbers.push_back(std::stof(match[i].str()));
    return numbers;
}

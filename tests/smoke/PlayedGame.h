// What the window tests that play a battle keep and read back: the screenshots worth a look, the ships'
// records in the saves the game wrote through its menu, and what the fight did to the ships between two saves.
#pragma once
#include "GameWindowFixture.h"

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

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

struct SavedShip
{
    std::string faction;
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    float health = 0.0f;
    bool player = false;
};

// Every ship of a save by name: its faction, place, facing, hull and whether the player flies it.
inline std::map<std::string, SavedShip> savedShips(const std::string& save)
{
    std::map<std::string, SavedShip> ships;
    for (size_t start = save.find("\n<ship>"); start != std::string::npos; start = save.find("\n<ship>", start + 1))
    {
        const std::string element = save.substr(start, save.find("\n</ship>", start) - start);
        SavedShip ship;
        ship.faction = savedValue(element, "faction");
        ship.health = std::stof("0" + savedValue(element, "health"));
        ship.player = savedValue(element, "bPlayerShip") == "1";
        const std::vector<float> position = savedNumbers(element, "position", "xyz");
        const std::vector<float> orientation = savedNumbers(element, "orientation", "wxyz");
        if (position.size() == 3)
            ship.position = Ogre::Vector3(position[0], position[1], position[2]);
        if (orientation.size() == 4)
            ship.orientation = Ogre::Quaternion(orientation[0], orientation[1], orientation[2], orientation[3]);
        ships[savedValue(element, "name")] = ship;
    }
    return ships;
}

// Where the player looks along the nose from, and how far a burst or a blast still reads on screen.
constexpr float VIEW_REACH = 1800.0f;
constexpr float VIEW_HALF_ANGLE = 50.0f; // degrees off the nose: the chase view's width, with some slack

inline bool inView(const SavedShip& player, const Ogre::Vector3& point)
{
    const Ogre::Vector3 offset = point - player.position;
    const float distance = offset.length();
    if (distance > VIEW_REACH)
        return false;
    if (distance < 1.0f)
        return true;
    const Ogre::Vector3 nose = player.orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    return Ogre::Math::ACos(nose.dotProduct(offset / distance)).valueDegrees() < VIEW_HALF_ANGLE;
}

// Screenshots every few seconds for the given time, kept as <stem>-<n>.png (n counts on from `shots`).
inline void watchBattle(const std::string& window, const fs::path& game, const std::string& stem,
                        std::chrono::seconds time, int& shots)
{
    const auto end = std::chrono::steady_clock::now() + time * testTimeScale();
    while (std::chrono::steady_clock::now() < end)
    {
        keepScreenshot(screenshotAfter(window, {"Print"}, game), stem + "-" + std::to_string(++shots) + ".png");
        std::this_thread::sleep_for(6s * testTimeScale());
    }
}

// What a battle did to its ships, by name, round by round.
struct FightTally
{
    std::vector<std::string> hit;             // a ship once for each round it lost hull in
    std::vector<std::string> destroyed;
    std::vector<std::string> destroyedInView; // destroyed within the view's reach of the player's nose
};

// One round between two saves, with what the game logged meanwhile: a ship with less hull was hit; a ship
// gone that the log says was destroyed was hit and destroyed, in view when it stood in the view's reach of
// the player's nose at the round's start (a ship gone without that line left another way).
inline void tallyRound(const std::map<std::string, SavedShip>& before, const std::map<std::string, SavedShip>& now,
                       const std::string& roundLog, FightTally& tally)
{
    const auto player = std::find_if(before.begin(), before.end(), [](const auto& entry) { return entry.second.player; });
    for (const auto& [name, ship] : before)
    {
        const auto later = now.find(name);
        if (later != now.end())
        {
            if (later->second.health < ship.health)
                tally.hit.push_back(name);
            continue;
        }
        if (roundLog.find("Ship " + name + " destroyed") == std::string::npos)
            continue;
        tally.destroyed.push_back(name);
        tally.hit.push_back(name);
        if (player != before.end() && inView(player->second, ship.position))
            tally.destroyedInView.push_back(name);
    }
}

// Names for a failure message: ' "a" "b"'.
inline std::string quotedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += " \"" + name + "\"";
    return text;
}

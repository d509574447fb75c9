/*
 * Translates between the words of the keyword tables and their integer codes. Words go through
 * codeOf, which searches a table with findKeyword and falls back to a default; codes go back
 * through entryAt, which checks the range. Since a code is just a position, inserting or
 * reordering table entries changes the meaning of stored codes, and also of the fallback numbers
 * and switch cases written out below.
 */
#include "common/KeywordTables.h"

#include <OgreColourValue.h>

// A linear search in which the first match wins, so a repeated entry is never reported at its
// later position. The caller must keep `compared` within the array, as nothing here checks it.
std::optional<int> findKeyword(const std::string_view* entries, std::size_t compared, std::string_view text)
{
    for (std::size_t i = 0; i < compared; ++i)
    {
        if (entries[i] == text)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

namespace
{
// `known` is written on success and on failure alike, and may be null. The fallback is returned as
// it is, without a check that it lies inside the table. `compared` limits the search to the
// leading entries and must not exceed N.
template <std::size_t N>
int codeOf(const std::array<std::string_view, N>& table, const std::string& text, int fallback, bool* known,
           std::size_t compared = N)
{
    const std::optional<int> code = findKeyword(table.data(), compared, text);
    if (known)
        *known = code.has_value();
    return code.value_or(fallback);
}

template <std::size_t N>
std::string entryAt(const std::array<std::string_view, N>& table, int code)
{
    // The last valid code is N - 1: with the three posture words, 2 gives "defend" and 3 gives the
    // empty text.
    if (code < 0 || static_cast<std::size_t>(code) >= N)
        return std::string();
    return std::string(table[static_cast<std::size_t>(code)]);
}
} // namespace

int directionFromString(const std::string& text, bool* known) { return codeOf(directionKeywords, text, 0, known); }
int collisionShapeFromString(const std::string& text, bool* known) { return codeOf(collisionShapeKeywords, text, 0, known); }
// The fallback is also the code of the word "other", so only `known` tells that word from an
// unknown one. "debri" and "debris" are separate entries and give 8 and 12.
int objectTypeFromString(const std::string& text, bool* known) { return codeOf(objectTypeKeywords, text, 6, known); }
int sunTypeFromString(const std::string& text, bool* known) { return codeOf(sunTypeKeywords, text, 0, known); }
int fireGroupFromString(const std::string& text, bool* known) { return codeOf(weaponFireGroupKeywords, text, 0, known); }
int weaponTypeFromString(const std::string& text, bool* known) { return codeOf(weaponTypeKeywords, text, 0, known); }
int recoilTypeFromString(const std::string& text, bool* known) { return codeOf(recoilTypeKeywords, text, 0, known); }
int projectileWeaponTypeFromString(const std::string& text, bool* known)
{
    return codeOf(projectileWeaponTypeKeywords, text, 0, known);
}
int projectileTypeFromString(const std::string& text, bool* known) { return codeOf(projectileTypeKeywords, text, 0, known); }
// "do-not-use" is still matched and gives 0; only words outside the table give 1.
int missileTypeFromString(const std::string& text, bool* known) { return codeOf(missileTypeKeywords, text, 1, known); }
int instantTypeFromString(const std::string& text, bool* known) { return codeOf(instantTypeKeywords, text, 0, known); }
int beamTypeFromString(const std::string& text, bool* known) { return codeOf(beamTypeKeywords, text, 1, known); }
// Only the first empty entry is compared, so the empty word gives 4.
int turretRoleFromString(const std::string& text, bool* known) { return codeOf(turretRoleKeywords, text, 3, known, 5); }
int shipClassFromString(const std::string& text, bool* known) { return codeOf(shipClassKeywords, text, 1, known); }
int stationClassFromString(const std::string& text, bool* known) { return codeOf(stationClassKeywords, text, 0, known); }
int asteroidTypeFromString(const std::string& text, bool* known) { return codeOf(asteroidTypeKeywords, text, 0, known); }
int resourceTypeFromString(const std::string& text, bool* known) { return codeOf(resourceTypeKeywords, text, 0, known); }
int dockTypeFromString(const std::string& text, bool* known) { return codeOf(dockTypeKeywords, text, 0, known); }
int explosionTypeFromString(const std::string& text, bool* known) { return codeOf(explosionTypeKeywords, text, 0, known); }
int effectTypeFromString(const std::string& text, bool* known) { return codeOf(effectTypeKeywords, text, 0, known); }
int soundTypeFromString(const std::string& text, bool* known) { return codeOf(soundTypeKeywords, text, 0, known); }
int factionTypeFromString(const std::string& text, bool* known) { return codeOf(factionTypeKeywords, text, 2, known); }
int factionRelationFromString(const std::string& text, bool* known)
{
    return codeOf(factionRelationKeywords, text, 0, known);
}
int dialogPositionFromString(const std::string& text, bool* known) { return codeOf(dialogPositionKeywords, text, 3, known); }
int objectiveTypeFromString(const std::string& text, bool* known) { return codeOf(objectiveTypeKeywords, text, 10, known); }
// The table's 27 names take codes 0 to 26, so 28 cannot be confused with a listed command. It is
// not a valid index into aiCommandNames.
int aiCommandFromString(const std::string& text, bool* known) { return codeOf(aiCommandNames, text, 28, known); }
int cameraModeFromString(const std::string& text, bool* known) { return codeOf(cameraModeKeywords, text, 0, known); }

std::string objectTypeToString(int code) { return entryAt(objectTypeKeywords, code); }
std::string aiPostureToString(int code) { return entryAt(aiPostureKeywords, code); }
std::string factionRelationToString(int code) { return entryAt(factionRelationKeywords, code); }
std::string objectiveTypeToString(int code) { return entryAt(objectiveTypeKeywords, code); }
// Reads a second table by the same codes, so both objective tables must keep the same order: code
// 1 is "go_to_position" in one and "Go to position" in the other.
std::string objectiveTypeDisplayName(int code) { return entryAt(objectiveTypeNames, code); }
// Takes the codes of dialogPositionFromString: "left" gives 1, which gives "Dialog/leftBox/text".
// Code 3 gives the word "none" rather than the empty text, so a caller has to tell both from a
// real window.
std::string dialogWindowName(int code) { return entryAt(dialogWindowNames, code); }

std::string gameModeDataDirectory(int launchMode)
{
    switch (launchMode)
    {
    // These are launch modes counted from 1, not table positions. Modes 2 and 6 get the empty
    // text, just like a number outside the range.
    case 1: return "Data/MainGame";
    case 3: return "Data/Tutorials";
    case 4: return "Data/InstantAction";
    case 5: return "Save/CustomBattle";
    default: return std::string();
    }
}

Ogre::ColourValue markerColour(int objectiveType)
{
    // The cases are positions in objectiveTypeKeywords. A negative code becomes a huge unsigned
    // value and so reaches the default, along with 7 and 10.
    switch (static_cast<unsigned>(objectiveType))
    {
    case 0: return Ogre::ColourValue(1, 0, 0, 1);
    case 1: case 2: case 3: case 4: case 5: case 8: case 9: return Ogre::ColourValue(0, 1, 0, 1);
    case 6: return Ogre::ColourValue(1, 1, 0, 1);
    default: return Ogre::ColourValue(1, 1, 1, 1);
    }
}

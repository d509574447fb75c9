/*
 * Pins the keyword tables that turn words into integer codes and back. The conversions from words
 * share one signature, so tests can hold them as function pointers and run the same checks on
 * each: a word's code is its position in the table, and an unknown word gives that table's own
 * default. One test covers the ends and defaults of the tables, others pick out special words and
 * codes outside the range, and the last goes through the tables word by word. Changing a table
 * therefore usually means changing the expected values here in more than one place.
 */
#include <gtest/gtest.h>

#include <OgreColourValue.h>

#include <string>
#include <vector>

#include "common/KeywordTables.h"

namespace
{
using Conversion = int (*)(const std::string&, bool*);

// One row per conversion, with just enough data to check its two ends and its default.
struct TableCase
{
    const char* name;
    Conversion convert;
    // The code given for an unknown word. It need not be 0 or even lie inside the table: aiCommand
    // falls back to 28, while its last word is at 26.
    int fallback;
    const char* firstWord;
    const char* lastWord;
    // Counted from 0, so 13 for "omni_directional" means that fourteen words are compared.
    int lastCode;
};

// Each table's default, and its first and last compared word at their codes (a missing, extra or
// shifted entry moves the last one).
const TableCase tableCases[] = {
    {"direction", directionFromString, 0, "top", "omni_directional", 13},
    {"collisionShape", collisionShapeFromString, 0, "box", "capsule", 6},
    {"objectType", objectTypeFromString, 6, "sun", "debris", 12},
    {"sunType", sunTypeFromString, 0, "invisible_sun", "physical_sun", 2},
    {"fireGroup", fireGroupFromString, 0, "auto", "secondary", 2},
    {"weaponType", weaponTypeFromString, 0, "projectile", "turret", 6},
    {"recoilType", recoilTypeFromString, 0, "parent_recoil", "turret_recoil", 1},
    {"projectileWeaponType", projectileWeaponTypeFromString, 0, "standard_gun", "scatter_gun", 1},
    {"projectileType", projectileTypeFromString, 0, "tracer_projectile", "particle_projectile", 3},
    {"missileType", missileTypeFromString, 1, "do-not-use", "particle_missile", 3},
    {"instantType", instantTypeFromString, 0, "invisible_instant", "particle_instant", 2},
    {"beamType", beamTypeFromString, 1, "basic_beam", "particle_beam", 4},
    {"turretRole", turretRoleFromString, 3, "point_defense", "offense", 3},
    {"shipClass", shipClassFromString, 1, "ore_drone", "attack_station", 10},
    {"stationClass", stationClassFromString, 0, "transfer_platform", "colony_platform", 4},
    {"asteroidType", asteroidTypeFromString, 0, "mineable", "ore", 1},
    {"resourceType", resourceTypeFromString, 0, "energy", "crew", 3},
    {"dockType", dockTypeFromString, 0, "pod_dock", "ship_dock", 2},
    {"explosionType", explosionTypeFromString, 0, "explosion_basic", "explosion_impact", 1},
    {"effectType", effectTypeFromString, 0, "ribbon", "music", 2},
    {"soundType", soundTypeFromString, 0, "basic", "random", 4},
    {"factionType", factionTypeFromString, 2, "no_faction", "enemy_to_player", 3},
    {"factionRelation", factionRelationFromString, 0, "neutral", "enemy", 2},
    {"dialogPosition", dialogPositionFromString, 3, "title", "none", 3},
    {"objectiveType", objectiveTypeFromString, 10, "destroy_target", "none", 10},
    {"aiCommand", aiCommandFromString, 28, "idle", "return_to_neutral", 26},
    {"cameraMode", cameraModeFromString, 0, "idle", "ship_death", 10},
};

// Expects a word that starts with a lower-case ASCII letter, as the first words in tableCases do:
// "sun" becomes "Sun". An empty word or another first character would give nonsense.
std::string capitalised(std::string word)
{
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}
} // namespace

TEST(KeywordTables, EveryTableFindsItsWordsAndFallsBackToItsOwnDefault)
{
    for (const TableCase& table : tableCases)
    {
        SCOPED_TRACE(table.name);
        // Starts out as the opposite of what is expected, so the check fails if the conversion
        // never writes the flag.
        bool known = false;
        EXPECT_EQ(table.convert(table.firstWord, &known), 0);
        EXPECT_TRUE(known);
        EXPECT_EQ(table.convert(table.lastWord, &known), table.lastCode);
        EXPECT_TRUE(known);
        // The flag is optional: callers that only want the code pass null.
        EXPECT_EQ(table.convert(table.lastWord, nullptr), table.lastCode);

        // Near misses built from real words, for objectType "Sun", "debris " and " sun". The
        // comparison is exact, with no trimming and no folding of case.
        const std::string unknownWords[] = {capitalised(table.firstWord), std::string(table.lastWord) + " ",
                                            " " + std::string(table.firstWord), "no_such_word"};
        for (const std::string& word : unknownWords)
        {
            // Set again for each word, because the conversion has to clear it itself.
            known = true;
            EXPECT_EQ(table.convert(word, &known), table.fallback) << '"' << word << '"';
            // Where the default is also a real code, only the flag tells a miss from a hit: "top"
            // and "Top" both give direction 0.
            EXPECT_FALSE(known) << '"' << word << '"';
        }
        // The empty word is unknown everywhere but in the turret roles, which list an empty entry.
        if (table.convert != turretRoleFromString)
        {
            // The flag is already false from the loop above, so here the code is what matters: an
            // empty word gets the same default as any other unknown one.
            EXPECT_EQ(table.convert("", &known), table.fallback);
            EXPECT_FALSE(known);
        }
    }
}

TEST(KeywordTables, WordsWhosePositionMatters)
{
    struct Case { Conversion convert; const char* word; int code; };
    // Several rows pair a word with a near twin. "debri" and "debris" are separate words at 8 and
    // 12, so a match on the beginning would mix them up. "Ship" and "frigate " are unknown and
    // take the defaults 6 and 1, which are also the codes of "other" and "fighter". "defence" is
    // not the table's "defense", so it becomes 3, the code of "offense", instead of 1.
    const Case cases[] = {
        {objectTypeFromString, "ship", 5},           {objectTypeFromString, "Ship", 6},
        {objectTypeFromString, "debri", 8},          {objectTypeFromString, "debris", 12},
        {objectTypeFromString, "sun_keep", 11},      {turretRoleFromString, "", 4},
        {turretRoleFromString, "defence", 3},        {shipClassFromString, "frigate", 3},
        {shipClassFromString, "frigate ", 1},        {shipClassFromString, "dreadnaught", 9},
        {missileTypeFromString, "do-not-use", 0},    {missileTypeFromString, "torpedo", 2},
        {aiCommandFromString, "collide", 28},        {aiCommandFromString, "goto_object", 11},
        {aiCommandFromString, "dock_with_object", 12}, {aiCommandFromString, "enter_gate", 13},
        {aiCommandFromString, "attack", 23},         {factionTypeFromString, "", 2},
        {factionTypeFromString, "player", 1},        {factionRelationFromString, "ally", 0},
        {directionFromString, "starboard", 12},      {cameraModeFromString, "command", 5},
        {objectiveTypeFromString, "pick_up", 7},     {soundTypeFromString, "pick_one", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(c.word, nullptr), c.code) << '"' << c.word << '"';

    bool known = false;
    // The empty word is a real entry of this table, so it counts as known and gives 4 rather than
    // the default 3.
    EXPECT_EQ(turretRoleFromString("", &known), 4);
    EXPECT_TRUE(known);
}

TEST(KeywordTables, TablesHoldTheirFullLength)
{
    EXPECT_EQ(turretRoleKeywords.size(), 7u);
    // Position 6 is empty like position 4. A search by word stops at the first match, so the empty
    // word never gives 6.
    EXPECT_EQ(turretRoleKeywords[6], "");
    // The names take the codes 0 to 26, so the default 28 for an unknown command has no name in
    // this table.
    EXPECT_EQ(aiCommandNames.size(), 27u);
    EXPECT_EQ(launchModeKeywords[5], "battle_editor");
    EXPECT_EQ(aiPostureKeywords[2], "defend");
    // The plain search gives a position or nullopt, and leaves it to the caller to choose a
    // default for a miss.
    EXPECT_EQ(findKeyword(launchModeKeywords, "tutorial"), 2);
    EXPECT_EQ(findKeyword(launchModeKeywords, "Tutorial"), std::nullopt);
}

TEST(KeywordTables, CodeToTextInsideAndOutsideItsTable)
{
    // The reverse direction takes any int. For objectType 12 is the last code, so 13 and -1 lie
    // just outside and give an empty string. An empty result thus means "no such code", while
    // "none" is the text of a real one, such as objective 10.
    struct Case { std::string (*toText)(int); int code; const char* text; };
    const Case cases[] = {
        {objectTypeToString, 0, "sun"},           {objectTypeToString, 12, "debris"},
        {objectTypeToString, 13, ""},             {objectTypeToString, -1, ""},
        {aiPostureToString, 1, "engage"},         {aiPostureToString, 3, ""},
        {factionRelationToString, 2, "enemy"},    {factionRelationToString, 3, ""},
        {objectiveTypeToString, 7, "pick_up"},    {objectiveTypeToString, 11, ""},
        {objectiveTypeDisplayName, 10, "none"},   {objectiveTypeDisplayName, 8, "Time"},
        {objectiveTypeDisplayName, 2, "Go to target"}, {objectiveTypeDisplayName, -5, ""},
        {dialogWindowName, 1, "Dialog/leftBox/text"}, {dialogWindowName, 3, "none"},
        {dialogWindowName, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.toText(c.code), c.text) << c.code;
    // Asks only that this code has some display text, without fixing its wording.
    EXPECT_FALSE(objectiveTypeDisplayName(7).empty());
}

TEST(KeywordTables, GameModeDataDirectories)
{
    // These mode numbers are not positions in launchModeKeywords. "tutorial" is at position 2
    // there, but Data/Tutorials belongs to mode 3, and passing 2 gives no directory at all. Mode 2
    // and numbers outside 1 to 5 give an empty string, which callers have to expect.
    const std::pair<int, const char*> cases[] = {{1, "Data/MainGame"}, {2, ""}, {3, "Data/Tutorials"},
                                                 {4, "Data/InstantAction"}, {5, "Save/CustomBattle"},
                                                 {6, ""}, {0, ""}, {-1, ""}};
    for (const auto& [mode, directory] : cases)
        EXPECT_EQ(gameModeDataDirectory(mode), directory) << mode;
}

TEST(KeywordTables, MarkerColours)
{
    // Components of exactly 0 and 1 are stored without rounding, so the colours can be compared
    // for equality.
    const Ogre::ColourValue red(1, 0, 0, 1), green(0, 1, 0, 1), yellow(1, 1, 0, 1), white(1, 1, 1, 1);
    // White is also the answer for codes that have no colour of their own: -1 and 1000 must give
    // it and not read outside a table.
    const std::pair<int, Ogre::ColourValue> cases[] = {
        {0, red},   {1, green}, {2, green},  {3, green}, {4, green},  {5, green},  {6, yellow},
        {7, white}, {8, green}, {9, green},  {10, white}, {11, white}, {-1, white}, {1000, white}};
    for (const auto& [type, colour] : cases)
        EXPECT_EQ(markerColour(type), colour) << type;
}

// Codes are what data and save files store: a word moved inside its table silently changes every file
// that uses it, so each table is pinned here word by word, through the conversions callers use.
TEST(KeywordTables, EveryWordSitsAtItsCode)
{
    // Used for both directions below, so a word and its code have to agree each way: "debris"
    // gives 12 and 12 gives "debris".
    const std::vector<std::string> objectTypeWords = {
        "sun", "planet", "station", "gate", "asteroid_base", "ship", "other", "cargo_pod", "debri", "asteroid",
        "missile", "sun_keep", "debris"};
    // The same words serve both directions here too. The texts shown to the player differ from
    // them, "Go to target" for "go_to_object", and are listed separately further down.
    const std::vector<std::string> objectiveTypeWords = {
        "destroy_target", "go_to_position", "go_to_object", "key", "build", "upgrade", "capture", "pick_up",
        "time", "message", "none"};
    struct Table { const char* name; Conversion convert; std::vector<std::string> words; };
    // A word's place in its list is the code expected for it. The order is therefore the point of
    // these lists: a word put between "fighter" and "corvette" would move "corvette" from 2 to 3
    // and each later ship class along with it, whereas one added at the end moves nothing. The
    // turretRole list ends at its first empty word, since later empty entries cannot be reached by
    // searching.
    const Table tables[] = {
        {"direction", directionFromString,
         {"top", "bottom", "right", "left", "up", "down", "forward", "front", "back", "fore", "aft", "port",
          "starboard", "omni_directional"}},
        {"collisionShape", collisionShapeFromString,
         {"box", "simple_convex", "convex", "trimesh", "sphere", "planet_sphere", "capsule"}},
        {"objectType", objectTypeFromString, objectTypeWords},
        {"sunType", sunTypeFromString, {"invisible_sun", "flare_sun", "physical_sun"}},
        {"fireGroup", fireGroupFromString, {"auto", "primary", "secondary"}},
        {"weaponType", weaponTypeFromString,
         {"projectile", "instant", "missile", "beam", "hangar", "harpoon", "turret"}},
        {"recoilType", recoilTypeFromString, {"parent_recoil", "turret_recoil"}},
        {"projectileWeaponType", projectileWeaponTypeFromString, {"standard_gun", "scatter_gun"}},
        {"projectileType", projectileTypeFromString,
         {"tracer_projectile", "billboard_projectile", "mesh_projectile", "particle_projectile"}},
        {"missileType", missileTypeFromString, {"do-not-use", "basic_missile", "torpedo", "particle_missile"}},
        {"instantType", instantTypeFromString, {"invisible_instant", "chain_instant", "particle_instant"}},
        {"beamType", beamTypeFromString, {"basic_beam", "single_beam", "multi_beam", "flame_beam", "particle_beam"}},
        {"turretRole", turretRoleFromString, {"point_defense", "defense", "parents_target", "offense", ""}},
        {"shipClass", shipClassFromString,
         {"ore_drone", "fighter", "corvette", "frigate", "capture", "transport", "destroyer", "cruiser", "carrier",
          "dreadnaught", "attack_station"}},
        {"stationClass", stationClassFromString,
         {"transfer_platform", "defense_station", "shipyard_station", "hangar_station", "colony_platform"}},
        {"asteroidType", asteroidTypeFromString, {"mineable", "ore"}},
        {"resourceType", resourceTypeFromString, {"energy", "food", "ore", "crew"}},
        {"dockType", dockTypeFromString, {"pod_dock", "ore_dock", "ship_dock"}},
        {"explosionType", explosionTypeFromString, {"explosion_basic", "explosion_impact"}},
        {"effectType", effectTypeFromString, {"ribbon", "sound", "music"}},
        {"soundType", soundTypeFromString, {"basic", "looping", "pick_one", "sequence", "random"}},
        {"factionType", factionTypeFromString, {"no_faction", "player", "non_player", "enemy_to_player"}},
        {"factionRelation", factionRelationFromString, {"neutral", "friendly", "enemy"}},
        {"dialogPosition", dialogPositionFromString, {"title", "left", "right", "none"}},
        {"objectiveType", objectiveTypeFromString, objectiveTypeWords},
        {"aiCommand", aiCommandFromString,
         {"idle", "wait", "hold_position", "turn_position", "turn_object", "gotoward_position", "goto_position",
          "goto_positions", "thrust_to_position", "move_away_from_object", "evade_object", "goto_object",
          "dock_with_object", "enter_gate", "gravity_drive", "travel_position", "travel_object", "align_object",
          "follow", "formation_follow", "patrol_position", "patrol_object", "attack_pattern", "attack",
          "transport", "retreat", "return_to_neutral"}},
        {"cameraMode", cameraModeFromString,
         {"idle", "freelook", "orbit", "ship", "turret", "command", "map_move", "ship_change", "change_focus_obj",
          "change_focus_pos", "ship_death"}},
    };
    for (const Table& table : tables)
    {
        // Names the table in a failure message, as the word alone can be ambiguous: "idle", "ore"
        // and "none" each occur in more than one table.
        SCOPED_TRACE(table.name);
        for (std::size_t code = 0; code < table.words.size(); ++code)
            EXPECT_EQ(table.convert(table.words[code], nullptr), static_cast<int>(code)) << table.words[code];
    }

    // The code-to-text side, every code of each table.
    struct Texts { const char* name; std::string (*toText)(int); std::vector<std::string> words; };
    // The dialogWindow texts follow the codes of dialogPosition: "left" is 1 there, and 1 gives
    // "Dialog/leftBox/text" here. If one of the two tables is reordered, the other has to follow,
    // or text lands in the wrong box.
    const Texts texts[] = {
        {"objectType", objectTypeToString, objectTypeWords},
        {"objectiveType", objectiveTypeToString, objectiveTypeWords},
        {"factionRelation", factionRelationToString, {"neutral", "friendly", "enemy"}},
        {"aiPosture", aiPostureToString, {"pursue", "engage", "defend"}},
        {"dialogWindow", dialogWindowName, {"Dialog/txtTitle", "Dialog/leftBox/text", "Dialog/rightBox/text", "none"}},
        {"objectiveDisplay", objectiveTypeDisplayName,
         {"Destroy Target", "Go to position", "Go to target", "Key", "Build", "Upgrade", "Capture",
          objectiveTypeDisplayName(7), "Time", "Message", "none"}},
    };
    for (const Texts& table : texts)
    {
        SCOPED_TRACE(table.name);
        // Only codes inside the table are tried here; those outside it are covered by
        // CodeToTextInsideAndOutsideItsTable.
        for (std::size_t code = 0; code < table.words.size(); ++code)
            EXPECT_EQ(table.toText(static_cast<int>(code)), table.words[code]) << code;
    }
    // Compared as a whole, so a missing, extra or moved keyword fails alike. The copy into a
    // vector of strings gives both sides the same type.
    EXPECT_EQ(std::vector<std::string>(launchModeKeywords.begin(), launchModeKeywords.end()),
              (std::vector<std::string>{"main_game", "load_game", "tutorial", "instant_action", "custom_battle",
                                        "battle_editor"}));
}

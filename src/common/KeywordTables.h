// The fixed keyword tables of the game's enumerated values: a keyword's position in its table is the
// integer code stored in memory and in data and save files. Conversions compare byte for byte (no
// trimming, no case folding); a word outside the table is no error and gives the table's default.
// Each conversion can tell its caller that the word was unknown (pass `known`), so loaders can log it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Ogre { class ColourValue; }

inline constexpr std::array<std::string_view, 11> objectiveTypeKeywords = {
    "destroy_target", "go_to_position", "go_to_object", "key", "build", "upgrade",
    "capture", "pick_up", "time", "message", "none"};
inline constexpr std::array<std::string_view, 11> objectiveTypeNames = {
    "Destroy Target", "Go to position", "Go to target", "Key", "Build", "Upgrade",
    "Capture", "Pick up", "Time", "Message", "none"};
inline constexpr std::array<std::string_view, 27> aiCommandNames = {
    "idle", "wait", "hold_position", "turn_position", "turn_object", "gotoward_position",
    "goto_position", "goto_positions", "thrust_to_position", "move_away_from_object",
    "evade_object", "goto_object", "dock_with_object", "enter_gate", "gravity_drive",
    "travel_position", "travel_object", "align_object", "follow", "formation_follow",
    "patrol_position", "patrol_object", "attack_pattern", "attack", "transport", "retreat",
    "return_to_neutral"};
inline constexpr std::array<std::string_view, 11> cameraModeKeywords = {
    "idle", "freelook", "orbit", "ship", "turret", "command", "map_move", "ship_change",
    "change_focus_obj", "change_focus_pos", "ship_death"};
inline constexpr std::array<std::string_view, 14> directionKeywords = {
    "top", "bottom", "right", "left", "up", "down", "forward", "front", "back", "fore", "aft",
    "port", "starboard", "omni_directional"};
inline constexpr std::array<std::string_view, 7> collisionShapeKeywords = {
    "box", "simple_convex", "convex", "trimesh", "sphere", "planet_sphere", "capsule"};
inline constexpr std::array<std::string_view, 13> objectTypeKeywords = {
    "sun", "planet", "station", "gate", "asteroid_base", "ship", "other", "cargo_pod", "debri",
    "asteroid", "missile", "sun_keep", "debris"};
inline constexpr std::array<std::string_view, 3> sunTypeKeywords = {
    "invisible_sun", "flare_sun", "physical_sun"};
inline constexpr std::array<std::string_view, 3> weaponFireGroupKeywords = {"auto", "primary", "secondary"};
inline constexpr std::array<std::string_view, 7> weaponTypeKeywords = {
    "projectile", "instant", "missile", "beam", "hangar", "harpoon", "turret"};
inline constexpr std::array<std::string_view, 2> recoilTypeKeywords = {"parent_recoil", "turret_recoil"};
inline constexpr std::array<std::string_view, 2> projectileWeaponTypeKeywords = {"standard_gun", "scatter_gun"};
inline constexpr std::array<std::string_view, 4> projectileTypeKeywords = {
    "tracer_projectile", "billboard_projectile", "mesh_projectile", "particle_projectile"};
inline constexpr std::array<std::string_view, 4> missileTypeKeywords = {
    "do-not-use", "basic_missile", "torpedo", "particle_missile"};
inline constexpr std::array<std::string_view, 3> instantTypeKeywords = {
    "invisible_instant", "chain_instant", "particle_instant"};
inline constexpr std::array<std::string_view, 5> beamTypeKeywords = {
    "basic_beam", "single_beam", "multi_beam", "flame_beam", "particle_beam"};
inline constexpr std::array<std::string_view, 3> aiPostureKeywords = {"pursue", "engage", "defend"};
// The three trailing empty entries belong to the table: the empty word matches position 4.
inline constexpr std::array<std::string_view, 7> turretRoleKeywords = {
    "point_defense", "defense", "parents_target", "offense", "", "", ""};
inline constexpr std::array<std::string_view, 11> shipClassKeywords = {
    "ore_drone", "fighter", "corvette", "frigate", "capture", "transport", "destroyer", "cruiser",
    "carrier", "dreadnaught", "attack_station"};
inline constexpr std::array<std::string_view, 5> stationClassKeywords = {
    "transfer_platform", "defense_station", "shipyard_station", "hangar_station", "colony_platform"};
inline constexpr std::array<std::string_view, 2> asteroidTypeKeywords = {"mineable", "ore"};
inline constexpr std::array<std::string_view, 4> resourceTypeKeywords = {"energy", "food", "ore", "crew"};
inline constexpr std::array<std::string_view, 3> dockTypeKeywords = {"pod_dock", "ore_dock", "ship_dock"};
inline constexpr std::array<std::string_view, 2> explosionTypeKeywords = {"explosion_basic", "explosion_impact"};
inline constexpr std::array<std::string_view, 3> effectTypeKeywords = {"ribbon", "sound", "music"};
inline constexpr std::array<std::string_view, 5> soundTypeKeywords = {
    "basic", "looping", "pick_one", "sequence", "random"};
inline constexpr std::array<std::string_view, 4> factionTypeKeywords = {
    "no_faction", "player", "non_player", "enemy_to_player"};
inline constexpr std::array<std::string_view, 3> factionRelationKeywords = {"neutral", "friendly", "enemy"};
// Launch modes are 1 to 6, one more than their word's position; nothing converts these words.
inline constexpr std::array<std::string_view, 6> launchModeKeywords = {
    "main_game", "load_game", "tutorial", "instant_action", "custom_battle", "battle_editor"};
inline constexpr std::array<std::string_view, 4> dialogPositionKeywords = {"title", "left", "right", "none"};
// "none" names no window.
inline constexpr std::array<std::string_view, 4> dialogWindowNames = {
    "Dialog/txtTitle", "Dialog/leftBox/text", "Dialog/rightBox/text", "none"};

// Position of the first of the first `compared` entries equal to the text; nothing when none is.
std::optional<int> findKeyword(const std::string_view* entries, std::size_t compared, std::string_view text);
template <std::size_t N>
std::optional<int> findKeyword(const std::array<std::string_view, N>& table, std::string_view text)
{
    return findKeyword(table.data(), N, text);
}

// Keyword to code. Each returns its table's default for a word outside the table; when `known` is
// given it is set to whether the word was found.
int directionFromString(const std::string& text, bool* known = nullptr);            // default 0
int collisionShapeFromString(const std::string& text, bool* known = nullptr);       // default 0
int objectTypeFromString(const std::string& text, bool* known = nullptr);           // default 6 "other"
int sunTypeFromString(const std::string& text, bool* known = nullptr);              // default 0
int fireGroupFromString(const std::string& text, bool* known = nullptr);            // default 0
int weaponTypeFromString(const std::string& text, bool* known = nullptr);           // default 0
int recoilTypeFromString(const std::string& text, bool* known = nullptr);           // default 0
int projectileWeaponTypeFromString(const std::string& text, bool* known = nullptr); // default 0
int projectileTypeFromString(const std::string& text, bool* known = nullptr);       // default 0
int missileTypeFromString(const std::string& text, bool* known = nullptr);          // default 1 "basic_missile"
int instantTypeFromString(const std::string& text, bool* known = nullptr);          // default 0
int beamTypeFromString(const std::string& text, bool* known = nullptr);             // default 1 "single_beam"
int turretRoleFromString(const std::string& text, bool* known = nullptr);           // default 3 "offense"
int shipClassFromString(const std::string& text, bool* known = nullptr);            // default 1 "fighter"
int stationClassFromString(const std::string& text, bool* known = nullptr);         // default 0
int asteroidTypeFromString(const std::string& text, bool* known = nullptr);         // default 0
int resourceTypeFromString(const std::string& text, bool* known = nullptr);         // default 0
int dockTypeFromString(const std::string& text, bool* known = nullptr);             // default 0
int explosionTypeFromString(const std::string& text, bool* known = nullptr);        // default 0
int effectTypeFromString(const std::string& text, bool* known = nullptr);           // default 0
int soundTypeFromString(const std::string& text, bool* known = nullptr);            // default 0
int factionTypeFromString(const std::string& text, bool* known = nullptr);          // default 2 "non_player"
int factionRelationFromString(const std::string& text, bool* known = nullptr);      // default 0 "neutral"
int dialogPositionFromString(const std::string& text, bool* known = nullptr);       // default 3 "none"
int objectiveTypeFromString(const std::string& text, bool* known = nullptr);        // default 10 "none"
int aiCommandFromString(const std::string& text, bool* known = nullptr);            // default 28, no command
int cameraModeFromString(const std::string& text, bool* known = nullptr);           // default 0 "idle"

// Code to text: a copy of the table's entry; the empty text for a code outside the table.
std::string objectTypeToString(int code);
std::string aiPostureToString(int code);
std::string factionRelationToString(int code);
std::string objectiveTypeToString(int code);
std::string objectiveTypeDisplayName(int code);
std::string dialogWindowName(int code);

// Directory of a launch mode's maps: 1 "Data/MainGame", 3 "Data/Tutorials", 4 "Data/InstantAction",
// 5 "Save/CustomBattle"; the empty text for every other mode.
std::string gameModeDataDirectory(int launchMode);

// Colour of an objective marker: destroy red; go-to, key, build, upgrade, time and message green;
// capture yellow; pick-up, none and every other code (negative ones too) white.
Ogre::ColourValue markerColour(int objectiveType);

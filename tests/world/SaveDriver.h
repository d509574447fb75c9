// Stands in for the game state's share of a save game: calls the world's writers and loaders in the
// game's order, without the file head, the research, the missions or the tactical map. The world's tests,
// the save benchmarks and the save fuzzer all drive the world through it, so that none of them drifts
// from the order the game saves and restores in; what the game reads between the world's loaders is
// theirs to add through LoadSteps.
#pragma once
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/XmlValues.h"
#include "world/WorldManager.h"

namespace worldtest {

inline void saveWorld(const WorldManager& world, std::ostream& file)
{
    world.saveBackground(file);
    world.saveFactions(file);
    world.saveSuns(file);
    world.savePlanets(file);
    world.saveAsteroidBases(file);
    world.saveStations(file);
    world.saveCargoPods(file);
    world.saveGates(file);
    world.saveProjectiles(file);
    world.saveMissiles(file);
    world.saveAsteroids(file);
    world.saveDebris(file);
    world.saveShips(file);
}

inline std::string saveWorld(const WorldManager& world)
{
    std::ostringstream file;
    saveWorld(world, file);
    return file.str();
}

// The parsed save; it must outlive the load, as the game's does.
struct SaveDocument
{
    std::vector<char> buffer;
    XmlDocument document;
    explicit SaveDocument(const std::string& text, const std::string& name = "test save")
        : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        parseXmlDocument(document, buffer, name);
    }
};

// What the game restores of its own between the world's loaders, at the points it does; any may be left empty.
struct LoadSteps
{
    std::function<void()> afterBackground; // the mission clock
    std::function<void()> afterFactions;   // the research
    std::function<void()> beforeFinish;    // the command ship, once its ship is back
};

inline void loadWorld(WorldManager& world, XmlNode* document, const LoadSteps& steps = {})
{
    world.loadBackground(document);
    if (steps.afterBackground)
        steps.afterBackground();
    world.loadFactions(document);
    if (steps.afterFactions)
        steps.afterFactions();
    world.loadSuns(document);
    world.loadPlanets(document);
    world.loadAsteroidBases(document);
    world.loadStations(document);
    world.loadCargoPods(document);
    world.loadGates(document);
    world.loadProjectiles(document);
    world.loadMissiles(document);
    world.loadAsteroids(document);
    world.loadDebris(document);
    world.loadShips(document);
    world.applyBackground();
    if (steps.beforeFinish)
        steps.beforeFinish();
    world.finishLoad();
}

} // namespace worldtest

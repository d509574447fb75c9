// Stands in for the game state's share of a save game: calls the world's writers and loaders in the
// game's order, without the file head, the research, the missions or the tactical map.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "common/XmlValues.h"
#include "world/WorldManager.h"

namespace worldtest {

inline std::string saveWorld(const WorldManager& world)
{
    std::ostringstream file;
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
    return file.str();
}

// The parsed save; it must outlive the load, as the game's does.
struct SaveDocument
{
    std::vector<char> buffer;
    XmlDocument document;
    explicit SaveDocument(const std::string& text) : buffer(text.begin(), text.end())
    {
        buffer.push_back('\0');
        parseXmlDocument(document, buffer, "test save");
    }
};

inline void loadWorld(WorldManager& world, XmlNode* document)
{
    world.loadBackground(document);
    world.loadFactions(document);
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
    world.finishLoad();
}

} // namespace worldtest

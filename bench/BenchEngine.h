// What every benchmark of the program needs of OGRE: the engine without a render system, and a plain box
// mesh for bodies whose look does not matter.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "world/WorldEvents.h"

class Ship;
namespace Ogre { class Root; class SceneManager; }

// Started once for the program, whichever benchmark asks first.
Ogre::Root* benchRoot();

// Makes the box mesh of that name and edge length unless it exists; returns the name.
const std::string& benchBoxMesh(Ogre::SceneManager* scene, const std::string& name, float edge);

// Adds the game's generated meshes (run from the game folder) once; false when they are not there.
bool benchGeneratedMeshes();

// CPU time of this thread, so that other work on a shared machine lands on neither side.
double threadSeconds();

// CPU time of the whole process, every thread of it.
double processSeconds();
// Wall-clock time.
double wallSeconds();

// Munitions every weapon of the ship (its groups' and its turrets') has let go since it was built.
long shotsOf(const Ship* ship);

// Stands in for a running game that asks nothing of the world (never paused, no command ship, no
// research, ship changes allowed: the world behaves as with no listener at all) and counts what leaves
// it: an object that is dead as it goes has died, wherever it died (a hit, its own update, a collision).
class BenchEvents : public WorldEvents
{
public:
    bool isPaused() const override { return false; }
    CommandShip* getCommandShip() const override { return nullptr; }
    ResearchManager* getResearchManager() const override { return nullptr; }
    bool isShipChangeAllowed() const override { return true; }
    void onObjectAdded(PhysicalObject*) override {}
    void onObjectRemoved(PhysicalObject* object, bool bQuiet) override;
    void onObjectFactionChanged(PhysicalObject*) override {}
    void refreshTacticalObject(PhysicalObject*) override {}
    void onStationBuilt(PhysicalObject*) override {}
    void onMissileLaunched(PhysicalObject*) override {}
    void notifyBuild(int, int, int, int) override {}
    void createCommandShipController(PhysicalObject*) override {}

    long left = 0;           // every object that left the world
    long deaths = 0;         // of them, the dead ones
    std::map<int, long> shipDeaths; // dead ships by faction id
    long shotsOfGone = 0;    // munitions fired by ships that have left
};

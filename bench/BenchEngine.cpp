/*
 * Brings up OGRE without a render system for the benchmarks and gives them meshes, clocks and
 * battle counts. The engine and the mesh folder are set up on first use and kept in function-local
 * statics, so later calls reuse the first result. The clocks give readings to subtract, and the
 * event listener adds up losses and shots as objects leave the world.
 */
#include "BenchEngine.h"
#include "../tests/support/BoxMesh.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include <OgreControllerManager.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "ships/Ship.h"
#include "weapons/Hardpoint.h"
#include "weapons/Turret.h"
#include "world/PhysicalObject.h"

Ogre::Root* benchRoot()
{
    static Ogre::Root* root = [] {
        if (Ogre::Root* existing = Ogre::Root::getSingletonPtr())
            return existing;
        // Made before the Root, which would otherwise open a log of its own; the last argument
        // keeps this one from writing a file.
        if (!Ogre::LogManager::getSingletonPtr())
            (new Ogre::LogManager())->createLog("bench.log", true, false, true);
        auto* created = new Ogre::Root("", "", "");
        new Ogre::DefaultHardwareBufferManager();
        // Ribbon trails and animated textures need it; without a render system nothing else makes it.
        if (!Ogre::ControllerManager::getSingletonPtr())
            new Ogre::ControllerManager();
        Ogre::MaterialManager::getSingleton().initialise();
        return created;
    }();
    return root;
}

const std::string& benchBoxMesh(Ogre::SceneManager* scene, const std::string& name, float edge)
{
    // The name alone decides: asking again with another edge keeps the first size. The result
    // refers to the caller's own string.
    if (Ogre::MeshManager::getSingleton().resourceExists(name))
        return name;
    kvtest::buildBoxMesh(scene, name, edge);
    return name;
}

bool benchGeneratedMeshes()
{
    benchRoot();
    // A missing folder is remembered too, so the working directory must be right at the first
    // call.
    static const bool found = [] {
        const char* const folder = "Generated/Meshes";
        if (!std::filesystem::is_directory(folder))
            return false;
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(folder, "FileSystem", "BenchMeshes");
        groups.initialiseResourceGroup("BenchMeshes");
        return true;
    }();
    return found;
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    // The steady clock's epoch is arbitrary; only differences mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long shotsOf(const Ship* ship)
{
    long shots = 0;
    for (const WeaponGroup* group : {&ship->getPrimaryGroup(), &ship->getSecondaryGroup()})
        for (const Hardpoint* weapon : group->hardpoints)
            shots += weapon->getShotCount();
    // A turret may be without a weapon.
    for (const Turret* turret : ship->getAllTurrets())
        if (turret->getWeapon())
            shots += turret->getWeapon()->getShotCount();
    return shots;
}

void BenchEvents::onObjectRemoved(PhysicalObject* object, bool)
{
    ++left;
    if (object->isDead())
        ++deaths;
    if (object->getType() != OBJECT_SHIP)
        return;
    const auto* ship = static_cast<const Ship*>(object);
    if (object->isDead())
        ++shipDeaths[object->getFactionID()];
    // Ships leaving alive count here too, though they raise neither death count.
    shotsOfGone += shotsOf(ship);
}

// What a map can show, made ready while its loading screen is up, so that the first shot, blast, wreck or
// target marker of a game does not stall a frame loading it from disk.
//
// The preparer follows the definitions of the world's objects to everything they can bring on screen: their
// meshes and materials, weapons and turrets with their munitions, muzzle flashes, trails and blasts, debris,
// shields, hangars' fighters, the damage and engine effects, the factions' map materials and the player's HUD.
// It loads the meshes (with their skeletons and materials), the materials (with their textures) and the
// materials of the particle templates. Without a render system (tests) the same loads run and draw nothing.
#pragma once
#include <set>
#include <string>

class DefinitionManager;
class ObjectDefinition;
class WorldManager;
class WeaponBase;

class ScenePreparer
{
public:
    explicit ScenePreparer(const DefinitionManager* definitions);

    // Every object of the world and the world's factions, and the HUD of the player's faction.
    void addWorld(const WorldManager& world);
    // What an object of the definition can show, and what that leads to; null is ignored.
    void addObject(const ObjectDefinition* definition);

    // Loads what was gathered; what is already loaded costs a look-up. Names that are not found are left
    // to the code that uses them, which reports them as it always has.
    void prepare();

    // Gathers the world's and prepares it, logging what it took.
    static void prepareWorld(const WorldManager& world);

    const std::set<std::string>& getMeshes() const { return mMeshes; }
    const std::set<std::string>& getMaterials() const { return mMaterials; }
    const std::set<std::string>& getParticleTemplates() const { return mParticleTemplates; }

private:
    void addMesh(const std::string& name);
    void addMaterial(const std::string& name);
    void addParticleTemplate(const std::string& name);
    void addExplosion(int id);
    void addWeapon(int id);
    void addWeaponBase(const WeaponBase* weapon);
    void addProjectile(int id);
    void addTurret(int id);
    void addShield(int id);
    void addHangar(int id);
    void addRibbonTrail(int id);
    void addFaction(int id);
    void addHud(int factionId);

    const DefinitionManager* mDefinitions;
    // What was followed already: definitions lead to each other (a carrier's fighters, a missile's MIRVs).
    std::set<const void*> mVisited;
    std::set<int> mFactions;
    std::set<std::string> mMeshes;
    std::set<std::string> mMaterials;
    std::set<std::string> mParticleTemplates;
};

// A planet: a solid body turning slowly, with an optional atmosphere shell turning at its own rate.
// Every planet is a gravity-drive hop point.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "world/PhysicalObject.h"

class PlanetDefinition;

class Planet : public PhysicalObject
{
public:
    Planet(WorldManager* worldManager, const std::string& name, const std::string& displayName,
           const PlanetDefinition* definition, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
           int factionID);
    ~Planet() override;
    Planet(const Planet&) = delete;
    Planet& operator=(const Planet&) = delete;

    void update(float dt);
    // The "planet" element of a save.
    void save(std::ostream& file) const;
    // Second load pass, from the kept element.
    void load();

    const PlanetDefinition* getPlanetDefinition() const { return planetDefinition; }
    Ogre::SceneNode* getAtmosphereNode() const { return atmosphereNode; }
    Ogre::Entity* getAtmosphereEntity() const { return atmosphereEntity; }

private:
    void createAtmosphere();

    const PlanetDefinition* planetDefinition;
    Ogre::SceneNode* atmosphereNode = nullptr;
    Ogre::Entity* atmosphereEntity = nullptr;
};

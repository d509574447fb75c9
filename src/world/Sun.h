// A sun: the point light of the system and, by its type, a flare billboard and a spinning solid body.
// A weak, cool fill light shines from the far side so that hulls turned away from the sun still read
// against the sky instead of as black cut-outs; it casts no shadows.
#pragma once
#include <iosfwd>
#include <string>

#include <OgreVector.h>

#include "world/PhysicalObject.h"

class SunDefinition;
namespace Ogre { class Light; class SceneNode; }

enum SunType
{
    SUN_INVISIBLE = 0,
    SUN_FLARE = 1,
    SUN_PHYSICAL = 2
};

class Sun : public PhysicalObject
{
public:
    Sun(WorldManager* worldManager, const std::string& name, const std::string& displayName,
        const SunDefinition* definition, const Ogre::Vector3& position);
    ~Sun() override;
    Sun(const Sun&) = delete;
    Sun& operator=(const Sun&) = delete;

    // Physical suns turn about their own Y axis; the others stand still.
    void update(float dt);
    // The "sun" element of a save.
    void save(std::ostream& file) const;
    // Second load pass, from the kept element.
    void load();

    const SunDefinition* getSunDefinition() const { return sunDefinition; }
    int getSunType() const { return sunType; }
    Ogre::Light* getLight() const { return light; }
    Ogre::Light* getFillLight() const { return fillLight; }
    Ogre::BillboardSet* getFlareSet() const { return flareSet; }
    Ogre::Billboard* getFlare() const { return flare; }

private:
    void createLight();
    void createFillLight();
    void aimFillLight();
    void createFlare();
    void createSolidBody();

    const SunDefinition* sunDefinition;
    Ogre::BillboardSet* flareSet = nullptr;
    Ogre::Billboard* flare = nullptr;
    Ogre::Light* light = nullptr;
    Ogre::Light* fillLight = nullptr;
    Ogre::SceneNode* fillNode = nullptr;
    int sunType = SUN_INVISIBLE;
};

// A tactical map over the ships' headless world: overlays mirror real world objects of the shipped content.
#pragma once
#include <memory>

#include <Ogre.h>

#include "ShipFixture.h"
#include "common/Meshes.h"
#include "support/HeadlessEngine.h"
#include "tactical/Tactical.h"
#include "tactical/TacticalObject.h"

namespace tacticaltest {

// Plain stand-ins for the map's materials: the game's scripts need textures, which a render-system-less
// engine cannot load, and a missing material would leave a line or marker set in OGRE's default one.
inline void declareTacticalMaterials()
{
    static const char* const names[] = {
        "Tactical/Green", "Tactical/Red", "Tactical/Grey", "Tactical/Orange", "Tactical/CommandExecuting",
        "Tactical/WireframeGreen", "Tactical/WireframeRed", "Tactical/Sun", "Tactical/OrbitCircle",
        "Tactical/Turret", "Tactical/SelectedTurret", "Tactical/navObjSelected", "Tactical/navObjUnselected",
        "Objective/mSelected", "Objective/mUnselected", "Objective/ArrowMarker", "Hud/FriendlyTarget",
        "Hud/EnemyTarget", "Hud/NeutralTarget", "Tactical/CommandShipMarker", "Tactical/PlayerShipMarker",
        "Tactical/PlayerAndCommandShipMarker", "Tactical/Yellow"};
    auto& materials = Ogre::MaterialManager::getSingleton();
    for (const char* name : names)
        if (!materials.resourceExists(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME))
            materials.create(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

// The unit axis lines the main menu makes before any game; the map draws its axes with them.
inline void makeAxisLineMeshes()
{
    const std::pair<const char*, Ogre::Vector3> axes[] = {
        {"LineX.mesh", Ogre::Vector3::UNIT_X}, {"LineY.mesh", Ogre::Vector3::UNIT_Y}, {"LineZ.mesh", Ogre::Vector3::UNIT_Z}};
    Ogre::SceneManager* scratch = nullptr;
    for (const auto& [mesh, direction] : axes)
    {
        if (Ogre::MeshManager::getSingleton().resourceExists(mesh))
            continue;
        if (!scratch)
            scratch = kvtest::HeadlessEngine::get().createScene("axisLineScratch");
        Ogre::ManualObject* line = scratch->createManualObject();
        line->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_LINE_LIST);
        line->position(-direction);
        line->position(direction);
        line->end();
        line->convertToMesh(mesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        scratch->destroyManualObject(line);
    }
    if (scratch)
        kvtest::HeadlessEngine::get().destroyScene(scratch);
}

class OverlayFixture : public shiptest::ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        makeAxisLineMeshes();
        declareTacticalMaterials();
        tactical = std::make_unique<Tactical>(nullptr, world);
    }
    void TearDown() override
    {
        tactical.reset();
        ShipFixture::TearDown();
    }

    // The overlay the map keeps for the object; null when none.
    TacticalObject* overlayOf(const PhysicalObject* object) const
    {
        for (TacticalObject* overlay : tactical->getWorldOverlays())
            if (overlay->getPhysicalObject() == object)
                return overlay;
        return nullptr;
    }
    int overlayCount(const PhysicalObject* object) const
    {
        int count = 0;
        for (TacticalObject* overlay : tactical->getWorldOverlays())
            count += overlay->getPhysicalObject() == object ? 1 : 0;
        return count;
    }
    // One frame of the overlay alone, as the map's update runs it.
    static void frame(TacticalObject* overlay, float dt = shiptest::FRAME)
    {
        overlay->update(dt, Ogre::Matrix4::IDENTITY);
    }

    std::unique_ptr<Tactical> tactical;
};

} // namespace tacticaltest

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
        // The map's materials, with the particle templates before the ships' fixture would parse them alone.
        kvtest::HeadlessEngine::get().addGameMedia();
        ShipFixture::SetUp();
        makeAxisLineMeshes();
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

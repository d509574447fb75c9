// What the battle editor gives its placed objects and map file, in small for their tests: a headless scene
// with the game's meshes and materials, an overlap world and one marker set per side.
#pragma once
#include <map>
#include <memory>
#include <string>

#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "frontend/EditorCollisionWorld.h"
#include "frontend/EditorObject.h"
#include "support/HeadlessEngine.h"

namespace kvtest {

// The shipped definitions; the placed objects find them through the store's process-wide pointer.
inline const DefinitionManager& editorDefinitions()
{
    static DefinitionManager manager; // the game folder's data: the tests run there
    return manager;
}

class EditorFixture : public ::testing::Test, public EditorObjectOwner
{
protected:
    void SetUp() override
    {
        HeadlessEngine::get().addGameMedia();
        editorDefinitions();
        scene = HeadlessEngine::get().createScene(::testing::UnitTest::GetInstance()->current_test_info()->name());
        collisions = std::make_unique<EditorCollisionWorld>(scene);
    }
    void TearDown() override
    {
        objects.clear();
        collisions.reset();
        HeadlessEngine::get().destroyScene(scene);
    }

    Ogre::SceneManager* getSceneManager() const override { return scene; }
    EditorCollisionWorld* getCollisionWorld() const override { return collisions.get(); }
    // One set per faction type, as the editor keeps one for each side.
    Ogre::BillboardSet* markerSetForFaction(int faction) override
    {
        const FactionDefinition* definition = editorDefinitions().getFaction(faction);
        const int side = definition ? definition->factionType : 0;
        Ogre::BillboardSet*& set = markerSets[side];
        if (!set)
        {
            set = scene->createBillboardSet("markers " + std::to_string(side));
            scene->getRootSceneNode()->attachObject(set);
        }
        return set;
    }

    // A new object of the kind kept by the fixture (deleted before the scene goes), placed at the point.
    template <class Kind, class Definition> Kind* place(const Definition* definition, const Ogre::Vector3& at)
    {
        EXPECT_NE(definition, nullptr);
        auto object = std::make_unique<Kind>(this, definition);
        object->setPosition(at);
        Kind* raw = object.get();
        objects.push_back(std::move(object));
        return raw;
    }
    template <class Kind> Kind* keep(Kind* object)
    {
        objects.emplace_back(object);
        return object;
    }
    void removeObject(Object* object)
    {
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it->get() == object)
            {
                objects.erase(it);
                return;
            }
    }

    static const DefinitionManager& definitions() { return editorDefinitions(); }
    static int id(const char* text) { return hashString(text); }

    Ogre::SceneManager* scene = nullptr;
    std::unique_ptr<EditorCollisionWorld> collisions;
    std::map<int, Ogre::BillboardSet*> markerSets;
    std::vector<std::unique_ptr<Object>> objects;
};

} // namespace kvtest

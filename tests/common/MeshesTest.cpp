// Whether a mesh can be shown: made in code or loading from a sound file, yes; no file, a damaged file or
// only a name OGRE kept from an earlier failed attempt, no.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Meshes.h"
#include "support/HeadlessEngine.h"

namespace fs = std::filesystem;

namespace {

const char* const GROUP = "KvMeshesTest";

class MeshesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = kvtest::HeadlessEngine::get().createScene("MeshesTest");
        std::string pattern = (fs::temp_directory_path() / "kvmeshes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        auto& meshes = Ogre::MeshManager::getSingleton();
        for (const char* name : {"kvMeshesTestCode.mesh", "kvMeshesTestFile.mesh", "kvMeshesTestDamaged.mesh",
                                 "kvMeshesTestMissing.mesh"})
            if (Ogre::MeshPtr mesh = meshes.getByName(name, Ogre::RGN_AUTODETECT))
                meshes.remove(mesh);
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        if (groups.resourceGroupExists(GROUP))
            groups.destroyResourceGroup(GROUP);
        kvtest::HeadlessEngine::get().destroyScene(scene);
        fs::remove_all(folder);
    }

    // A one-triangle mesh made in code under the name.
    Ogre::MeshPtr codeMesh(const std::string& name)
    {
        Ogre::ManualObject* triangle = scene->createManualObject(name + "Builder");
        triangle->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        triangle->position(0, 0, 0);
        triangle->position(1, 0, 0);
        triangle->position(0, 1, 0);
        triangle->end();
        Ogre::MeshPtr mesh = triangle->convertToMesh(name);
        scene->destroyManualObject(triangle);
        return mesh;
    }

    Ogre::SceneManager* scene = nullptr;
    fs::path folder;
};

TEST_F(MeshesTest, OnlyAMeshThatReallyLoadsCanBeShown)
{
    auto& meshes = Ogre::MeshManager::getSingleton();
    EXPECT_TRUE(canLoadMesh(codeMesh("kvMeshesTestCode.mesh")->getName())) << "made in code";

    // A sound file and a damaged one in a resource location of their own.
    {
        Ogre::MeshPtr source = codeMesh("kvMeshesTestSource");
        Ogre::MeshSerializer().exportMesh(source.get(), (folder / "kvMeshesTestFile.mesh").string());
        meshes.remove(source);
    }
    std::ofstream(folder / "kvMeshesTestDamaged.mesh") << "this is no mesh";
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder.string(), "FileSystem", GROUP);

    EXPECT_TRUE(canLoadMesh("kvMeshesTestFile.mesh"));
    const Ogre::MeshPtr loaded = meshes.getByName("kvMeshesTestFile.mesh", Ogre::RGN_AUTODETECT);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->isLoaded());
    EXPECT_NO_THROW(scene->destroyEntity(scene->createEntity("kvMeshesTestFile.mesh")));

    EXPECT_FALSE(canLoadMesh("kvMeshesTestDamaged.mesh"));
    EXPECT_FALSE(meshes.resourceExists("kvMeshesTestDamaged.mesh", Ogre::RGN_AUTODETECT))
        << "the failed load leaves no name behind";
    EXPECT_FALSE(canLoadMesh(""));
}

TEST_F(MeshesTest, ANameLeftByAFailedLoadIsNoMesh)
{
    auto& meshes = Ogre::MeshManager::getSingleton();
    // What the menu background did: asked for a mesh that has no file.
    EXPECT_THROW(scene->createEntity("kvMeshesTestMissing.mesh"), Ogre::Exception);
    ASSERT_TRUE(meshes.resourceExists("kvMeshesTestMissing.mesh", Ogre::RGN_AUTODETECT))
        << "OGRE keeps the name of a mesh it failed to load";

    EXPECT_FALSE(canLoadMesh("kvMeshesTestMissing.mesh"));
    EXPECT_FALSE(meshes.resourceExists("kvMeshesTestMissing.mesh", Ogre::RGN_AUTODETECT));
    EXPECT_FALSE(canLoadMesh("kvMeshesTestMissing.mesh")) << "asked again";

    // Once a mesh of that name exists, it counts.
    codeMesh("kvMeshesTestMissing.mesh");
    EXPECT_TRUE(canLoadMesh("kvMeshesTestMissing.mesh"));
}

} // namespace

// Renders the generated ships and stations in a real OpenGL window, one framed cell each, and saves the
// picture (meshGallery.png in the game folder; the docs keep a copy). Needs a display: ctest runs under
// xvfb-run, elsewhere the test is skipped.
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/HeadlessEngine.h"

namespace {

const char* const kPluginDir = KV_OGRE_PLUGIN_DIR "/";
const int kColumns = 5;
const int kRows = 4;
const int kCell = 256;

const std::vector<std::string>& galleryMeshes()
{
    static const std::vector<std::string> names = {
        "kvFighter.mesh",          "kvOreDrone.mesh",        "kvCorvette.mesh",         "kvFrigate.mesh",
        "kvCapture.mesh",          "kvTransport.mesh",       "kvDestroyer.mesh",        "kvCruiser.mesh",
        "kvCarrier.mesh",          "kvDreadnaught.mesh",     "kvTransferPlatform.mesh", "kvDefenseStation.mesh",
        "kvShipyardStation.mesh",  "kvHangarStation.mesh",   "kvColonyPlatform.mesh",   "kvAsteroidBase.mesh",
        "kvGate.mesh",             "kvAsteroidOre.mesh",     "kvTurretHeavy.mesh",      "kvCargoPod.mesh",
    };
    return names;
}

// OGRE with the GL render system and one window, torn down completely at the end of the test.
class GalleryEngine
{
public:
    GalleryEngine()
    {
        mLog = new Ogre::LogManager();
        mLog->createLog("MeshGallery.log", true, false, false);
        mRoot = new Ogre::Root("", "", "");
        for (const char* plugin : {"RenderSystem_GL", "Codec_STBI", "Plugin_ParticleFX"})
            mRoot->loadPlugin(std::string(kPluginDir) + plugin);
        mRoot->setRenderSystem(mRoot->getRenderSystemByName("OpenGL Rendering Subsystem"));
        mRoot->initialise(false);
        Ogre::NameValuePairList params{{"left", "0"}, {"top", "0"}, {"vsync", "false"}};
        mWindow = mRoot->createRenderWindow("Kelvarion mesh gallery", kColumns * kCell, kRows * kCell, false, &params);
        auto& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string game = kvtest::gameDir();
        for (const char* sub : {"Generated/Meshes", "Generated/Textures", "Media/Materials", "Media/Particles"})
            groups.addResourceLocation(game + "/" + sub, "FileSystem", "General");
        groups.initialiseAllResourceGroups();
    }

    ~GalleryEngine()
    {
        delete mRoot;
        delete mLog;
    }

    Ogre::Root* root() const { return mRoot; }
    Ogre::RenderWindow* window() const { return mWindow; }

private:
    Ogre::LogManager* mLog = nullptr;
    Ogre::Root* mRoot = nullptr;
    Ogre::RenderWindow* mWindow = nullptr;
};

// Places each mesh far from the others and gives it its own camera and viewport cell, framed by its
// bounding box, seen from ahead, port side and above.
void buildGallery(Ogre::SceneManager* scene, Ogre::RenderWindow* window)
{
    scene->setAmbientLight(Ogre::ColourValue(0.35f, 0.35f, 0.38f));
    Ogre::Light* sun = scene->createLight("galleryLight");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    sun->setDiffuseColour(1.0f, 0.97f, 0.9f);
    sun->setSpecularColour(1.0f, 1.0f, 1.0f);
    Ogre::SceneNode* lightNode = scene->getRootSceneNode()->createChildSceneNode();
    lightNode->setDirection(Ogre::Vector3(1.0f, -0.8f, 0.6f).normalisedCopy(), Ogre::Node::TS_WORLD);
    lightNode->attachObject(sun);
    scene->setSkyBox(true, "Space/Blue_Space", 5000);

    const auto& names = galleryMeshes();
    for (size_t i = 0; i < names.size(); ++i)
    {
        Ogre::Entity* entity = scene->createEntity(names[i]);
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(float(i) * 5000.0f, 0, 0));
        node->attachObject(entity);
        const Ogre::AxisAlignedBox box = entity->getBoundingBox();
        const Ogre::Vector3 centre = node->getPosition() + box.getCenter();
        const float radius = box.getHalfSize().length();

        Ogre::Camera* camera = scene->createCamera("galleryCamera" + std::to_string(i));
        camera->setNearClipDistance(radius * 0.05f);
        camera->setFarClipDistance(radius * 20.0f + 20000.0f); // beyond the sky box corners
        camera->setFOVy(Ogre::Degree(40));
        Ogre::SceneNode* camNode = scene->getRootSceneNode()->createChildSceneNode();
        camNode->setPosition(centre + Ogre::Vector3(-1.0f, 0.6f, -0.55f).normalisedCopy() * radius * 2.6f);
        camNode->lookAt(centre, Ogre::Node::TS_WORLD);
        camNode->attachObject(camera);

        const int column = int(i) % kColumns, row = int(i) / kColumns;
        Ogre::Viewport* viewport = window->addViewport(camera, int(i), float(column) / kColumns, float(row) / kRows,
                                                       1.0f / kColumns, 1.0f / kRows);
        viewport->setBackgroundColour(Ogre::ColourValue::Black);
        camera->setAspectRatio(1.0f);
    }
}

// Share of a cell's pixels noticeably brighter than the dark sky: lit hull, not stars.
float litShare(const Ogre::Image& image, int column, int row)
{
    const int cellW = int(image.getWidth()) / kColumns, cellH = int(image.getHeight()) / kRows;
    int lit = 0;
    for (int y = row * cellH; y < (row + 1) * cellH; ++y)
        for (int x = column * cellW; x < (column + 1) * cellW; ++x)
        {
            const Ogre::ColourValue c = image.getColourAt(size_t(x), size_t(y), 0);
            if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.3f)
                ++lit;
        }
    return float(lit) / float(cellW * cellH);
}

} // namespace

TEST(MeshGallery, RendersEveryShownMeshVisiblyInItsCell)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    if (Ogre::Root::getSingletonPtr())
        GTEST_SKIP() << "another OGRE root lives in this process; ctest runs this test on its own";

    const std::string picture = kvtest::gameDir() + "/meshGallery.png";
    {
        GalleryEngine engine;
        Ogre::SceneManager* scene = engine.root()->createSceneManager();
        buildGallery(scene, engine.window());
        for (int frame = 0; frame < 3; ++frame)
            engine.root()->renderOneFrame();
        engine.window()->writeContentsToFile(picture);

        Ogre::Image image;
        auto* file = new std::ifstream(picture, std::ios::binary);
        ASSERT_TRUE(file->good()) << "no picture written to " << picture;
        Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(file, true));
        image.load(stream, "png");
        const auto& names = galleryMeshes();
        for (size_t i = 0; i < names.size(); ++i)
        {
            const float share = litShare(image, int(i) % kColumns, int(i) / kColumns);
            EXPECT_GT(share, 0.03f) << names[i] << " barely shows in its cell";
            EXPECT_LT(share, 0.9f) << names[i] << " fills its whole cell";
        }
    }
}

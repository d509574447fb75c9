// Renders the generated ships and stations in a real OpenGL window, one framed cell each, and saves the
// picture (meshGallery.png in the game folder; the docs keep a copy), then each faction's fleet in its
// livery (fleet-<faction>.png). Needs a display: ctest runs under xvfb-run, elsewhere the test is skipped.
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Files.h"
#include "common/Livery.h"
#include "common/XmlValues.h"
#include "data/FactionDefinition.h"
#include "GalleryWindow.h"
#include "support/HeadlessEngine.h"

namespace {

// The grid holds 5 x 4 = 20 cells, exactly one per name in galleryMeshes(), in a window of 1280 x
// 1024 pixels. A 21st mesh would land in row 4, below the window's edge, so the row or column
// count must grow together with the list.
const int kColumns = 5;
const int kRows = 4;
const int kCell = 256;

// The position in this list decides the cell: buildGallery() fills cells left to right, top to
// bottom, and the test finds them again by the same index. Reordering the names moves the pictures
// but breaks nothing.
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

// The shipped factions, as their files describe them.
std::vector<std::unique_ptr<FactionDefinition>> shippedFactions()
{
    std::vector<std::unique_ptr<FactionDefinition>> factions;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kvtest::gameDir() + "/Data/Factions"))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so sorting by file name keeps the result the
    // same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
    {
        // The parser works inside the buffer and its nodes point into that text, so the buffer is
        // declared first and outlives the document. Both are gone at the end of each pass, so a
        // definition cannot go back to its XML later.
        std::vector<char> buffer = readTextFile(kvtest::gameDir() + "/Data/Factions", file);
        XmlDocument document;
        parseXmlDocument(document, buffer, file);
        factions.push_back(std::make_unique<FactionDefinition>(&document, file));
    }
    return factions;
}

// Searching backwards from position 0 can only match at the start, so the first test is a prefix
// check: "kvTurretHeavy.mesh" gives 0 and is turned down. The other exceptions are compared by
// their full name.
bool liveried(const std::string& mesh)
{
    return mesh.rfind("kvTurret", 0) != 0 && mesh != "kvGate.mesh" && mesh != "kvAsteroidOre.mesh" &&
           mesh != "kvCargoPod.mesh";
}

// Places each mesh far from the others and gives it its own camera and viewport cell, framed by its
// bounding box, seen from ahead, port side and above. Ships and stations fly the player's colours.
void buildGallery(Ogre::SceneManager* scene, Ogre::RenderWindow* window)
{
    // Taken out of the temporary list, which dies after the loop. If no faction has the id
    // "player" this stays null, and the meshes are then drawn without a livery.
    std::unique_ptr<FactionDefinition> player;
    for (auto& faction : shippedFactions())
        if (faction->factionID == "player")
            player = std::move(faction);
    gallery::lightSpace(scene, "galleryLight", Ogre::ColourValue(0.35f, 0.35f, 0.38f),
                        Ogre::ColourValue(1.0f, 0.97f, 0.9f), Ogre::Vector3(1.0f, -0.8f, 0.6f))
        ->setSpecularColour(1.0f, 1.0f, 1.0f);

    const auto& names = galleryMeshes();
    for (size_t i = 0; i < names.size(); ++i)
    {
        Ogre::Entity* entity = scene->createEntity(names[i]);
        if (player && liveried(names[i]))
            applyLivery(entity, "", *player);
        // The row runs along +X while the cameras look about 39 degrees away from that axis. The
        // corner of a cell's view reaches only about 27 degrees, so neighbours stay out of frame
        // as long as a mesh is small against the 5000 spacing.
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(float(i) * 5000.0f, 0, 0));
        node->attachObject(entity);
        // The entity's box is in its own space. The node is neither turned nor scaled, so adding
        // its position is enough to get the centre in the world.
        const Ogre::AxisAlignedBox box = entity->getBoundingBox();
        const Ogre::Vector3 centre = node->getPosition() + box.getCenter();
        const float radius = box.getHalfSize().length();

        Ogre::Camera* camera = scene->createCamera("galleryCamera" + std::to_string(i));
        camera->setNearClipDistance(radius * 0.05f);
        camera->setFarClipDistance(radius * 20.0f + 20000.0f); // beyond the sky box corners
        camera->setFOVy(Ogre::Degree(40));
        Ogre::SceneNode* camNode = scene->getRootSceneNode()->createChildSceneNode();
        // Distance follows size, so small and large meshes look equally big. At 2.6 radii and a 40
        // degree view, the picture reaches 2.6 * tan(20) = 0.95 radii to each side of the centre.
        camNode->setPosition(centre + Ogre::Vector3(-1.0f, 0.6f, -0.55f).normalisedCopy() * radius * 2.6f);
        camNode->setFixedYawAxis(true); // up stays up
        // The direction is worked out from the node's current position, so this has to come after
        // setPosition().
        camNode->lookAt(centre, Ogre::Node::TS_WORLD);
        camNode->attachObject(camera);

        // For example, mesh 7 gets column 2 and row 1, a viewport starting at 0.4 across and 0.25
        // down. The index also serves as the Z order, which must differ between the viewports of
        // one window.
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
    // Cell size comes from the picture itself, not from kCell, so the shares hold for whatever
    // size was saved.
    const int cellW = int(image.getWidth()) / kColumns, cellH = int(image.getHeight()) / kRows;
    int lit = 0;
    for (int y = row * cellH; y < (row + 1) * cellH; ++y)
        for (int x = column * cellW; x < (column + 1) * cellW; ++x)
        {
            const Ogre::ColourValue c = image.getColourAt(size_t(x), size_t(y), 0);
            // The weights add up to 1, so a grey pixel's brightness is its own level: 0.31 counts
            // as lit, 0.3 does not.
            if (0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.3f)
                ++lit;
        }
    return float(lit) / float(cellW * cellH);
}

// A faction's fleet in formation, heading -Z, as a player meets it: seen from ahead, port side and above,
// capital ships far off, escorts nearer, fighters close by. Each ship is placed by where it shows in the
// picture (x and y from -1 to 1) and how far from the camera it flies.
struct FleetShip
{
    const char* mesh;
    float screenX, screenY, distance;
    float yawDegrees;
};

// A mesh may be listed more than once; buildFleet() creates a separate entity for each entry.
const std::vector<FleetShip>& fleetFormation()
{
    static const std::vector<FleetShip> ships = {
        {"kvDreadnaught.mesh", 0.3f, 0.3f, 950, -6}, {"kvCarrier.mesh", -0.55f, 0.42f, 1050, 5},
        {"kvCruiser.mesh", -0.05f, 0.0f, 620, -3},    {"kvTransport.mesh", -0.72f, -0.1f, 430, 2},
        {"kvDestroyer.mesh", 0.62f, -0.12f, 470, 4},  {"kvDestroyer.mesh", -0.38f, 0.2f, 560, -2},
        {"kvFrigate.mesh", 0.3f, -0.42f, 300, 3},     {"kvFrigate.mesh", -0.3f, -0.3f, 290, -4},
        {"kvCorvette.mesh", 0.62f, -0.62f, 170, 6},   {"kvCorvette.mesh", 0.02f, -0.6f, 190, 0},
        {"kvFighter.mesh", -0.55f, -0.58f, 70, -8},   {"kvFighter.mesh", -0.4f, -0.7f, 80, -2},
        {"kvFighter.mesh", -0.66f, -0.78f, 86, 5},
    };
    return ships;
}

// Expects a fresh scene manager and a window without viewports: the light and camera names are
// fixed, and the viewport takes the default Z order.
void buildFleet(Ogre::SceneManager* scene, Ogre::RenderWindow* window, const FactionDefinition& faction)
{
    gallery::lightSpace(scene, "fleetLight", Ogre::ColourValue(0.32f, 0.32f, 0.36f),
                        Ogre::ColourValue(1.0f, 0.96f, 0.88f), Ogre::Vector3(0.8f, -0.6f, 0.7f))
        ->setSpecularColour(1.0f, 1.0f, 1.0f);

    Ogre::Camera* camera = scene->createCamera("fleetCamera");
    camera->setNearClipDistance(5.0f);
    camera->setFarClipDistance(20000.0f);
    camera->setFOVy(Ogre::Degree(42));
    Ogre::SceneNode* camNode = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(-450, 260, -800));
    camNode->setFixedYawAxis(true);
    camNode->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    camNode->attachObject(camera);
    Ogre::Viewport* viewport = window->addViewport(camera);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);
    // The ratio can only be read once the viewport exists; a 1280 x 720 window gives 1.78.
    const float aspect = float(viewport->getActualWidth()) / float(viewport->getActualHeight());
    camera->setAspectRatio(aspect);

    const Ogre::Quaternion view = camNode->getOrientation();
    // 21 degrees is half of the camera's 42 degree view, and the two must change together, or
    // ships miss their places in the picture.
    const float tanY = std::tan(Ogre::Degree(21).valueRadians()), tanX = tanY * aspect;
    for (const FleetShip& ship : fleetFormation())
    {
        Ogre::Entity* entity = scene->createEntity(ship.mesh);
        applyLivery(entity, "", faction);
        // A camera looks along its own -Z, so this is the point at depth 1 that shows at the
        // wanted spot, and distance then scales it as depth. At 1280 x 720 the dreadnaught (0.3,
        // 0.3, 950) lands about 194 units right of the view axis, 109 above it and 950 ahead.
        const Ogre::Vector3 local(ship.screenX * tanX, ship.screenY * tanY, -1.0f);
        // Taking off the box centre puts the middle of the hull at that point, rather than the
        // mesh's origin.
        const Ogre::Vector3 at = camNode->getPosition() + view * local * ship.distance - entity->getBoundingBox().getCenter();
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode(
            at, Ogre::Quaternion(Ogre::Degree(ship.yawDegrees), Ogre::Vector3::UNIT_Y));
        node->attachObject(entity);
    }
}

// Share of the picture's pixels near the colour (each channel within the tolerance).
float shareNear(const Ogre::Image& image, const Ogre::ColourValue& colour, float tolerance)
{
    // All three channels must be near at once, so a pixel of the right brightness but another hue
    // does not count.
    size_t near = 0;
    for (size_t y = 0; y < image.getHeight(); ++y)
        for (size_t x = 0; x < image.getWidth(); ++x)
        {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            if (std::fabs(c.r - colour.r) < tolerance && std::fabs(c.g - colour.g) < tolerance &&
                std::fabs(c.b - colour.b) < tolerance)
                ++near;
        }
    return float(near) / float(image.getWidth() * image.getHeight());
}

} // namespace

TEST(MeshGallery, RendersEveryShownMeshVisiblyInItsCell)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    // OGRE allows a single Root per process, and the gallery engine needs to create its own.
    if (Ogre::Root::getSingletonPtr())
        GTEST_SKIP() << "another OGRE root lives in this process; ctest runs this test on its own";

    const std::string picture = kvtest::gameDir() + "/meshGallery.png";
    {
        gallery::GalleryEngine engine("Kelvarion mesh gallery", "MeshGallery.log", kColumns * kCell, kRows * kCell);
        Ogre::SceneManager* scene = engine.root()->createSceneManager();
        buildGallery(scene, engine.window());
        // Frames have to be drawn before the window is saved, since the file holds what was last
        // rendered.
        for (int frame = 0; frame < 3; ++frame)
            engine.root()->renderOneFrame();
        engine.window()->writeContentsToFile(picture);

        ASSERT_TRUE(std::filesystem::exists(picture)) << "no picture written to " << picture;
        const Ogre::Image image = gallery::readPicture(picture);
        const auto& names = galleryMeshes();
        for (size_t i = 0; i < names.size(); ++i)
        {
            // Column and row must be worked out as in buildGallery(), or a share would be blamed
            // on the wrong mesh. In a 256 x 256 cell the lower limit of 0.03 means about 1966 lit
            // pixels. Failed expectations do not stop the loop, so one run reports every bad cell.
            const float share = litShare(image, int(i) % kColumns, int(i) / kColumns);
            EXPECT_GT(share, 0.03f) << names[i] << " barely shows in its cell";
            EXPECT_LT(share, 0.9f) << names[i] << " fills its whole cell";
        }
    }
}

TEST(MeshGallery, EachFactionsFleetFliesItsLivery)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    if (Ogre::Root::getSingletonPtr())
        GTEST_SKIP() << "another OGRE root lives in this process; ctest runs this test on its own";

    const auto factions = shippedFactions();
    // Without this, an empty folder would let the loop below pass without checking anything.
    ASSERT_GE(factions.size(), 4u);
    gallery::GalleryEngine engine("Kelvarion mesh gallery", "MeshGallery.log", 1280, 720);
    for (const auto& faction : factions)
    {
        SCOPED_TRACE(faction->factionID);
        // Each faction gets its own scene, so buildFleet() can use the same names again and no
        // ships carry over from the previous fleet.
        Ogre::SceneManager* scene = engine.root()->createSceneManager();
        buildFleet(scene, engine.window(), *faction);
        for (int frame = 0; frame < 3; ++frame)
            engine.root()->renderOneFrame();
        const std::string picture = kvtest::gameDir() + "/fleet-" + faction->factionID + ".png";
        engine.window()->writeContentsToFile(picture);
        // Viewports go first because they refer to a camera owned by the scene destroyed next. It
        // also leaves the window free for the next faction's viewport.
        engine.window()->removeAllViewports();
        engine.root()->destroySceneManager(scene);

        // The stripes show in the faction's colour, lit or in shade, on a visible share of the picture.
        const Ogre::Image image = gallery::readPicture(picture);
        // An empty picture would make shareNear() divide by zero, so the test ends here instead.
        ASSERT_GT(image.getWidth(), 0u) << "no picture written to " << picture;
        const Ogre::ColourValue accent = faction->liveryAccentColor;
        float share = 0.0f;
        // Adds up three brightness steps of the accent. A channel at 1.0 is looked for around 0.5,
        // 0.75 and 1.0, each within 0.1, while a channel at 0 must stay below 0.1 in all three.
        for (float light : {0.5f, 0.75f, 1.0f})
            share += shareNear(image, Ogre::ColourValue(accent.r * light, accent.g * light, accent.b * light), 0.1f);
        // At 1280 x 720 this asks for more than about 1843 matching pixels.
        EXPECT_GT(share, 0.002f) << "the fleet barely shows its accent colour";
    }
}

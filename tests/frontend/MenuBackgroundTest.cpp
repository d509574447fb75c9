// The menu background: the pick that never repeats the last, its memory in "lastLoad.xml", the scene a
// file builds (settings, objects, turrets, motion) and the shipped backgrounds.
#include <set>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <gtest/gtest.h>

#include "common/Livery.h"
#include "common/StringId.h"
#include "data/AsteroidBaseDefinition.h"
#include "data/AsteroidDefinition.h"
#include "data/DefinitionManager.h"
#include "data/FactionDefinition.h"
#include "data/StationDefinition.h"
#include "data/ObjectDefinition.h"
#include "data/ShipDefinition.h"
#include "data/TurretDefinition.h"
#include "frontend/FrontendTestSupport.h"
#include "frontend/MenuBackground.h"
#include "support/HeadlessEngine.h"

namespace {

// The static is built on the first call and shared by the tests in this file, so the data is
// loaded once, and the const reference keeps one test from changing it for the next.
const DefinitionManager& definitions()
{
    static DefinitionManager manager; // the game folder's data: the tests run there
    return manager;
}

TEST(BackgroundPick, NeverTheLastOneAndEveryOtherCanComeUp)
{
    for (int count : {2, 3, 5})
        for (int last = 0; last < count; ++last)
        {
            std::set<int> seen;
            // Fifty consecutive random values are far more than the at most four allowed results,
            // so each of them must come up; for three files and last 1, seen has to end as 0 and
            // 2.
            for (unsigned random = 0; random < 50; ++random)
            {
                const int pick = MenuBackground::pickBackground(count, last, random);
                ASSERT_GE(pick, 0);
                ASSERT_LT(pick, count);
                EXPECT_NE(pick, last) << count << " files, last " << last << ", random " << random;
                seen.insert(pick);
            }
            EXPECT_EQ(seen.size(), static_cast<size_t>(count - 1)) << count << " files, last " << last;
        }
    // The last index of three, drawn again, wraps to the first; a single file is shown every time.
    EXPECT_EQ(MenuBackground::pickBackground(3, 2, 2), 0);
    EXPECT_EQ(MenuBackground::pickBackground(1, 0, 7), 0);
    // A remembered index beyond the files (one was removed) never blocks a pick.
    EXPECT_EQ(MenuBackground::pickBackground(2, 5, 1), 1);
    // With no files there is no valid index, and -1 says so.
    EXPECT_EQ(MenuBackground::pickBackground(0, 0, 1), -1);
}

// Gives each test a fresh scene with a camera and two scratch folders of its own: one holds the
// background files, the other the remembered pick, so the tests leave the real game folder alone.
class MenuBackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kvtest::HeadlessEngine::get().addGameMedia();
        // Loads the definitions before the test body runs, so nothing logged on loading lands in
        // the LogLines a test opens.
        definitions();
        scene = kvtest::HeadlessEngine::get().createScene("MenuBackgroundTest");
        camera = scene->createCamera("MenuCam");
        // The camera starts on a node of its own, so a background that sets the camera has to move
        // it off this one.
        scene->getRootSceneNode()->createChildSceneNode("MenuCamNode")->attachObject(camera);
    }
    void TearDown() override { kvtest::HeadlessEngine::get().destroyScene(scene); }

    // Each call makes a separate MenuBackground over the same scene and folders, so what one
    // call's object remembers reaches the next only through the scene or the files.
    MenuBackground background(bool bareBones = false)
    {
        return MenuBackground(scene, camera, definitions(), bareBones, backgrounds.path(), state.path());
    }
    // The body follows the XML declaration without a common root element, so a scene is a row of
    // top-level elements and an empty body leaves just the declaration.
    std::string writeScene(const std::string& name, const std::string& body)
    {
        return backgrounds.write(name, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
    }

    kvtest::ScratchFolder backgrounds;
    kvtest::ScratchFolder state;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Camera* camera = nullptr;
};

TEST_F(MenuBackgroundTest, ConsecutiveRunsNeverShowTheSameBackgroundAndTheSeedVariesTheFirst)
{
    for (const char* name : {"a.xml", "b.xml", "c.xml"})
        writeScene(name, "");
    // An old game's memory among the backgrounds is not a background.
    writeScene("lastLoad.xml", "<lastLoad attr1=\"0\"/>");
    EXPECT_EQ(background().listBackgrounds(), (std::vector<std::string>{"a.xml", "b.xml", "c.xml"}));

    // One run of the game: its own scene.
    auto run = [&](unsigned seed) {
        // Each run gets a new scene and a new MenuBackground, so the last pick has to travel to
        // the next run through lastLoad.xml. The camera is null, which these empty scenes allow.
        Ogre::SceneManager* own = kvtest::HeadlessEngine::get().createScene("Run");
        MenuBackground menu(own, nullptr, definitions(), false, backgrounds.path(), state.path());
        const std::string shown = menu.loadRandomBackground(seed);
        kvtest::HeadlessEngine::get().destroyScene(own);
        return shown;
    };
    std::string previous;
    for (unsigned i = 0; i < 12; ++i)
    {
        const std::string shown = run(i * 7919u);
        EXPECT_NE(shown, previous) << "run " << i;
        previous = shown;
    }
    EXPECT_TRUE(state.has("lastLoad.xml"));

    std::set<std::string> firsts;
    for (unsigned seed = 0; seed < 20; ++seed)
    {
        // Without the remembered pick each run counts as a first one, so a difference between the
        // names comes from the seed.
        std::filesystem::remove(state.path() + "/lastLoad.xml");
        firsts.insert(run(seed));
    }
    EXPECT_GT(firsts.size(), 1u) << "the first background of a run depends on the seed";
}

TEST_F(MenuBackgroundTest, TheLastPickIsKeptInTheGameFolderAndABrokenOrUnwritableOneIsNoHarm)
{
    MenuBackground menu = background();
    // A missing file reads as 0, the same as a remembered first background.
    EXPECT_EQ(menu.readLastBackground(), 0) << "no file yet";
    ASSERT_TRUE(menu.writeLastBackground(2));
    // The whole text is compared, so the declaration, the attribute name and the final newline are
    // fixed along with the number.
    EXPECT_EQ(state.read("lastLoad.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<lastLoad attr1=\"2\"/>\n");
    EXPECT_EQ(menu.readLastBackground(), 2);

    // The element is cut off before its end, so parsing fails; the 1 that can still be read in it
    // must not be used, and the log has to name the file.
    state.write("lastLoad.xml", "<lastLoad attr1=\"1\"");
    kvtest::LogLines log;
    EXPECT_EQ(menu.readLastBackground(), 0);
    EXPECT_TRUE(log.has("lastLoad.xml")) << log.text;

    // A plain file used as a folder makes the write fail for any user, whatever the rights, where
    // a write-protected folder would not stop root.
    state.write("blocker", "");
    MenuBackground unwritable(scene, camera, definitions(), false, backgrounds.path(), state.path() + "/blocker");
    // With a single background the result is the same for any seed, so the name can be checked
    // although the pick cannot be stored.
    writeScene("only.xml", "");
    EXPECT_FALSE(unwritable.writeLastBackground(0));
    EXPECT_EQ(unwritable.loadRandomBackground(3), "only.xml") << "the menu still shows its background";
}

TEST_F(MenuBackgroundTest, SettingsPlaceTheCameraTheLightAndTheSky)
{
    writeScene("s.xml",
               "<shipModeBackground attr1=\"Space/Blue_Space\"/><cameraPosition x=\"1\" y=\"2\" z=\"3\"/>"
               "<cameraOrientation w=\"0\" x=\"0\" y=\"1\" z=\"0\"/><lightPosition x=\"10\" y=\"20\" z=\"30\"/>"
               "<mainDiffuse r=\"0.5\" g=\"0.6\" b=\"0.7\"/><mainAmbient r=\"0.2\" g=\"0.3\" b=\"0.4\"/>");
    // The MenuBackground is a temporary that is gone after this statement; the scene must keep
    // what it built.
    background().loadBackgroundScene("s.xml");
    Ogre::SceneNode* cameraNode = scene->getSceneNode("CamNode");
    // The camera hung on MenuCamNode before; Ogre lets an object have one parent node, so it must
    // have been detached and attached anew.
    EXPECT_EQ(camera->getParentSceneNode(), cameraNode);
    EXPECT_EQ(cameraNode->getPosition(), Ogre::Vector3(1, 2, 3));
    // The file's w, x, y, z map to the quaternion's arguments in that order; (0, 0, 1, 0) is a
    // half turn about Y.
    EXPECT_TRUE(cameraNode->getOrientation().equals(Ogre::Quaternion(0, 0, 1, 0), Ogre::Degree(0.01f)));
    Ogre::Light* light = scene->getLight("SunLight");
    EXPECT_EQ(light->getParentSceneNode()->getPosition(), Ogre::Vector3(10, 20, 30));
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(0.5f, 0.6f, 0.7f));
    EXPECT_GT(light->getAttenuationConstant(), 0.0f) << "a light whose strength is not a division by zero";
    // The file gives only r, g and b; the alpha has to come out as 1.
    EXPECT_EQ(scene->getAmbientLight(), Ogre::ColourValue(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_TRUE(scene->isSkyBoxEnabled());
}

TEST_F(MenuBackgroundTest, ObjectsOfTheFiveKindsAreBuiltAndTheRestSkipped)
{
    kvtest::LogLines log;
    // Besides one good object of each kind: a second "Ship", a ship named like the camera's node,
    // two unnamed rocks, an unknown ID, a station's ID in a ship element, and two kinds that are
    // not built.
    writeScene("o.xml",
               "<asteroidBase_Object><objectID attr1=\"kvAsteroidBase\"/><name attr1=\"Base\"/></asteroidBase_Object>"
               "<station_Object><objectID attr1=\"kvTransferPlatform\"/><name attr1=\"Station\"/></station_Object>"
               "<gate_Object><objectID attr1=\"gate\"/><name attr1=\"Gate\"/></gate_Object>"
               "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"Ship\"/>"
               "<position x=\"5\" y=\"6\" z=\"7\"/></ship_Object>"
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><name attr1=\"Rock\"/></asteroid_Object>"
               "<ship_Object><objectID attr1=\"kvCorvette\"/><name attr1=\"Ship\"/></ship_Object>"
               "<ship_Object><objectID attr1=\"kvCorvette\"/><name attr1=\"CamNode\"/></ship_Object>"
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/></asteroid_Object>"
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/></asteroid_Object>"
               "<ship_Object><objectID attr1=\"noSuchShip\"/><name attr1=\"Ghost\"/></ship_Object>"
               "<ship_Object><objectID attr1=\"kvTransferPlatform\"/><name attr1=\"Wrong Kind\"/></ship_Object>"
               "<sun_Object><objectID attr1=\"sunEmber\"/><name attr1=\"Sun\"/></sun_Object>"
               "<planet_Object><objectID attr1=\"planetRock\"/><name attr1=\"Planet\"/></planet_Object>");
    background().loadBackgroundScene("o.xml");
    for (const char* name : {"Base", "Station", "Gate", "Ship", "Rock"})
        EXPECT_TRUE(scene->hasSceneNode(name)) << name;
    // "Wrong Kind" has an ID that exists, but among the stations: the lookup goes by the element's
    // kind and not by the ID alone.
    for (const char* name : {"Ghost", "Wrong Kind", "Sun", "Planet"})
        EXPECT_FALSE(scene->hasSceneNode(name)) << name;
    Ogre::SceneNode* ship = scene->getSceneNode("Ship");
    EXPECT_EQ(ship->getPosition(), Ogre::Vector3(5, 6, 7));
    auto* entity = static_cast<Ogre::Entity*>(ship->getAttachedObject(0));
    EXPECT_EQ(entity->getMesh()->getName(), "kvFighter.mesh") << "the first of the two called \"Ship\" stays";
    EXPECT_FALSE(entity->getCastShadows());
    // A ship of no faction wears the default faction's paint, as it would in the world.
    EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(),
              liveryMaterialName(definitions().getShip(hashString("kvFighter"))->materialName,
                                 definitions().getFaction(0)->factionID));
    EXPECT_TRUE(log.has("a second object is called \"Ship\"")) << log.text;
    EXPECT_TRUE(log.has("Ghost")) << log.text;
    EXPECT_TRUE(log.has("a second object is called \"CamNode\"")) << "the camera's node keeps its name";
    // Besides the five, the camera's and the light's nodes: unnamed objects are shown too.
    EXPECT_EQ(scene->getRootSceneNode()->numChildren(), 2u + 5u + 2u + 1u) << "MenuCamNode, CamNode, light";
}

TEST_F(MenuBackgroundTest, OnlyObjectsThatTurnOrDriftMoveAndTheyMoveByTheirRates)
{
    // The yaw rates lie on both sides of the limit below which an object counts as still: 0.005
    // does not spin, 0.02 does. Tumbler adds a start orientation and a drift to its pitch.
    writeScene("m.xml",
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><name attr1=\"Still\"/><yaw attr1=\"0.005\"/>"
               "</asteroid_Object>"
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><name attr1=\"Slow\"/><yaw attr1=\"0.02\"/>"
               "</asteroid_Object>"
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><name attr1=\"Tumbler\"/>"
               "<orientation w=\"0\" x=\"0\" y=\"1\" z=\"0\"/><pitch attr1=\"90\"/>"
               "<momentumVector x=\"0\" y=\"0\" z=\"-2\"/></asteroid_Object>");
    MenuBackground menu = background();
    menu.loadBackgroundScene("m.xml");
    ASSERT_EQ(menu.spinningObjects().size(), 2u);
    // Ten steps of 0.1 make one second, so the values checked below equal the rates: 0.02 and 90
    // degrees, and 2 units.
    for (int frame = 0; frame < 10; ++frame)
        menu.update(0.1f);

    EXPECT_EQ(scene->getSceneNode("Still")->getOrientation(), Ogre::Quaternion::IDENTITY);
    Ogre::Quaternion slow;
    slow.FromAngleAxis(Ogre::Degree(0.02f), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(scene->getSceneNode("Slow")->getOrientation().equals(slow, Ogre::Degree(0.001f)));
    // Drift is in world space, the turn about the node's own X axis (its start turned it half round, so a
    // turn about the world's X axis would end its Z axis up instead of down).
    Ogre::SceneNode* tumbler = scene->getSceneNode("Tumbler");
    // Had the drift followed the node's own axes, the half turn would have carried it to z = 2.
    EXPECT_TRUE(tumbler->getPosition().positionEquals(Ogre::Vector3(0, 0, -2), 1e-4f)) << tumbler->getPosition();
    // Pitching Z by 90 degrees about X gives -Y, and the half turn about Y leaves that as it is,
    // hence (0, -1, 0).
    EXPECT_TRUE((tumbler->getOrientation() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3(0, -1, 0), 1e-4f))
        << tumbler->getOrientation();
}

TEST_F(MenuBackgroundTest, TurretsSitOnTheirMountsTurnedByTheirDirection)
{
    MenuBackground menu = background();
    const auto& turrets = definitions().turrets();
    ASSERT_FALSE(turrets.empty());
    const int turretID = turrets.front()->id;
    Ogre::SceneNode* hull = scene->getRootSceneNode()->createChildSceneNode("Hull");
    std::vector<TurretMount> mounts(6);
    // Parallel to up[] below: directions 0 and 6 leave the turret upright, 1 turns it over, 2 and
    // 3 lay it towards +X and -X, and 7 towards -Z.
    const int directions[] = {0, 1, 2, 3, 7, 6};
    for (size_t i = 0; i < mounts.size(); ++i)
    {
        mounts[i].turretID = turretID;
        mounts[i].turretOrientation = directions[i];
        mounts[i].position = Ogre::Vector3(float(i), 0, 0);
    }
    mounts.push_back(mounts.front());
    mounts.back().turretID = hashString("noSuchTurret");
    menu.addTurretEntities(mounts, hull);

    // getChild below goes by index, so a wrong count must end the test here.
    ASSERT_EQ(hull->numChildren(), 6u) << "the mount without a turret is skipped";
    // Front mounts lean forward, along -Z.
    const Ogre::Vector3 up[] = {Ogre::Vector3::UNIT_Y, -Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_X,
                                -Ogre::Vector3::UNIT_X, -Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_Y};
    for (size_t i = 0; i < 6; ++i)
    {
        auto* node = static_cast<Ogre::SceneNode*>(hull->getChild(static_cast<unsigned short>(i)));
        EXPECT_EQ(node->getPosition(), mounts[i].position);
        EXPECT_TRUE((node->getOrientation() * Ogre::Vector3::UNIT_Y).positionEquals(up[i], 1e-4f))
            << "direction " << directions[i] << ": " << node->getOrientation();
        EXPECT_EQ(node->numAttachedObjects(), 1u);
    }
}

// The menu shows each fleet as it flies: ships, stations and bases in their faction's livery, the rest in
// their own material.
TEST_F(MenuBackgroundTest, ShipsStationsAndBasesWearTheirFactionsLivery)
{
    writeScene("l.xml",
               "<ship_Object><objectID attr1=\"kvCorvette\"/><name attr1=\"Ship\"/><faction attr1=\"pirates\"/>"
               "</ship_Object>"
               "<station_Object><objectID attr1=\"kvTransferPlatform\"/><name attr1=\"Station\"/>"
               "<faction attr1=\"player\"/></station_Object>"
               "<asteroidBase_Object><objectID attr1=\"kvAsteroidBase\"/><name attr1=\"Base\"/>"
               "<faction attr1=\"syndicate\"/></asteroidBase_Object>"
               "<asteroid_Object><objectID attr1=\"asteroidSmall\"/><name attr1=\"Rock\"/>"
               "<faction attr1=\"pirates\"/></asteroid_Object>");
    background().loadBackgroundScene("l.xml");
    // Relies on the hull being the first object attached to the node and reads just its first
    // sub-entity.
    const auto hullOf = [&](const char* node) {
        return static_cast<Ogre::Entity*>(scene->getSceneNode(node)->getAttachedObject(0))->getSubEntity(0);
    };
    EXPECT_EQ(hullOf("Ship")->getMaterialName(),
              liveryMaterialName(definitions().getShip(hashString("kvCorvette"))->materialName, "pirates"));
    EXPECT_EQ(hullOf("Station")->getMaterialName(),
              liveryMaterialName(definitions().getStation(hashString("kvTransferPlatform"))->materialName, "player"));
    // The base's file names no material: the livery is made from its mesh's own.
    EXPECT_EQ(hullOf("Base")->getMaterialName(),
              liveryMaterialName(hullOf("Base")->getSubMesh()->getMaterialName(), "syndicate"));
    // The rock's placement names a faction too, and it must have no effect.
    EXPECT_EQ(hullOf("Rock")->getMaterialName(), definitions().getAsteroid(hashString("asteroidSmall"))->materialName);
}

TEST_F(MenuBackgroundTest, BareBonesUsesTheMaterialOfThePlacementsHashedFaction)
{
    writeScene("f.xml", "<ship_Object><objectID attr1=\"kvFighter\"/><name attr1=\"Ship\"/>"
                        "<faction attr1=\"pirates\"/></ship_Object>");
    background(true).loadBackgroundScene("f.xml");
    auto* entity = static_cast<Ogre::Entity*>(scene->getSceneNode("Ship")->getAttachedObject(0));
    const std::string bareBones = definitions().getFactionBareBonesMaterial(hashString("pirates"));
    // If both factions shared one material, the last check would pass even with the placement's
    // faction ignored.
    ASSERT_NE(bareBones, definitions().getFactionBareBonesMaterial(0)) << "the test needs a faction of its own";
    EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), bareBones);
}

// The game's own backgrounds: each builds without a warning, shows a sky, and has something turning and
// something drifting.
TEST_F(MenuBackgroundTest, ShippedBackgroundsBuildCleanlyWithMotion)
{
    MenuBackground lister(scene, camera, definitions(), false, "Data/MainMenu", state.path());
    const std::vector<std::string> files = lister.listBackgrounds();
    // With fewer than two files the pick could not differ from the last one.
    ASSERT_GE(files.size(), 2u);
    for (const std::string& file : files)
    {
        Ogre::SceneManager* own = kvtest::HeadlessEngine::get().createScene("Shipped " + file);
        Ogre::Camera* ownCamera = own->createCamera("MenuCam");
        MenuBackground menu(own, ownCamera, definitions(), false, "Data/MainMenu", state.path());
        kvtest::LogLines log;
        menu.loadBackgroundScene(file);
        EXPECT_FALSE(log.has("WARNING")) << file << "\n" << log.text;
        EXPECT_TRUE(own->isSkyBoxEnabled()) << file;
        // Collected over all objects: the one that turns and the one that drifts may differ.
        bool turns = false;
        bool drifts = false;
        for (const SpinningObject& object : menu.spinningObjects())
        {
            turns = turns || object.yawRate != 0 || object.pitchRate != 0 || object.rollRate != 0;
            drifts = drifts || object.drift != Ogre::Vector3::ZERO;
        }
        EXPECT_TRUE(turns && drifts) << file;
        EXPECT_GE(own->getRootSceneNode()->numChildren(), 6u) << file;
        kvtest::HeadlessEngine::get().destroyScene(own);
    }
}

} // namespace

// The "missile" save element: read back value by value, a missile target left out, and the body a
// restored missile gets.
#include <sstream>

#include <btBulletDynamicsCommon.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "data/MissileDefinition.h"
#include "weapons/Missile.h"
#include "world/WorldManager.h"

using namespace weapontest;

// Feeds missile elements to the world, either written by hand or produced by saveMissiles, and
// compares the missiles that come out with the values that went in. Launcher and target are stored
// as names, so the ships must be spawned under those names before load runs. Restored missiles are
// then looked up in the world's pools, because loading hands back no pointer. The last test skips
// the text and compares restoreMissile with launchMissile.
class MissileSaveTest : public WeaponFixture
{
protected:
    // The name is used as given, without uniqueName, because the saved text has to refer to the
    // ship by exactly this name.
    Ship* spawn(const std::string& name, const Ogre::Vector3& at)
    {
        return static_cast<Ship*>(world->spawnShip(name, name, hashString("kvFighter"), false,
                                                   Ogre::Quaternion::IDENTITY, at, hashString("player"), false));
    }

    // The missiles of the saved text, loaded in both passes; the text's elements sit in a "save" root.
    void load(const std::string& missiles)
    {
        // The order matters: loadMissiles has to read the elements before finishLoad completes the
        // load.
        withElement("<save>" + missiles + "</save>", [this](rapidxml::xml_node<char>* root) {
            world->loadMissiles(root);
            world->finishLoad();
        });
    }

    // Null also when the pool holds several active missiles, so asserting the result proves that
    // the load made exactly one.
    Missile* onlyActive(const char* missileID)
    {
        for (const MissilePool& pool : world->getMissilePools())
            if (pool.missileID == hashString(missileID) && pool.active.size() == 1)
                return pool.active.front();
        return nullptr;
    }
};

TEST_F(MissileSaveTest, EveryValueOfTheElementIsReadBack)
{
    Ship* launcher = spawn("Launcher", Ogre::Vector3(0, 0, 0));
    Ship* target = spawn("Target", Ogre::Vector3(0, 0, -2000));
    ASSERT_TRUE(launcher && target);
    const Ogre::Quaternion facing(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    std::ostringstream text;
    // linearVelocity and momentumVector disagree on purpose: (1, 2, 3) against (4, -5, -150). The
    // checks at the end show that the velocity comes from momentumVector alone.
    text << "<missile><name attr1=\"Missile old - 7\"/><position x=\"10\" y=\"20\" z=\"30\"/>"
         << "<orientation w=\"" << facing.w << "\" x=\"" << facing.x << "\" y=\"" << facing.y << "\" z=\""
         << facing.z << "\"/><faction attr1=\"pirates\"/><health attr1=\"7\"/>"
         << "<linearVelocity x=\"1\" y=\"2\" z=\"3\"/><missileID attr1=\"kvMissile\"/><life attr1=\"3.5\"/>"
         << "<timerTillActive attr1=\"0.25\"/><noTargetOverridePosition x=\"5\" y=\"6\" z=\"7\"/>"
         << "<parentName attr1=\"Launcher\"/><targetName attr1=\"Target\"/>"
         << "<momentumVector x=\"4\" y=\"-5\" z=\"-150\"/></missile>";
    load(text.str());

    Missile* missile = onlyActive("kvMissile");
    ASSERT_NE(missile, nullptr);
    EXPECT_LT(missile->getPosition().distance(Ogre::Vector3(10, 20, 30)), 1e-4f);
    // The stream writes six significant digits by default, so the orientation comes back slightly
    // rounded and is compared with a tolerance.
    EXPECT_TRUE(missile->getOrientation().equals(facing, Ogre::Degree(0.01f)));
    EXPECT_EQ(missile->getFactionID(), hashString("pirates"));
    EXPECT_FLOAT_EQ(missile->getHealth(), 7.0f);
    EXPECT_FLOAT_EQ(missile->getLife(), 3.5f);
    EXPECT_FLOAT_EQ(missile->getActivationTimer(), 0.25f);
    EXPECT_FALSE(missile->isMissileActive());
    EXPECT_EQ(missile->getNoTargetPoint(), Ogre::Vector3(5, 6, 7));
    EXPECT_EQ(missile->getLauncher(), launcher);
    EXPECT_EQ(missile->getTarget(), target);
    EXPECT_TRUE(missile->hasTarget());
    EXPECT_EQ(missile->getLocalVelocity(), Ogre::Vector3(4, -5, -150)) << "momentumVector";
    // momentumVector is in the missile's own axes and must be turned by its facing. Here 30
    // degrees about Y make (4, -5, -150) into about (-71.5, -5, -131.9) in the world.
    EXPECT_LT(missile->getLinearVelocity().distance(facing * Ogre::Vector3(4, -5, -150)), 1e-3f);
}

TEST_F(MissileSaveTest, ATimerAtOrBelowZeroLoadsAnActiveMissileAndUnknownNamesStayUnset)
{
    // Position, orientation, faction, health and velocity are left out, and the element must still
    // load. With the timer already at zero no later update will activate the missile, so loading
    // itself has to start the trail and the ribbon.
    load("<missile><missileID attr1=\"kvMissile\"/><life attr1=\"2\"/><timerTillActive attr1=\"0\"/>"
         "<parentName attr1=\"nobody\"/><targetName attr1=\"gone\"/></missile>");
    Missile* missile = onlyActive("kvMissile");
    ASSERT_NE(missile, nullptr);
    EXPECT_TRUE(missile->isMissileActive());
    EXPECT_TRUE(missile->getTrailParticles() && missile->getTrailParticles()->isRunning()) << "trail started";
    EXPECT_NE(missile->getRibbonTrail(), nullptr) << "ribbon joined";
    EXPECT_EQ(missile->getLauncher(), nullptr);
    EXPECT_EQ(missile->getTarget(), nullptr);
    EXPECT_FALSE(missile->hasTarget());
    EXPECT_FALSE(missile->update(FRAME)) << "flies on without them";
}

TEST_F(MissileSaveTest, SavedMissileRoundTripsAndAMissileTargetIsNotSaved)
{
    Ship* launcher = spawn("Launcher", Ogre::Vector3(0, 0, 0));
    Ship* target = spawn("Target", Ogre::Vector3(0, 0, -3000));
    ASSERT_TRUE(launcher && target);
    MissileFiring firing;
    firing.launcher = launcher;
    firing.target = target;
    firing.node = launcher->getSceneNode();
    firing.offset = Ogre::Vector3(0, 0, -30);
    Missile* hunter = world->launchMissile(hashString("kvMissile"), firing);
    firing.offset = Ogre::Vector3(0, 300, -30);
    Missile* interceptor = world->launchMissile(hashString("kvMissile"), firing);
    ASSERT_TRUE(hunter && interceptor);
    // Replaces the ship the interceptor was launched at. From here one missile has a target that
    // can be saved and the other has one that cannot.
    interceptor->setTarget(hunter);
    runWorld(0.5f);

    std::ostringstream saved;
    world->saveMissiles(saved);
    const std::string text = saved.str();
    EXPECT_EQ(text.find("<targetName attr1=\"" + hunter->getName()), std::string::npos);
    EXPECT_NE(text.find("<targetName attr1=\"Target\""), std::string::npos);
    EXPECT_NE(text.find("<momentumVector"), std::string::npos) << "written whatever the target";

    // Both go back to their pool and two new ones are made from the text.
    const Ogre::Vector3 hunterPosition = hunter->getPosition();
    // Copied while the missile is still in flight and no frame has run since the save, so these
    // are the values the text was written from.
    const Ogre::Vector3 hunterVelocity = hunter->getLocalVelocity();
    const float hunterLife = hunter->getLife();
    world->destroyObject(hunter, true, true);
    world->destroyObject(interceptor, true, true);
    load(text);
    std::vector<Missile*> loaded;
    for (const MissilePool& pool : world->getMissilePools())
        loaded.insert(loaded.end(), pool.active.begin(), pool.active.end());
    ASSERT_EQ(loaded.size(), 2u);
    // The two are told apart by having a target, not by their order in the pool. If neither had
    // one, the check for the ship target would fail; if both had one, the check for the missing
    // target would.
    Missile* aimedAtShip = loaded[0]->getTarget() ? loaded[0] : loaded[1];
    Missile* aimedAtMissile = aimedAtShip == loaded[0] ? loaded[1] : loaded[0];
    EXPECT_EQ(aimedAtShip->getTarget(), target);
    EXPECT_EQ(aimedAtMissile->getTarget(), nullptr) << "a missile target is not saved";
    EXPECT_EQ(aimedAtMissile->getLauncher(), launcher);
    EXPECT_LT(aimedAtShip->getPosition().distance(hunterPosition), 1e-2f);
    EXPECT_LT(aimedAtShip->getLocalVelocity().distance(hunterVelocity), 1e-2f);
    EXPECT_NEAR(aimedAtShip->getLife(), hunterLife, 1e-3f);
    EXPECT_TRUE(aimedAtShip->isMissileActive());
}

TEST_F(MissileSaveTest, RestoreGivesEachKindTheBodyItsLaunchGives)
{
    Ship* launcher = spawn("Launcher", Ogre::Vector3(0, 0, 0));
    ASSERT_NE(launcher, nullptr);
    for (const char* id : {"kvMissile", "kvTorpedo", "kvEnergyMissile"})
    {
        SCOPED_TRACE(id);
        MissileFiring firing;
        firing.launcher = launcher;
        firing.node = launcher->getSceneNode();
        firing.offset = Ogre::Vector3(0, 500, 0);
        Missile* launched = world->launchMissile(hashString(id), firing);
        MissileSavedState state;
        // The launched missile starts 500 above the launcher and the restored one 500 below, which
        // keeps their bodies apart.
        state.position = Ogre::Vector3(0, -500, 0);
        state.remainingLife = 1.0f;
        Missile* restored = world->restoreMissile(hashString(id), state);
        ASSERT_TRUE(launched && restored && launched != restored);
        ASSERT_TRUE(launched->getRigidBody() && restored->getRigidBody());
        // Shapes are compared by pointer: both missiles must use the very same shape object, not
        // merely equal ones. Bullet keeps the inverse of the mass, so that is what is compared
        // next.
        EXPECT_EQ(restored->getRigidBody()->getCollisionShape(), launched->getRigidBody()->getCollisionShape());
        EXPECT_FLOAT_EQ(restored->getRigidBody()->getInvMass(), launched->getRigidBody()->getInvMass());
    }
}

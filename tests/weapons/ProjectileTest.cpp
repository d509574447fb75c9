// Pooled projectiles in a headless world with Bullet: life on launch, hits by object type, the shooter's
// own hull, silent ends and canister bursts, billboards, and the "projectile" element.
#include <algorithm>
#include <sstream>

#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "WeaponFixture.h"
#include "common/StringId.h"
#include "data/DefinitionManager.h"
#include "data/ProjectileDefinition.h"
#include "data/ShieldDefinition.h"
#include "weapons/Projectile.h"
#include "weapons/ProjectileRenderers.h"
#include "world/Explosion.h"
#include "world/ExplosionManager.h"
#include "world/HardShield.h"
#include "world/WorldManager.h"

using namespace weapontest;

namespace {

// Looks the record up by the hash of its id in the shared game definitions. It comes back const,
// so a test that needs other values has to build a record of its own.
const ProjectileDefinition* munition(const char* id)
{
    return worldtest::gameDefinitions().getProjectile(hashString(id));
}

// Straight ahead (-Z) from the point.
ProjectileFiring forwardFrom(const Ogre::Vector3& position, PhysicalObject* shooter = nullptr,
                             PhysicalObject* target = nullptr)
{
    // Only shooter, target and position are filled in. The direction stays at the struct's
    // default, and the tests place their targets along -Z on the strength of that.
    ProjectileFiring firing;
    firing.shooter = shooter;
    firing.target = target;
    firing.mountPosition = position;
    return firing;
}

// Sums the active lists of every pool, whatever the explosion's id. Explosions of earlier shots
// may still be running, so callers compare a count from before with one from after instead of
// expecting a fixed number.
size_t explosionsRunning(const WorldManager* world)
{
    size_t count = 0;
    for (const ExplosionPool& pool : world->getExplosionManager()->getPools())
        count += pool.active.size();
    return count;
}

// The running explosions of one id.
std::vector<Explosion*> explosionsOf(const WorldManager* world, int explosionID)
{
    // Returns a copy of the matching pool's list, so later changes to the pool do not show in it.
    // The explosions themselves stay the pool's. An id without a pool gives an empty list.
    for (const ExplosionPool& pool : world->getExplosionManager()->getPools())
        if (pool.explosionID == explosionID)
            return pool.active;
    return {};
}

// Frames of the projectile's own update until it ends (at most the seconds); true when it ended.
bool flyOut(Projectile& shot, float seconds)
{
    // Updates this one shot and nothing else: the world is not stepped, so targets, other shots
    // and running explosions stay as they are. It returns on the very frame the shot ends, so
    // hitThisFrame() and getLife() still describe that frame.
    for (float t = 0.0f; t < seconds; t += FRAME)
        if (shot.update(FRAME))
            return true;
    return false;
}

} // namespace

// Shots are flown in two ways here. A local Projectile driven by flyOut stays apart from the
// world's pools, while one made by world->fireProjectile lives in them and is advanced by runWorld
// or world->update. Shards and billboards are checked the second way.
class ProjectileTest : public WeaponFixture
{
};

TEST_F(ProjectileTest, LifeOnLaunchIsTheInitialLifeToAFifteenthLonger)
{
    const ProjectileDefinition* tracer = munition("kvTracerRound");
    ASSERT_NE(tracer, nullptr);
    Projectile shot(world, "lifeShot", tracer);
    // Both start beyond any real life, so the first launch replaces them.
    float shortest = 1e9f, longest = 0.0f;
    for (int i = 0; i < 300; ++i)
    {
        // The same object is launched again and again without ending in between, so each launch
        // has to set the life afresh from the record.
        shot.launch(forwardFrom(Ogre::Vector3::ZERO));
        shortest = std::min(shortest, shot.getLife());
        longest = std::max(longest, shot.getLife());
    }
    EXPECT_GE(shortest, tracer->initialLife);
    // The longest life allowed is 14.9 per cent above the initial one: a record of 2 s may give up
    // to 2.298 s. The small addend absorbs float rounding.
    EXPECT_LE(longest, tracer->initialLife * 1.149f + 1e-5f);
    EXPECT_GT(longest, shortest * 1.1f) << "the seeded draws spread over the range";
}

TEST_F(ProjectileTest, AHitDamagesPushesAndExplodesButSunsAndPlanetsSwallowTheShot)
{
    // A slug: damage 70, push 5.
    const ProjectileDefinition* slug = munition("kvSlug");
    ASSERT_NE(slug, nullptr);
    ASSERT_GT(slug->weaponPush, 0.0f);
    struct Case
    {
        int type;
        bool effects;
    };
    for (const Case c : {Case{OBJECT_SHIP, true}, Case{OBJECT_SUN, false}, Case{OBJECT_PLANET, false}})
    {
        // The type's number picks the lane, 1000 units apart along x, so no case's shot can meet
        // an object left over from another case.
        const Ogre::Vector3 at(1000.0f * c.type, 0, 0);
        PhysicalObject* object = c.type == OBJECT_SHIP ? static_cast<PhysicalObject*>(makeShip(at + Ogre::Vector3(0, 0, -60)))
                                                       : makeObject(c.type, at + Ogre::Vector3(0, 0, -60));
        const float health = object->getHealth();
        const size_t explosions = explosionsRunning(world);
        Projectile shot(world, uniqueName("slug"), slug);
        shot.launch(forwardFrom(at));
        // True only says that the shot ended within the second, by a hit or by age. The life left
        // over, checked last, tells the two apart.
        ASSERT_TRUE(flyOut(shot, 1.0f)) << c.type;
        EXPECT_TRUE(shot.isFinished());
        // A sun or planet ends the shot too, yet it must not report a hit: isFinished() is true in
        // all three cases, hitThisFrame() only for the ship.
        EXPECT_EQ(shot.hitThisFrame(), c.effects) << c.type;
        EXPECT_FLOAT_EQ(object->getHealth(), c.effects ? health - slug->damage : health) << c.type;
        EXPECT_EQ(explosionsRunning(world) > explosions, c.effects) << c.type;
        if (c.effects)
        {
            EXPECT_LT(object->getLinearVelocity().z, 0.0f) << "pushed along the flight";
        }
        EXPECT_GT(shot.getLife(), 0.0f) << "ended by the hit, not by age";
    }
}

TEST_F(ProjectileTest, AShotFromInsideItsOwnShipPassesItAndHitsTheShipBeyond)
{
    Ship* shooter = makeShip(Ogre::Vector3::ZERO, 20.0f);
    Ship* beyond = makeShip(Ogre::Vector3(0, 0, -80), 10.0f);
    const float shooterHealth = shooter->getHealth();
    const float beyondHealth = beyond->getHealth();
    Projectile shot(world, "ownShot", munition("kvTracerRound"));
    // The shot starts at z 5, behind the centre of its own ship, so the front of that hull lies in
    // its way before the ship at z -80. Without the shooter in the firing data it would strike the
    // hull it starts in.
    shot.launch(forwardFrom(Ogre::Vector3(0, 0, 5), shooter));
    ASSERT_TRUE(flyOut(shot, 1.0f));
    EXPECT_FLOAT_EQ(shooter->getHealth(), shooterHealth);
    EXPECT_LT(beyond->getHealth(), beyondHealth);
}

TEST_F(ProjectileTest, AgeEndsAShotSilentlyAndBurstsACanisterAlongItsFlight)
{
    // A tracer into empty space: no explosion where it ends.
    Projectile tracer(world, "oldShot", munition("kvTracerRound"));
    tracer.launch(forwardFrom(Ogre::Vector3::ZERO));
    // Taken after the launch, so the comparison covers only the flight and its end.
    const size_t explosions = explosionsRunning(world);
    ASSERT_TRUE(flyOut(tracer, 2.0f));
    EXPECT_FALSE(tracer.hitThisFrame());
    EXPECT_EQ(explosionsRunning(world), explosions);
    // The ended shot's node hangs under no parent, which takes it out of the scene graph while the
    // object itself lives on for another launch.
    EXPECT_EQ(tracer.getNode()->getParent(), nullptr) << "out of the scene until fired again";

    // A canister without target: ten shards fanned a few degrees about its own flight.
    const ProjectileDefinition* canister = munition("kvFlakCanister");
    ASSERT_NE(canister, nullptr);
    ASSERT_EQ(canister->canisterCount, 10);
    Ship* shooter = makeShip(Ogre::Vector3(0, 0, 100));
    ASSERT_NE(world->fireProjectile(canister->id, forwardFrom(Ogre::Vector3::ZERO, shooter)), nullptr);
    // The canister flies 0.4 s, lengthened at launch by at most 14.9 per cent to about 0.46 s, so
    // the burst falls within this half second. The wait must also stay short enough that the
    // shards are still in flight when they are counted.
    runWorld(0.5f);
    std::vector<Projectile*> shards;
    for (const ProjectilePool& pool : world->getProjectilePools())
        if (pool.projectileID == canister->canisterProjectileID)
            shards = pool.active;
    ASSERT_EQ(shards.size(), 10u);
    for (Projectile* shard : shards)
    {
        const Ogre::Vector3 direction = shard->getVelocity().normalisedCopy();
        EXPECT_LT(direction.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees(), 4.0f);
        // The shards carry the canister's shooter on, so their own ship is known to them as it is
        // to a shot fired directly.
        EXPECT_EQ(shard->getShooter(), shooter);
    }

    // A canister whose shooter has gone ends without a burst.
    const size_t before = projectilesInFlight(world);
    Projectile orphan(world, "orphanCanister", canister);
    orphan.launch(forwardFrom(Ogre::Vector3(500, 0, 0)));
    ASSERT_TRUE(flyOut(orphan, 1.0f));
    // flyOut moves the orphan alone, so the ten shards from before neither age nor leave their
    // pool. An equal count therefore means that nothing new was released.
    EXPECT_EQ(projectilesInFlight(world), before);
}

TEST_F(ProjectileTest, ACanisterBurstsTowardWhereItsTargetWillBe)
{
    const ProjectileDefinition* canister = munition("kvFlakCanister");
    Ship* shooter = makeShip(Ogre::Vector3(0, 0, 100));
    // 0.4 s of flight ends near z = -200; the target sits 20 degrees off to the right of that point.
    Ship* target = makeShip(Ogre::Vector3(110, 0, -500));
    ASSERT_NE(world->fireProjectile(canister->id, forwardFrom(Ogre::Vector3::ZERO, shooter, target)), nullptr);
    runWorld(0.5f);
    size_t towardTarget = 0, count = 0;
    for (const ProjectilePool& pool : world->getProjectilePools())
        if (pool.projectileID == canister->canisterProjectileID)
            for (Projectile* shard : pool.active)
            {
                ++count;
                const Ogre::Vector3 direction = shard->getVelocity().normalisedCopy();
                // From the burst near z -200 the target lies 110 to the right and 300 ahead, a
                // direction with x of about 0.34. A shard fanned 4 degrees the wrong way still has
                // about 0.28, while one fanned about the canister's own flight would have at most
                // 0.07.
                if (direction.x > 0.25f)
                    ++towardTarget;
            }
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(towardTarget, count);
}

TEST_F(ProjectileTest, ABillboardShotAppearsAfterOneTailLengthAndARestoredOneAtOnce)
{
    const ProjectileDefinition* bolt = munition("kvLaserBolt");
    ASSERT_NE(bolt, nullptr);
    // The cast gives null if the munition is drawn by another kind of projectile, so the check
    // below also pins the bolt as a billboard one.
    auto* fired = dynamic_cast<Projectile_Billboard*>(world->fireProjectile(bolt->id, forwardFrom(Ogre::Vector3::ZERO)));
    ASSERT_NE(fired, nullptr);
    // The delay is the time the shot needs to cover its own tail: a tail of 12 units at 600 units
    // a second gives 0.02 s.
    EXPECT_FLOAT_EQ(fired->getTailDelay(), bolt->projectileTailSize.y / bolt->projectileVelocity);
    Ogre::BillboardSet* tails = scene->getBillboardSet("Projectile Tail BBSet" + std::to_string(static_cast<unsigned>(bolt->id)));
    EXPECT_FALSE(fired->isShown());
    world->update(fired->getTailDelay() * 0.5f);
    EXPECT_FALSE(fired->isShown());
    // Together with the half before, this makes 1.1 delays, just past the whole. The frame after
    // it leaves room for the shot to appear one update later.
    world->update(fired->getTailDelay() * 0.6f);
    world->update(FRAME);
    EXPECT_TRUE(fired->isShown());
    EXPECT_EQ(tails->getNumBillboards(), 1u);

    ProjectileSavedState state;
    state.position = Ogre::Vector3(0, 50, 0);
    state.momentum = Ogre::Vector3(0, 0, -900);
    state.remainingLife = 1.0f;
    auto* restored = dynamic_cast<Projectile_Billboard*>(world->restoreProjectile(bolt->id, state));
    ASSERT_NE(restored, nullptr);
    // Checked without any update in between: a restored shot is already under way and has no tail
    // delay to wait out.
    EXPECT_TRUE(restored->isShown());
    EXPECT_EQ(tails->getNumBillboards(), 2u);

    // Far down its flight, the shot still lies within what the camera tests its set against.
    runWorld(0.6f);
    ASSERT_TRUE(fired->isShown());
    EXPECT_TRUE(tails->getBoundingBox().contains(fired->getWorldPosition()));
    // Shows that the bounds were tested far from the muzzle; near the start, a box that never
    // followed the shot could pass as well.
    EXPECT_LT(fired->getWorldPosition().z, -400.0f);

    runWorld(1.5f);
    EXPECT_EQ(tails->getNumBillboards(), 0u) << "spent shots take their billboards with them";
}

TEST_F(ProjectileTest, TheProjectileElementRestoresFlightShooterAndTarget)
{
    // Both ships stand 500 units off the shot's place, so they serve only as names to be found
    // again.
    Ship* shooter = makeShip(Ogre::Vector3(0, 500, 0));
    Ship* target = makeShip(Ogre::Vector3(0, -500, 0));
    const Ogre::Quaternion turned(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
    std::ostringstream text;
    text << "<save><projectile><projectileID attr1=\"kvTracerRound\"/><position x=\"1\" y=\"2\" z=\"3\"/>"
         << "<orientation w=\"" << turned.w << "\" x=\"" << turned.x << "\" y=\"" << turned.y << "\" z=\""
         << turned.z << "\"/><momentumVector x=\"4\" y=\"5\" z=\"6\"/><life attr1=\"0.7\"/>"
         << "<parentName attr1=\"" << shooter->getName() << "\"/><targetName attr1=\"" << target->getName()
         << "\"/></projectile></save>";
    withElement(text.str(), [this](rapidxml::xml_node<char>* document) {
        world->loadProjectiles(document);
        world->finishLoad();
    });
    ASSERT_EQ(projectilesInFlight(world), 1u);
    // Takes the first shot of the first pool, which holds the one shot in flight. The id check
    // that follows confirms that it is the tracer.
    Projectile* shot = world->getProjectilePools().front().active.front();
    EXPECT_EQ(shot->getId(), hashString("kvTracerRound"));
    EXPECT_TRUE(shot->getWorldPosition().positionEquals(Ogre::Vector3(1, 2, 3)));
    EXPECT_TRUE(shot->getWorldOrientation().equals(turned, Ogre::Degree(0.01f)));
    EXPECT_TRUE(shot->getVelocity().positionEquals(Ogre::Vector3(4, 5, 6)));
    // A loaded life is taken exactly as saved. The random lengthening of a launch must not apply,
    // or each save and load would prolong the shot.
    EXPECT_FLOAT_EQ(shot->getLife(), 0.7f);
    EXPECT_EQ(shot->getShooter(), shooter);
    EXPECT_EQ(shot->getTarget(), target);

    // Saved again, it reads back the same, shooter and target by name.
    std::ostringstream saved;
    world->saveProjectiles(saved);
    EXPECT_NE(saved.str().find("<parentName attr1=\"" + shooter->getName() + "\"/>"), std::string::npos);
    EXPECT_NE(saved.str().find("<targetName attr1=\"" + target->getName() + "\"/>"), std::string::npos);
    withElement("<save>" + saved.str() + "</save>", [this](rapidxml::xml_node<char>* document) {
        world->loadProjectiles(document);
        world->finishLoad();
    });
    // Loading adds to the shots in flight instead of replacing them, so the original and its copy
    // now fly side by side; the copy is the last in the pool's list.
    ASSERT_EQ(projectilesInFlight(world), 2u);
    Projectile* copy = world->getProjectilePools().front().active.back();
    EXPECT_TRUE(copy->getWorldPosition().positionEquals(Ogre::Vector3(1, 2, 3)));
    EXPECT_FLOAT_EQ(copy->getLife(), 0.7f);
    EXPECT_EQ(copy->getShooter(), shooter);
    EXPECT_EQ(copy->getTarget(), target);

    // Without names the shot keeps no shooter or target.
    shot->setShooter(nullptr);
    shot->setTarget(nullptr);
    std::ostringstream bare;
    shot->save(bare);
    EXPECT_EQ(bare.str().find("parentName"), std::string::npos);
    EXPECT_EQ(bare.str().find("targetName"), std::string::npos);
}

// A hard shield stops a shot short of the hull it guards and ripples where it was struck; the shots of its
// own ship, fired from inside it, leave through it.
TEST_F(ProjectileTest, AShieldStopsAShotAndFlashesWhereItWasStruckButLetsItsOwnShipFireOut)
{
    Ship* guarded = makeShip(Ogre::Vector3(0, 0, -100));
    ShieldDefinition record{nullptr};
    record.collisionMeshName = worldtest::boxMesh(30.0f); // its near face at z -85, the hull's at -95
    // The shield is given the record's address. The record is declared first and so is destroyed
    // last, which keeps that pointer valid for the shield's whole life.
    HardShield shield(world, "unused", guarded, 0, Ogre::Vector3::ZERO, &record);
    shield.update();
    const float health = guarded->getHealth();
    Projectile shot(world, uniqueName("slug"), munition("kvSlug"));
    shot.launch(forwardFrom(Ogre::Vector3::ZERO));
    ASSERT_TRUE(flyOut(shot, 1.0f));
    EXPECT_FLOAT_EQ(guarded->getHealth(), health) << "the shield took the shot";
    EXPECT_GT(shot.getLife(), 0.0f) << "ended on the shield, not by age";
    const std::vector<Explosion*> flashes = explosionsOf(world, HardShield::flashExplosionID());
    ASSERT_EQ(flashes.size(), 1u);
    // The shield's face at -85 and the hull's at -95 lie 10 units apart, so half a unit of
    // tolerance cannot mistake one for the other.
    EXPECT_NEAR(flashes[0]->getSceneNode()->getPosition().z, -85.0f, 0.5f);

    Ship* beyond = makeShip(Ogre::Vector3(0, 0, -200));
    const float beyondHealth = beyond->getHealth();
    Projectile own(world, uniqueName("slug"), munition("kvSlug"));
    own.launch(forwardFrom(Ogre::Vector3(0, 0, -100), guarded));
    ASSERT_TRUE(flyOut(own, 1.0f));
    EXPECT_LT(beyond->getHealth(), beyondHealth);
    // The flash of the first shot is still running, since flyOut does not advance the world. One
    // therefore means that the second shot added none.
    EXPECT_EQ(explosionsOf(world, HardShield::flashExplosionID()).size(), 1u) << "no flash for its own shot";
}

// Triggers acting on a world of shipped ships, stations and gates: their keys, placement, facing, the
// name lists they use up, and the faults a script must not cause.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScriptElements.h"
#include "WorldFixture.h"
#include "common/Faction.h"
#include "common/StringId.h"
#include "missions/Trigger.h"
#include "support/XmlReadBack.h"
#include "ai/AINode.h"
#include "ai/GoTowardNodes.h"
#include "ai/ShipAIManager.h"
#include "data/ShipDefinition.h"
#include "world/Gate.h"
#include "world/WorldManager.h"

using namespace missiontest;
using namespace worldtest;
using Ogre::Quaternion;
using Ogre::Vector3;

class TriggerTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        gameDefinitions();
        addGeneratedMeshes();
        WorldFixture::SetUp();
        std::srand(3);
    }

    // The trigger of "<trigger>" + body + "</trigger>", built as a script builds it.
    std::unique_ptr<Trigger> build(const std::string& body)
    {
        kvtest::ParsedXml xml("<trigger>" + body + "</trigger>");
        return createTrigger(xml.document.first_node("trigger"), world);
    }

    void fire(const std::string& body)
    {
        std::unique_ptr<Trigger> trigger = build(body);
        ASSERT_NE(trigger, nullptr) << body;
        trigger->activate();
    }

    Ship* ship(const std::string& name, const Vector3& at, const char* faction = "player",
               const char* shipID = "kvFighter")
    {
        auto* made = static_cast<Ship*>(world->spawnShip(name, name, hashString(shipID), false,
                                                         Quaternion::IDENTITY, at, hashString(faction), false));
        EXPECT_NE(made, nullptr);
        return made;
    }
};

// Every keyword builds its own kind; anything else, or no "triggerType", builds nothing.
TEST_F(TriggerTest, EachKeywordBuildsItsKindAndOtherWordsBuildNothing)
{
    const char* keywords[] = {"named_platform", "named_ship", "set_target", "ship_command", "ship_speed_zero",
                              "crew_control", "smart_thrust", "disable_maneuvering", "launch_fighter",
                              "launch_ship", "launch_docked", "destroy_named", "toggle_active", "activate_gate",
                              "activate_gate_travel", "gate_spawn_list", "gate_spawn", "faction_type",
                              "object_faction", "explosion", "angular_force", "set_health", "set_position",
                              "set_orientation", "clear_velocities", "load_new_map", "play_music", "stop_music",
                              "preserve_ships", "remove_turrets"};
    for (int code = 0; code < 30; ++code)
    {
        EXPECT_EQ(triggerTypeFromName(keywords[code]), code) << keywords[code];
        std::unique_ptr<Trigger> trigger = build(value("triggerType", keywords[code]));
        ASSERT_NE(trigger, nullptr) << keywords[code];
        EXPECT_EQ(trigger->getType(), code) << keywords[code];
    }
    for (const char* other : {"Named_Ship", "namedship", "", "none"})
    {
        EXPECT_EQ(triggerTypeFromName(other), TRIGGER_NONE) << other;
        EXPECT_EQ(build(value("triggerType", other)), nullptr) << other;
    }
    EXPECT_EQ(build(value("shipName", "alpha")), nullptr) << "no triggerType";
}

// Three ships spawned at one point relative to a turned reference, the display names handed out in turn,
// every ship turned toward the look-at object about its up axis only.
TEST_F(TriggerTest, NamedShipsArePlacedRelativeNamedInTurnAndFaceByYawAlone)
{
    Ship* reference = ship("reference", Vector3(1000, 0, 0));
    reference->setOrientation(Quaternion(Ogre::Degree(90), Vector3::UNIT_Y));
    ship("beacon", Vector3(1000, 4000, 3000));

    fire(value("triggerType", "named_ship") + value("shipID", "kvCorvette") + vector("position", Vector3(0, 0, -500)) +
         value("shipName", "one") + value("shipName", "two") + value("shipName", "three") +
         value("displayName", "First") + value("faction", "pirates") + value("bAutoPilot", "0") +
         value("bCheckPosition", "0") + value("reletiveObject", "reference") + value("lookAtObject", "beacon"));

    // Turned 90 degrees about Y, the reference's -Z is world -X.
    const Vector3 expected(500, 0, 0);
    for (const char* name : {"one", "two", "three"})
    {
        Ship* made = static_cast<Ship*>(world->findShipByName(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_LT(made->getPosition().distance(expected), 0.01f) << name;
        EXPECT_EQ(made->getFactionID(), hashString("pirates"));
        EXPECT_FALSE(made->isAIActive());
        // Facing +Z (toward the beacon's horizontal direction) with no pitch though the beacon is far above.
        const Vector3 forward = made->getOrientation() * Vector3::NEGATIVE_UNIT_Z;
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << name;
        EXPECT_GT(forward.dotProduct(Vector3(500, 0, 3000).normalisedCopy()), 0.9999f) << name;
    }
    // Past the end of the list the ships get no display name of their own (the class's name stands in).
    const std::string className = static_cast<Ship*>(world->findShipByName("two"))->getShipDefinition()->displayName;
    EXPECT_EQ(world->findShipByName("one")->getDisplayName(), "First");
    EXPECT_EQ(world->findShipByName("two")->getDisplayName(), className);
    EXPECT_EQ(world->findShipByName("three")->getDisplayName(), className);
    EXPECT_NE(className, "First");
}

TEST_F(TriggerTest, NamedPlatformsSpawnUnderTheirBaseUnbuiltWhenAsked)
{
    fire(value("triggerType", "named_platform") + value("stationID", "kvDefenseStation") +
         vector("position", Vector3(0, 0, 5000)) + value("platformName", "picketA") + value("faction", "traders") +
         value("bBuilt", "0") + value("bCheckPosition", "0"));
    auto* station = static_cast<Station*>(world->findObjectByName("picketA"));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->getType(), OBJECT_STATION);
    EXPECT_FALSE(station->isBuilt());
    EXPECT_EQ(station->getFactionID(), hashString("traders"));
    EXPECT_LT(station->getPosition().distance(Vector3(0, 0, 5000)), 0.01f);
}

// goto_position for three ships: each goal lies above the last by the previous ship's radius.
TEST_F(TriggerTest, GotoPositionStacksTheShipsByTheirRadii)
{
    Ship* a = ship("a", Vector3(0, 0, 0), "player", "kvFighter");
    Ship* b = ship("b", Vector3(2000, 0, 0), "player", "kvCruiser");
    Ship* c = ship("c", Vector3(4000, 0, 0), "player", "kvCorvette");
    const Vector3 goal(100, 200, 300);

    fire(value("triggerType", "ship_command") + value("commandType", "goto_position") + vector("position", goal) +
         value("shipName", "a") + value("shipName", "missing") + value("shipName", "b") + value("shipName", "c"));

    // The order waits at the head of each ship's queue until its manager's next update.
    auto destination = [](Ship* ship) {
        const auto& queued = ship->getAIManager()->getQueuedNodes();
        EXPECT_EQ(queued.size(), 1u) << ship->getName();
        const auto* node = queued.empty() ? nullptr : dynamic_cast<const GoToPositionNode*>(queued.front());
        EXPECT_NE(node, nullptr) << ship->getName();
        return node ? node->getFinalDestination() : Vector3(1e9f, 1e9f, 1e9f);
    };
    EXPECT_LT(destination(a).distance(goal), 0.01f);
    EXPECT_LT(destination(b).distance(goal + Vector3(0, a->getRadius(), 0)), 0.01f);
    EXPECT_LT(destination(c).distance(goal + Vector3(0, a->getRadius() + b->getRadius(), 0)), 0.01f);
    EXPECT_NE(a->getRadius(), b->getRadius()) << "the fixture must tell the radii apart";
}

// "dock_with_object" is no handled word; "enter_gate" docks with the target.
TEST_F(TriggerTest, EnterGateDocksWithTheTargetAndDockWithObjectGivesNoOrder)
{
    Ship* a = ship("a", Vector3(0, 0, 0));
    world->spawnGate("exit", "Exit", hashString("player"), Vector3(0, 0, -3000), Quaternion::IDENTITY,
                     hashString("gate"));
    const auto& queued = a->getAIManager()->getQueuedNodes();
    const std::size_t before = queued.size();
    fire(value("triggerType", "ship_command") + value("commandType", "dock_with_object") + value("target", "exit") +
         value("shipName", "a"));
    EXPECT_EQ(queued.size(), before);
    fire(value("triggerType", "ship_command") + value("commandType", "enter_gate") + value("target", "exit") +
         value("shipName", "a"));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front()->getType(), AI_NODE_DOCK_WITH_OBJECT);
}

// 50 % sets each object from its own maximum; the plain value is taken as it is.
TEST_F(TriggerTest, SetHealthAsPercentTakesEachObjectsOwnMaximum)
{
    Ship* big = ship("big", Vector3(0, 0, 0));
    Ship* small = ship("small", Vector3(3000, 0, 0));
    big->setMaxHealth(1000.0f);
    small->setMaxHealth(400.0f);
    fire(value("triggerType", "set_health") + value("objectName", "big") + value("objectName", "small") +
         value("health", "50") + value("bAsPercent", "1"));
    EXPECT_FLOAT_EQ(big->getHealth(), 500.0f);
    EXPECT_FLOAT_EQ(small->getHealth(), 200.0f);

    fire(value("triggerType", "set_health") + value("objectName", "small") + value("health", "33"));
    EXPECT_FLOAT_EQ(small->getHealth(), 33.0f);
}

// A list trigger acts once: its names are used up, found or not.
TEST_F(TriggerTest, ListTriggersUseUpTheirNames)
{
    Ship* a = ship("a", Vector3(0, 0, 0));
    std::unique_ptr<Trigger> health =
        build(value("triggerType", "set_health") + value("objectName", "a") + value("health", "20"));
    health->activate();
    EXPECT_FLOAT_EQ(a->getHealth(), 20.0f);
    a->setHealth(80.0f);
    health->activate();
    EXPECT_FLOAT_EQ(a->getHealth(), 80.0f);

    // A missing name is used up too: the ship spawned later is not reached.
    std::unique_ptr<Trigger> crew =
        build(value("triggerType", "crew_control") + value("shipName", "late") + value("bSetting", "1"));
    crew->activate();
    Ship* late = ship("late", Vector3(3000, 0, 0));
    late->setAIActive(false);
    crew->activate();
    EXPECT_FALSE(late->isAIActive());
}

// set_target keeps its names while its target is missing, and orders them once it exists.
TEST_F(TriggerTest, SetTargetWaitsForItsTarget)
{
    Ship* hunter = ship("hunter", Vector3(0, 0, 0), "player", "kvCorvette");
    hunter->setAIActive(false); // without its AI a ship simply takes the target
    std::unique_ptr<Trigger> trigger = build(value("triggerType", "set_target") + value("targetName", "prey") +
                                             value("objectName", "hunter") + value("bDirectCommand", "1"));
    trigger->activate();
    EXPECT_EQ(hunter->getTarget(), nullptr);
    Ship* prey = ship("prey", Vector3(0, 0, -2000), "pirates");
    trigger->activate();
    EXPECT_EQ(hunter->getTarget(), prey);
}

// bSilent goes through the world's removal (quiet by default); otherwise the ship dies its own death.
TEST_F(TriggerTest, DestroyNamedRemovesSilentlyOrKills)
{
    ship("quietOne", Vector3(0, 0, 0));
    Ship* loud = ship("loudOne", Vector3(3000, 0, 0));
    fire(value("triggerType", "destroy_named") + value("objectName", "quietOne") + value("bSilent", "1"));
    EXPECT_EQ(world->findObjectByName("quietOne"), nullptr);
    ASSERT_EQ(events.removed, std::vector<std::string>{"quietOne"});
    EXPECT_TRUE(events.quiet[0]);

    fire(value("triggerType", "destroy_named") + value("objectName", "loudOne"));
    EXPECT_TRUE(loud->isDead());
    EXPECT_EQ(world->findObjectByName("loudOne"), loud) << "the death sequence runs first";
}

// An unknown faction skips the trigger: the default faction's relations stay as they were.
TEST_F(TriggerTest, FactionTypeSetsBothWaysAndSkipsAnUnknownFaction)
{
    Faction* traders = world->findFaction(hashString("traders"), false);
    Faction* player = world->findFaction(hashString("player"), false);
    Faction* none = world->findFaction(0, true);
    ASSERT_TRUE(traders && player && none);
    fire(value("triggerType", "faction_type") + value("firstFaction", "traders") + value("secondFaction", "player") +
         value("factionAlignment", "enemy"));
    EXPECT_EQ(traders->relationTo(*player), 2);
    EXPECT_EQ(player->relationTo(*traders), 2);

    // Standing in for "nobody", the default faction would have traders turn to the new relation.
    const int before = traders->relationTo(*none);
    const char* other = before == 1 ? "enemy" : "friendly";
    fire(value("triggerType", "faction_type") + value("firstFaction", "nobody") + value("secondFaction", "traders") +
         value("factionAlignment", other));
    EXPECT_EQ(traders->relationTo(*none), before);
    fire(value("triggerType", "faction_type") + value("firstFaction", "traders") + value("secondFaction", "nobody") +
         value("factionAlignment", other));
    EXPECT_EQ(traders->relationTo(*none), before);
}

// The map name becomes a file path: only plain names go through.
TEST_F(TriggerTest, LoadNewMapTakesOnlyPlainNames)
{
    for (const char* bad : {"../../etc/passwd", "Maps/other", "..\\x", "C:evil", ""})
        fire(value("triggerType", "load_new_map") + value("newMapName", bad));
    EXPECT_TRUE(events.mapChanges.empty());
    fire(value("triggerType", "load_new_map") + value("newMapName", "01-outerBelt") + value("bPreserveShips", "1"));
    EXPECT_EQ(events.mapChanges, std::vector<std::string>{"01-outerBelt ships"});
}

// The remaining kinds, one case each: the key they read and what it changes.
TEST_F(TriggerTest, TheSimpleKindsApplyTheirKeys)
{
    Ship* a = ship("a", Vector3(0, 0, 0), "player", "kvCorvette");
    a->setOrientation(Quaternion(Ogre::Degree(90), Vector3::UNIT_X));
    Ship* b = ship("b", Vector3(3000, 0, 0), "traders");
    Gate* gate = world->spawnGate("exit", "Exit", hashString("player"), Vector3(0, 0, -6000), Quaternion::IDENTITY,
                                  hashString("gate"));
    ASSERT_NE(gate, nullptr);

    fire(value("triggerType", "smart_thrust") + value("shipName", "a") + value("bSetting", "1"));
    EXPECT_TRUE(a->isFlightAssist());
    fire(value("triggerType", "disable_maneuvering") + value("shipName", "a") + value("bSetting", "1"));
    EXPECT_TRUE(a->isManeuveringDisabled());
    fire(value("triggerType", "toggle_active") + value("objectName", "b") + value("bActive", "0"));
    EXPECT_FALSE(b->isActive());
    fire(value("triggerType", "object_faction") + value("objectName", "b") + value("faction", "pirates"));
    EXPECT_EQ(b->getFactionID(), hashString("pirates"));
    fire(value("triggerType", "object_faction") + value("objectName", "b") + value("faction", "nobody"));
    EXPECT_EQ(b->getFactionID(), hashString("pirates")) << "an unknown faction changes nothing";

    fire(value("triggerType", "set_position") + value("body", "b") + vector("position", Vector3(0, 0, -100)) +
         value("reletiveObject", "a"));
    // a is pitched 90 degrees about X: its -Z is world +Y.
    EXPECT_LT(b->getPosition().distance(Vector3(0, 100, 0)), 0.01f);
    fire(value("triggerType", "set_orientation") + value("body", "b") + value("reletiveObject", "a"));
    EXPECT_TRUE(b->getOrientation().equals(a->getOrientation(), Ogre::Degree(0.01f)));

    fire(value("triggerType", "angular_force") + value("body", "a") + vector("angularForce", Vector3(0, 0, 1)));
    // Turned by a's orientation: local Z is world -Y.
    EXPECT_LT(a->getAngularVelocity().distance(Vector3(0, -1, 0)), 1e-4f);
    fire(value("triggerType", "clear_velocities") + value("body", "a"));
    EXPECT_LT(a->getAngularVelocity().length(), 1e-6f);

    fire(value("triggerType", "activate_gate") + value("gateName", "exit") + value("timeTillSpawn", "12"));
    EXPECT_FLOAT_EQ(gate->getTimeTillSpawn(), 12.0f);
    fire(value("triggerType", "gate_spawn") + value("gateName", "exit") + value("shipID", "kvFighter") +
         value("shipName", "arrival"));
    EXPECT_EQ(gate->getNamedSpawnQueue().size(), 1u);
    fire(value("triggerType", "gate_spawn_list") + value("gateName", "exit") +
         "<possibleShipsToSpawn>" + value("shipID", "kvFighter") + value("shipID", "kvCorvette") +
         "</possibleShipsToSpawn>");
    EXPECT_EQ(gate->getPossibleShipsToSpawn().size(), 2u);
    fire(value("triggerType", "activate_gate_travel") + value("gateName", "exit"));
    EXPECT_EQ(gate->getStatus(), 2) << "open";

    fire(value("triggerType", "preserve_ships") + value("bSetting", "1"));
    EXPECT_TRUE(events.preserveShips);

    EXPECT_FALSE(a->getAllTurrets().empty()) << "the corvette carries turrets to remove";
    fire(value("triggerType", "remove_turrets") + value("objectName", "a"));
    EXPECT_TRUE(a->getAllTurrets().empty());
}

// Values the world cannot hold keep their defaults: a position or a turn beyond its bound, a rotation of
// zero length, a spawn time beyond the bound of single values.
TEST_F(TriggerTest, ValuesBeyondTheWorldsBoundsKeepTheirDefaults)
{
    Ship* a = ship("a", Vector3(500, 0, 0));
    Gate* gate = world->spawnGate("exit", "Exit", hashString("player"), Vector3(0, 0, -6000), Quaternion::IDENTITY,
                                  hashString("gate"));
    ASSERT_NE(gate, nullptr);
    fire(value("triggerType", "set_position") + value("body", "a") + "<position x=\"1e39\" y=\"0\" z=\"0\"/>");
    EXPECT_LT(a->getPosition().length(), 0.01f) << "the default position, not infinity";
    fire(value("triggerType", "set_orientation") + value("body", "a") + "<orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/>");
    EXPECT_TRUE(a->getOrientation().equals(Quaternion::IDENTITY, Ogre::Degree(0.01f)));
    fire(value("triggerType", "angular_force") + value("body", "a") + vector("angularForce", Vector3(0, 5000, 0)));
    EXPECT_LT(a->getAngularVelocity().length(), 1e-6f);
    fire(value("triggerType", "activate_gate") + value("gateName", "exit") + value("timeTillSpawn", "1e12"));
    EXPECT_FLOAT_EQ(gate->getTimeTillSpawn(), 240.0f);
}

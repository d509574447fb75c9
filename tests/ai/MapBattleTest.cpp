// A shipped map headless: the ships fight under their managers, and a save taken mid-battle loads into ships that carry on with the same orders.
#include <map>
#include <memory>

#include "AITestSupport.h"
#include "EventRecorder.h"
#include "SaveDriver.h"
#include "common/Files.h"

using namespace aitest;

class MapBattleTest : public AIFixture
{
protected:
    void loadSkirmish()
    {
        buffer = readTextFile("Data/InstantAction", "01-kelvarSkirmish.xml");
        parseXmlDocument(map, buffer, "01-kelvarSkirmish.xml");
        ASSERT_TRUE(world->loadMap(&map, "01-kelvarSkirmish.xml"));
    }
    std::map<std::string, std::string> aiSaves() const
    {
        std::map<std::string, std::string> saves;
        for (PhysicalObject* object : world->getShips())
            saves[object->getName()] = saveOf(*static_cast<Ship*>(object)->getAIManager());
        return saves;
    }
    // In pursuit a ship with a gravity drive whose target is far off first travels to it; the attack
    // waits in its queue meanwhile.
    static bool engaging(int orderType)
    {
        return orderType == AI_NODE_ATTACK || orderType == AI_NODE_TRAVEL_TO_POSITION ||
               orderType == AI_NODE_TRAVEL_TO_OBJECT;
    }
    std::vector<char> buffer;
    XmlDocument map;
    std::unique_ptr<worldtest::EventRecorder> freshEvents;
};

TEST_F(MapBattleTest, ShipsFightWithTheirRoleManagersAndCarryOnAfterALoad)
{
    loadSkirmish();
    ASSERT_GE(world->getShips().size(), 6u);
    for (PhysicalObject* object : world->getShips())
    {
        auto* ship = static_cast<Ship*>(object);
        ship->setPlayerShip(false);
        // Pursuit: under the default posture an attack beyond the aggressive range is given up.
        ai(ship).setAIPosture(AI_POSTURE_PURSUE);
        ai(ship).activateAndEngageTarget();
    }
    fly(5.0f);
    int attacking = 0;
    for (PhysicalObject* object : world->getShips())
        attacking += engaging(ai(static_cast<Ship*>(object)).getCurrentOrderType());
    EXPECT_GE(attacking, 4) << "the ships engage their map targets";

    const std::map<std::string, std::string> before = aiSaves();
    const std::string saved = worldtest::saveWorld(*world);
    delete world;
    world = nullptr;
    freshEvents = std::make_unique<worldtest::EventRecorder>();
    world = new WorldManager(scene, tacticalScene, freshEvents.get());
    worldtest::SaveDocument save(saved);
    worldtest::loadWorld(*world, &save.document);
    EXPECT_EQ(aiSaves(), before) << "every ship holds the same orders";
    fly(1.0f);
    attacking = 0;
    for (PhysicalObject* object : world->getShips())
        attacking += engaging(ai(static_cast<Ship*>(object)).getCurrentOrderType());
    EXPECT_GE(attacking, 4) << "and carries on";
}

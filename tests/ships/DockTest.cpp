// The docks on a ship's node: what each takes in, what it refuses, where it lets go, and the
// "podDock", "oreDock" and "shipDock" groups read back unchanged.
#include <sstream>
#include <vector>

#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <rapidxml/rapidxml.hpp>

#include "ShipFixture.h"
#include "support/XmlReadBack.h"
#include "common/StringId.h"
#include "common/XmlValues.h"
#include "data/CargoPodDefinition.h"
#include "ships/ShipDocks.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

using namespace shiptest;

namespace {

using kvtest::readBack;

// Works for each kind of dock, as it needs nothing but saveXml. Comparing whole texts also catches
// a field that is written but not read back.
template <typename DockType>
std::string saveOf(const DockType& dock)
{
    std::ostringstream out;
    dock.saveXml(out);
    return out.str();
}

// Fills the four slots the dock saves with distinct amounts (its own type's stays what it is).
void setEveryAmount(Dock& dock)
{
    int amount = 1;
    // The amount moves on even when a slot is skipped, so each slot gets its type plus one: energy
    // 1, food 2, ore 3, crew 4. A food dock holding 120 ends with 1, 120, 3, 4. An empty slot of
    // the dock's own type is filled too.
    for (int type = RESOURCE_ENERGY; type <= RESOURCE_CREW; ++type, ++amount)
        if (type != dock.getType() || dock.getStorage().getAmount(type) == 0)
            dock.getStorage().setAmount(type, amount);
}

// Builds the dock's data record by hand, so the tests choose the kind, the eject side and the
// permitted ships without relying on a shipped ship's docks.
DockEntry entry(int kind, int ejectSide, std::vector<int> ids = {})
{
    DockEntry made;
    made.dockType = kind;
    made.position = Ogre::Vector3(6, 0, 0);
    made.orientation = 6; // forward: the dock's frame is the ship's
    made.ejectOrientation = ejectSide;
    made.objectIDs = std::move(ids);
    return made;
}

} // namespace

// Gives each test a transport to carry the docks. The docks are built directly on its scene node,
// beside whatever docks the ship has itself.
class DockTest : public ShipFixture
{
protected:
    void SetUp() override
    {
        ShipFixture::SetUp();
        carrier = spawn("kvTransport");
    }

    // A pod of the shipped record holding the amounts (energy, food, ore, crew), whatever its bay's type.
    CargoPod* pod(const char* podID, const std::string& name, std::vector<int> amounts = {})
    {
        auto* made = static_cast<CargoPod*>(world->spawnCargoPod(name, name + " cargo", hashString(podID),
                                                                 Ogre::Quaternion::IDENTITY, Ogre::Vector3(0, 0, -300),
                                                                 carrier->getFactionID()));
        // Written straight into the storage by type index, which is how a food pod can also hold
        // energy, ore and crew. Types past the end of the list stay as they were.
        for (size_t type = 0; type < amounts.size(); ++type)
            made->getCargoBay().getStorage().setAmount(static_cast<int>(type), amounts[type]);
        return made;
    }

    Ship* carrier = nullptr;
};

TEST_F(DockTest, PodDockTakesALoadedPodAndLetsItGoBesideTheShip)
{
    PodDock dock(scene, carrier->getSceneNode(), entry(0, 2), 0);
    EXPECT_TRUE(dock.isFree());
    EXPECT_EQ(saveOf(dock), "     <podDock>\n     </podDock>\n") << "a free dock writes its two tags only";

    CargoPod* empty = pod("energyPod", "Empty");
    EXPECT_FALSE(dock.dockPod(empty)) << "an empty pod never docks";
    EXPECT_FALSE(empty->isRemoveNow());

    CargoPod* loaded = pod("energyPod", "Loaded", {150});
    ASSERT_TRUE(dock.dockPod(loaded));
    EXPECT_FALSE(dock.isFree());
    // Docking marks the pod for removal and does not delete it. No world update runs here, so the
    // pod can still be read in the checks that follow.
    EXPECT_TRUE(loaded->isRemoveNow()) << "the pod leaves the world while aboard";
    EXPECT_TRUE(loaded->isEmpty()) << "its load is aboard";
    EXPECT_EQ(dock.getStorage().getAmount(RESOURCE_ENERGY), 150);
    EXPECT_EQ(dock.getType(), RESOURCE_ENERGY);
    EXPECT_EQ(dock.getCapacity(), 200) << "the pod's own bay size";
    EXPECT_EQ(dock.getObjectName(), "Loaded");
    EXPECT_EQ(dock.getObjectDisplayName(), "Loaded cargo");
    EXPECT_EQ(dock.getPodDefinition(), loaded->getDefinition());
    EXPECT_FALSE(dock.dockPod(pod("energyPod", "Second", {5}))) << "one pod per dock";

    // The pod comes out on the eject side (right of the ship), pushed away from it.
    const Ogre::Vector3 out = dock.getEjectPosition();
    // The dock itself sits 6 to the right, so the pod has to come out farther than that to be
    // clear of it.
    EXPECT_GT(out.x, carrier->getPosition().x + 6.0f);
    EXPECT_EQ(dock.getEjectDirection(), Ogre::Vector3(10, 0, 0));
    dock.clearPod();
    EXPECT_TRUE(dock.isFree());
    EXPECT_EQ(dock.getEjectPosition(), Ogre::Vector3::ZERO) << "a free dock has nothing to eject";
}

TEST_F(DockTest, PodDockGroupReadsBackAndSavesAgainUnchanged)
{
    PodDock dock(scene, carrier->getSceneNode(), entry(0, 3), 0);
    // Of these only the 120 food goes aboard; 11 + 33 + 44 = 88 stays behind in the pod.
    CargoPod* groceries = pod("foodPod", "Groceries", {11, 120, 33, 44});
    ASSERT_TRUE(dock.dockPod(groceries));
    EXPECT_EQ(groceries->getCargoBay().getStorage().getTotal(), 88) << "what is not food stays in the pod";
    EXPECT_EQ(dock.getStorage().getTotal(), 120) << "the pod's bay gave only its own type";
    // The other slots are filled so that the save covers all four and not just food.
    setEveryAmount(dock);
    const std::string saved = saveOf(dock);
    EXPECT_NE(saved.find("<podID attr1=\"foodPod\"/>"), std::string::npos);

    // On another ship, because the names of a dock's scene objects come from the ship's node and
    // the dock's number, and both docks here have number 0.
    PodDock copy(scene, spawn("kvTransport", "Copy")->getSceneNode(), entry(0, 3), 0);
    readBack(saved, [&copy](XmlNode* element) { copy.loadXml(element); });
    EXPECT_FALSE(copy.isFree());
    EXPECT_EQ(copy.getType(), RESOURCE_FOOD);
    EXPECT_EQ(copy.getCapacity(), 200);
    EXPECT_EQ(copy.getObjectName(), "Groceries");
    EXPECT_EQ(copy.getObjectDisplayName(), "Groceries cargo");
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_FOOD), 120);
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_ENERGY), 1);
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_ORE), 3);
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_CREW), 4);
    EXPECT_EQ(saveOf(copy), saved);

    // A pod id the data no longer has leaves the dock free.
    std::string unknown = saved;
    // Changes the pod's id in the saved text to one that no record has, leaving the rest of the
    // group valid.
    unknown.replace(unknown.find("foodPod"), 7, "nonePod");
    PodDock orphan(scene, carrier->getSceneNode(), entry(0, 3), 1);
    readBack(unknown, [&orphan](XmlNode* element) { orphan.loadXml(element); });
    EXPECT_TRUE(orphan.isFree());
}

TEST_F(DockTest, OreDockTakesAtMostItsCapacityAndReadsBack)
{
    OreDock dock(scene, carrier->getSceneNode(), entry(1, 5), 0);
    EXPECT_EQ(dock.getType(), RESOURCE_ORE);
    EXPECT_EQ(dock.getCapacity(), 100000);
    PhysicalObject* rock = world->spawnAsteroid("Rock", "Rock", hashString("asteroidOre"),
                                                Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y),
                                                Ogre::Vector3(0, 0, -100));
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(getAsteroidOre(rock), 50) << "the record's ore until the asteroid's own changes";
    // 150000 offered to a dock of 100000 leaves 50000 on the rock.
    setAsteroidOre(rock, 150000);
    ASSERT_TRUE(dock.dockAsteroid(rock));
    EXPECT_EQ(dock.getStorage().getAmount(RESOURCE_ORE), 100000);
    EXPECT_EQ(getAsteroidOre(rock), 50000) << "what did not fit stays with the asteroid";
    EXPECT_TRUE(rock->isRemoveNow());
    // Refused because the dock is taken, although the rock still carries ore.
    EXPECT_FALSE(dock.dockAsteroid(rock));
    // The push is given in the dock's own frame, so it has to be turned by the dock's orientation
    // before it can be compared.
    EXPECT_EQ(dock.getEjectDirection(), dock.getDockOrientation() * Ogre::Vector3(0, -10, 0));

    setEveryAmount(dock);
    const std::string saved = saveOf(dock);
    OreDock copy(scene, spawn("kvTransport", "Copy")->getSceneNode(), entry(1, 5), 0);
    readBack(saved, [&copy](XmlNode* element) { copy.loadXml(element); });
    ASSERT_FALSE(copy.isFree());
    EXPECT_EQ(copy.getAsteroidDefinition(), dock.getAsteroidDefinition());
    EXPECT_EQ(copy.getObjectName(), "Rock");
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_ORE), 100000);
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_ENERGY), 1);
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_FOOD), 2);
    EXPECT_EQ(copy.getStorage().getAmount(RESOURCE_CREW), 4);
    // The pose has been through text, so it is compared with a small tolerance instead of exactly.
    EXPECT_TRUE(copy.getDockNode()->getPosition().positionEquals(dock.getDockNode()->getPosition(), 0.001f));
    EXPECT_TRUE(copy.getDockNode()->getOrientation().equals(dock.getDockNode()->getOrientation(), Ogre::Degree(0.1f)));
    EXPECT_EQ(saveOf(copy), saved);

    // Taking the ore leaves the asteroid aboard.
    EXPECT_EQ(dock.takeAllOf(RESOURCE_ORE), 100000);
    // Being free depends on whether an object is docked, not on the amount in storage.
    EXPECT_FALSE(dock.isFree());
}

TEST_F(DockTest, ShipDockTakesOnlyTheShipsItListsAndItsPresetShip)
{
    const int fighterID = hashString("kvFighter");
    // Two ids are listed here, and the corvette's is neither of them.
    ShipDock dock(scene, carrier->getSceneNode(), entry(2, 5, {hashString("kvOreDrone"), fighterID}), 1);
    Ship* corvette = spawn("kvCorvette", "Stray", "player", Ogre::Vector3(0, 0, -200));
    EXPECT_FALSE(dock.dockShip(corvette)) << "not in the dock's list";
    EXPECT_TRUE(dock.isFree());
    EXPECT_FALSE(corvette->isRemoveNow());

    Ship* fighter = spawn("kvFighter", "Wing", "player", Ogre::Vector3(0, 0, -300));
    ASSERT_TRUE(dock.dockShip(fighter));
    EXPECT_TRUE(fighter->isRemoveNow());
    EXPECT_EQ(dock.getObjectName(), "Wing");
    setEveryAmount(dock);
    const std::string saved = saveOf(dock);
    // A ship docked by hand leaves the count at 0. It is attachPreset that raises it, as the
    // preset dock below shows.
    EXPECT_NE(saved.find("<count attr1=\"0\"/>"), std::string::npos);

    ShipDock copy(scene, spawn("kvTransport", "Copy")->getSceneNode(), entry(2, 5, {fighterID}), 1);
    readBack(saved, [&copy](XmlNode* element) { copy.loadXml(element); });
    ASSERT_FALSE(copy.isFree());
    EXPECT_EQ(copy.getShipDefinition()->id, fighterID);
    EXPECT_EQ(copy.getObjectName(), "Wing");
    for (int type = RESOURCE_ENERGY; type <= RESOURCE_CREW; ++type)
        EXPECT_EQ(copy.getStorage().getAmount(type), type + 1) << type;
    EXPECT_EQ(saveOf(copy), saved);

    // The preset ship: named after the carrier, the dock and the count; ids of nothing change nothing.
    ShipDock preset(scene, carrier->getSceneNode(), entry(2, 5, {fighterID}), 2);
    // Three calls that must do nothing: id 0, an id without a record, and a real ship that this
    // dock does not list. None of them may raise the count either.
    preset.attachPreset(0);
    preset.attachPreset(hashString("noSuchShip"));
    preset.attachPreset(hashString("kvCorvette"));
    EXPECT_TRUE(preset.isFree());
    preset.attachPreset(fighterID);
    ASSERT_FALSE(preset.isFree());
    // The name ends in the dock's number and the count before this ship: dock 2 and count 0 give
    // "carried20". The count goes up afterwards, so the next preset ship gets another name.
    EXPECT_EQ(preset.getObjectName(), carrier->getSceneNode()->getName() + "carried20");
    EXPECT_EQ(preset.getCount(), 1);

    // A saved free dock keeps its count and drops whatever it held.
    ShipDock emptied(scene, carrier->getSceneNode(), entry(2, 5, {fighterID}), 3);
    emptied.attachPreset(fighterID);
    // The second call finds the dock taken, so the count stays at 1, as the saved text below
    // shows.
    emptied.attachPreset(fighterID);
    emptied.removeDockedVisual();
    const std::string freeSaved = saveOf(emptied);
    EXPECT_EQ(freeSaved, "     <shipDock>\n          <count attr1=\"1\"/>\n     </shipDock>\n");
    // Loaded into a dock that does hold a ship, to show that the free group clears it and does not
    // just leave it alone.
    readBack(freeSaved, [&preset](XmlNode* element) { preset.loadXml(element); });
    EXPECT_TRUE(preset.isFree());
    EXPECT_EQ(preset.getCount(), 1);
}

// The menu background asked for a mesh that has no file; OGRE kept its name. A dock shown with that mesh
// shows nothing instead of throwing the game back to the menu.
TEST_F(DockTest, AMeshNameLeftByAFailedLoadShowsNothingInsteadOfThrowing)
{
    const std::string missing = "kvDockTestMissing.mesh";
    // The failed load leaves the mesh's name registered, which the next line confirms. A check
    // that asks only whether the name exists would therefore pass and the load would throw.
    EXPECT_THROW(scene->createEntity(missing), Ogre::Exception);
    ASSERT_TRUE(Ogre::MeshManager::getSingleton().resourceExists(missing, Ogre::RGN_AUTODETECT));

    PodDock dock(scene, carrier->getSceneNode(), entry(0, 2), 0);
    EXPECT_NO_THROW(dock.showDockedVisual(missing));
    EXPECT_FALSE(scene->hasEntity(carrier->getSceneNode()->getName() + "dock0"));
    // Removing must also work when nothing was ever shown.
    dock.removeDockedVisual();
}

// Cargo storage and bays: what fits, what is taken, what stays with the giver, and the "cargoBay"
// element read back unchanged.
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include "ships/CargoBay.h"
#include "support/XmlReadBack.h"

namespace {

using kvtest::readBack;

} // namespace

// The first block fills one storage to its limit, the loop tries bad types, and the last two
// storages check taking and a lowered capacity.
TEST(CargoStorageTest, StorageTakesWhatFitsAndGivesWhatItHas)
{
    CargoStorage storage(100);
    int offered = 90;
    // The amount is passed by reference and comes back as the part that did not fit. Here 90 food
    // goes in whole; of the 25 ore only 100 - 90 = 10 fits, so 15 comes back.
    storage.addResource(RESOURCE_FOOD, offered);
    EXPECT_EQ(offered, 0);
    offered = 25;
    storage.addResource(RESOURCE_ORE, offered);
    EXPECT_EQ(storage.getAmount(RESOURCE_ORE), 10) << "the capacity is shared by all four";
    EXPECT_EQ(offered, 15) << "the rest stays with the caller";
    EXPECT_EQ(storage.getTotal(), 100);

    // Types outside the four change nothing.
    for (int type : {-1, 4, 99})
    {
        int amount = 5;
        storage.addResource(type, amount);
        EXPECT_EQ(amount, 5) << type;
        EXPECT_EQ(storage.take(type, 5), 0) << type;
        EXPECT_EQ(storage.takeAll(type), 0) << type;
    }

    CargoStorage ore(1000);
    int load = 300;
    ore.addResource(RESOURCE_ORE, load);
    EXPECT_EQ(ore.take(RESOURCE_ORE, 500), 300) << "all there is";
    EXPECT_EQ(ore.getAmount(RESOURCE_ORE), 0);
    // The first add brought load down to 0, so it has to be filled again before the second one.
    load = 300;
    ore.addResource(RESOURCE_ORE, load);
    EXPECT_EQ(ore.take(RESOURCE_ORE, 120), 120);
    EXPECT_EQ(ore.takeAll(RESOURCE_ORE), 180);

    // A storage holding more than a lowered capacity has no room, not a negative amount of it.
    CargoStorage full(100);
    int many = 100;
    full.addResource(RESOURCE_CREW, many);
    // Lowering the capacity throws nothing out. The room would work out as 50 - 100 = -50; used as
    // it is, that would take crew out and hand the caller more than it offered.
    full.setCapacity(50);
    int more = 10;
    full.addResource(RESOURCE_CREW, more);
    EXPECT_EQ(more, 10);
    EXPECT_EQ(full.getAmount(RESOURCE_CREW), 100);
}

TEST(CargoStorageTest, BayTakesItsOwnTypeFromAnotherAndKeepsTheRestThere)
{
    CargoBay pod(RESOURCE_ENERGY, 500);
    int energy = 400;
    pod.getStorage().addResource(RESOURCE_ENERGY, energy);
    int food = 50;
    pod.getStorage().addResource(RESOURCE_FOOD, food);

    CargoBay hold(RESOURCE_ENERGY, 300);
    // The result tells whether the giver ended up empty, not whether anything moved: 300 of the
    // 400 energy fits here and the answer is still false.
    EXPECT_FALSE(hold.receiveFrom(pod)) << "food and 100 energy are left in the pod";
    EXPECT_EQ(hold.getStorage().getAmount(RESOURCE_ENERGY), 300);
    EXPECT_EQ(pod.getStorage().getAmount(RESOURCE_ENERGY), 100);
    EXPECT_EQ(pod.getStorage().getAmount(RESOURCE_FOOD), 50);

    CargoBay pantry(RESOURCE_FOOD, 300);
    // The 100 energy left over must go first, or the pod would not be empty once the pantry has
    // its 50 food.
    pod.takeAllOf(RESOURCE_ENERGY);
    EXPECT_TRUE(pantry.receiveFrom(pod)) << "the pod is empty now";
    EXPECT_TRUE(pod.isEmpty());

    EXPECT_EQ(pantry.takeAllOf(RESOURCE_ORE), 0) << "not the bay's type";
    EXPECT_EQ(pantry.takeAllOf(RESOURCE_FOOD), 50);
    EXPECT_TRUE(pantry.isEmpty());
}

TEST(CargoStorageTest, BayElementReadsBackAndReSavesTheSame)
{
    CargoBay bay(RESOURCE_ORE, 5000);
    // Indexed by resource type. Four different values make a swap of two slots show up, and their
    // sum of 110 is far below the capacity of 5000, so none is cut.
    const int amounts[] = {11, 22, 33, 44};
    for (int type = RESOURCE_ENERGY; type <= RESOURCE_CREW; ++type)
    {
        int amount = amounts[type];
        bay.getStorage().addResource(type, amount);
    }
    std::ostringstream saved;
    bay.saveXml(saved);

    CargoBay copy(RESOURCE_ORE, 5000);
    readBack(saved.str(), [&copy](rapidxml::xml_node<char>* element) { copy.loadXml(element); });
    for (int type = RESOURCE_ENERGY; type <= RESOURCE_CREW; ++type)
        EXPECT_EQ(copy.getStorage().getAmount(type), amounts[type]) << type;
    std::ostringstream again;
    copy.saveXml(again);
    EXPECT_EQ(again.str(), saved.str());

    copy.loadXml(nullptr);
    EXPECT_EQ(copy.getStorage().getTotal(), 110) << "no element changes nothing";
}

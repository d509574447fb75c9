// The colony economy's "base" group: written inside the asteroid base's element, read back whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/XmlValues.h"
#include "ships/Base.h"

namespace {

// The group as the asteroid base's element holds it, parsed; the buffer lives as long as the document.
struct BaseElement
{
    // Declared ahead of the document, so it is destroyed after it: members go in reverse order,
    // and the parsed nodes may point into this text.
    std::vector<char> buffer;
    XmlDocument document;
    explicit BaseElement(const std::string& group)
    {
        const std::string text = "<asteroidBase>\n" + group + "</asteroidBase>\n";
        buffer.assign(text.begin(), text.end());
        // Assigning from the string copies its characters without the closing zero, so the end
        // mark is added by hand before parsing.
        buffer.push_back('\0');
        parseXmlDocument(document, buffer, "test save");
    }
    XmlNode* element() { return document.first_node("asteroidBase"); }
};

// Returns the exact text that save writes, so two bases can be compared by their whole group and
// not just field by field.
std::string savedGroup(const Base& base)
{
    std::ostringstream file;
    base.save(file);
    return file.str();
}

} // namespace

TEST(BaseSaveTest, EverySavedFieldRoundTripsAndTheDivisorFollowsTheInterval)
{
    Base saved("PalmBase");
    saved.bUnderAttack = true;
    saved.energy = 12345;
    saved.food = 2345;
    saved.ore = 19876;
    saved.baseCrew = 321;
    saved.colonyCrew = 45;
    // The fractions here are sums of powers of two, such as 0.375 = 0.25 + 0.125, so the trip
    // through text need not round them.
    saved.energyPopPercent = 0.5f;
    saved.foodPopPercent = 0.25f;
    saved.orePopPercent = 0.125f;
    saved.lockProductFlag = 7;
    saved.timeTillNextProductionConsumption = 2.5f;
    saved.productionConsumptionInterval = 3.0f;
    saved.buildCounter = 12;
    saved.researchPopPercent = 0.375f;
    const std::string group = savedGroup(saved);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(group.rfind("     <base>\n", 0), 0u) << "the group opens at level 1:\n" << group;
    EXPECT_NE(group.find("          <energy attr1=\"12345\"/>\n"), std::string::npos) << group;

    // Fields the save leaves out stay as the asteroid base set them up.
    Base loaded("PalmBase");
    loaded.maxBaseCrew = 600;
    loaded.extraConsumers = 30;
    BaseElement element(group);
    loaded.load(element.element());
    EXPECT_TRUE(loaded.bUnderAttack);
    EXPECT_EQ(loaded.energy, 12345);
    EXPECT_EQ(loaded.food, 2345);
    EXPECT_EQ(loaded.ore, 19876);
    EXPECT_EQ(loaded.baseCrew, 321);
    EXPECT_EQ(loaded.colonyCrew, 45);
    EXPECT_FLOAT_EQ(loaded.energyPopPercent, 0.5f);
    EXPECT_FLOAT_EQ(loaded.foodPopPercent, 0.25f);
    EXPECT_FLOAT_EQ(loaded.orePopPercent, 0.125f);
    EXPECT_EQ(loaded.lockProductFlag, 7);
    EXPECT_FLOAT_EQ(loaded.timeTillNextProductionConsumption, 2.5f);
    EXPECT_FLOAT_EQ(loaded.productionConsumptionInterval, 3.0f);
    EXPECT_EQ(loaded.buildCounter, 12);
    EXPECT_FLOAT_EQ(loaded.researchPopPercent, 0.375f);
    EXPECT_TRUE(loaded.inhabited) << "a saved crew makes the base lived in";
    // 60 seconds / 3 = 20 ticks a minute. The divisor is not looked for in the group; it has to
    // agree with the loaded interval.
    EXPECT_FLOAT_EQ(loaded.consumptionDivisor, 20.0f) << "three-second ticks make per-tick amounts a twentieth";
    EXPECT_EQ(loaded.maxBaseCrew, 600);
    EXPECT_EQ(loaded.extraConsumers, 30);
    // Must come before the tick below, which changes the stocks.
    EXPECT_EQ(savedGroup(loaded), group);

    // Eating follows the loaded interval: 396 mouths eat 19 a three-second tick, not 39.
    loaded.bUnderAttack = false;
    // Called directly, so the 2.5 seconds left on the countdown do not matter. 321 + 45 crew and
    // 30 extra consumers make 396 mouths; 396 / 20 = 19.8, cut to 19.
    loaded.runTick();
    EXPECT_EQ(loaded.lastEnergyChange, -19);
}

TEST(BaseSaveTest, MissingGroupReadsNothingAndANonsenseIntervalFallsBackToSixSeconds)
{
    Base base("Outpost");
    base.energy = 77;
    // The element has a child but no base group, so load has to return without touching the 77
    // energy; the null element after it must do the same.
    BaseElement empty("     <asteroidBaseID attr1=\"kvAsteroidBase\"/>\n");
    base.load(empty.element());
    base.load(nullptr);
    EXPECT_EQ(base.energy, 77);
    EXPECT_FALSE(base.inhabited);

    // Zero, a negative number and text that is no number all end at 6 seconds, and so at a divisor
    // of 60 / 6 = 10.
    for (const char* interval : {"0", "-4", "abc"})
    {
        SCOPED_TRACE(interval);
        BaseElement element(std::string("     <base>\n          <baseCrew attr1=\"0\"/>\n"
                                        "          <productionConsumptionInterval attr1=\"") +
                            interval + "\"/>\n     </base>\n");
        Base loaded("Outpost");
        loaded.load(element.element());
        EXPECT_FLOAT_EQ(loaded.productionConsumptionInterval, 6.0f);
        EXPECT_FLOAT_EQ(loaded.consumptionDivisor, 10.0f);
        EXPECT_FALSE(loaded.inhabited) << "no crew, not lived in";
    }
}

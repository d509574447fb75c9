// The front end's readers of a placed object: which elements each takes, and the orientation each
// keeps when a file gives none or gives a zero one.
#include <gtest/gtest.h>

#include "common/StringId.h"
#include "frontend/FrontendTestSupport.h"
#include "frontend/PlacementReaders.h"
#include "support/HeadlessEngine.h"

namespace {

using Reader = ObjectPlacement (*)(const XmlNode*, const std::string&);

const char* const EveryElement =
    "<ship_Object>"
    "<objectID attr1=\"kvFighter\"/><name attr1=\"Blue 1\"/><displayName attr1=\"Blue One\"/>"
    "<orientation w=\"0\" x=\"0\" y=\"1\" z=\"0\"/><position x=\"1\" y=\"2\" z=\"3\"/>"
    "<faction attr1=\"player\"/><yaw attr1=\"4\"/><pitch attr1=\"5\"/><roll attr1=\"6\"/>"
    "<momentumVector x=\"7\" y=\"8\" z=\"9\"/><healthAsPercent attr1=\"0.25\"/><bMustSurvive attr1=\"1\"/>"
    "<bActive attr1=\"1\"/><bGravityHop attr1=\"1\"/>"
    "</ship_Object>";

// What both readers must agree on for EveryElement. The orientation in that text is already of
// unit length, so it must come through unchanged, here to within a hundredth of a degree.
void expectMenuElements(const ObjectPlacement& p)
{
    EXPECT_EQ(p.objectID, hashString("kvFighter"));
    EXPECT_EQ(p.name, "Blue 1");
    EXPECT_TRUE(p.orientation.equals(Ogre::Quaternion(0, 0, 1, 0), Ogre::Degree(0.01f)));
    EXPECT_EQ(p.position, Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(p.faction, hashString("player")) << "faction is hashed text, as in the map files";
    EXPECT_FLOAT_EQ(p.yaw, 4);
    EXPECT_FLOAT_EQ(p.pitch, 5);
    EXPECT_FLOAT_EQ(p.roll, 6);
    EXPECT_EQ(p.momentumVector, Ogre::Vector3(7, 8, 9));
    // The text does hold bActive and bGravityHop, so these two flags staying false shows that the
    // reader passes over elements that are present.
    EXPECT_FALSE(p.bActiveGiven);
    EXPECT_FALSE(p.bGravityHopGiven);
}

TEST(MenuPlacementReader, ReadsItsElementsAndLeavesTheMapOnesAtTheirDefaults)
{
    kvtest::TextDocument document(EveryElement);
    const ObjectPlacement p = readMenuPlacement(document.first("ship_Object"), "menu.xml");
    expectMenuElements(p);
    EXPECT_EQ(p.displayName, "");
    // The text says 0.25, so 1.1 can only be the default left untouched.
    EXPECT_FLOAT_EQ(p.healthAsPercent, 1.1f);
    EXPECT_FALSE(p.bMustSurvive);
}

TEST(EditorPlacementReader, ReadsTheMenuElementsAndTheEditorOnes)
{
    kvtest::TextDocument document(EveryElement);
    const ObjectPlacement p = readEditorPlacement(document.first("ship_Object"), "battle.xml");
    expectMenuElements(p);
    EXPECT_EQ(p.displayName, "Blue One");
    EXPECT_FLOAT_EQ(p.healthAsPercent, 0.25f);
    EXPECT_TRUE(p.bMustSurvive);
}

TEST(PlacementReaders, AnEmptyPlacementKeepsTheRecordDefaults)
{
    // Both readers have the same signature, so one loop holds them to the same defaults.
    for (Reader read : {&readMenuPlacement, &readEditorPlacement})
    {
        kvtest::TextDocument document("<ship_Object/>");
        const ObjectPlacement p = read(document.first("ship_Object"), "x.xml");
        EXPECT_EQ(p.objectID, 1);
        EXPECT_EQ(p.faction, 0);
        EXPECT_EQ(p.orientation, Ogre::Quaternion::IDENTITY);
        EXPECT_EQ(p.position, Ogre::Vector3::ZERO);
        EXPECT_FLOAT_EQ(p.healthAsPercent, 1.1f);
        EXPECT_EQ(p.momentumVector, Ogre::Vector3::ZERO);
    }
}

TEST(PlacementReaders, OrientationDefaultsToIdentityAndAZeroOneBecomesIdentityWithAWarning)
{
    kvtest::HeadlessEngine::get();
    struct Case
    {
        const char* orientation;
        Ogre::Quaternion expected;
        bool warned;
    };
    // A zero quaternion has no length to divide by, so it cannot be normalised and must become
    // identity, with a warning. The last one has length 2: dividing by it gives (0, 0, 1, 0), a
    // half turn about y, and that is no cause for a warning.
    const Case cases[] = {
        {"", Ogre::Quaternion::IDENTITY, false},
        {"<orientation w=\"0\" x=\"0\" y=\"0\" z=\"0\"/>", Ogre::Quaternion::IDENTITY, true},
        // Not of unit length: turned into the rotation it stands for.
        {"<orientation w=\"0\" x=\"0\" y=\"2\" z=\"0\"/>", Ogre::Quaternion(0, 0, 1, 0), false},
    };
    for (Reader read : {&readMenuPlacement, &readEditorPlacement})
        for (const Case& c : cases)
        {
            kvtest::TextDocument document(std::string("<ship_Object><name attr1=\"Lance\"/>") + c.orientation +
                                          "</ship_Object>");
            // Made anew for each case and before the read, so a warning from an earlier case is
            // not counted in this one.
            kvtest::LogLines log;
            const ObjectPlacement p = read(document.first("ship_Object"), "scene.xml");
            EXPECT_TRUE(p.orientation.equals(c.expected, Ogre::Degree(0.01f))) << c.orientation;
            // A warning counts only when the log names both the file and the object, which is why
            // the document calls its ship Lance. Where none is expected, the check fails if both
            // names turn up.
            EXPECT_EQ(log.has("scene.xml") && log.has("Lance"), c.warned) << c.orientation << "\n" << log.text;
        }
}

} // namespace

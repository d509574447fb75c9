// posetool's rules that need no window: rounding and the record format, saving, the rig's limits, the
// field of view and screenshot names; and the two values every scene node of the editor carries.
#include "posetool/LocatorCube.h"
#include "posetool/PoseRules.h"
#include "support/HeadlessEngine.h"

#include "common/Files.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace posetool;
namespace fs = std::filesystem;

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Toward positive infinity: just below zero gives negative zero, as the record shows it.
TEST(PoseRules, RoundsUpToTheNextHundredth)
{
    const struct
    {
        float in, out;
        bool negativeZero;
    } cases[] = {{1.231f, 1.24f, false}, {-1.239f, -1.23f, false}, {50.0f, 50.0f, false}, {12.341f, 12.35f, false},
                 {-0.004f, 0.0f, true},  {-0.0099f, 0.0f, true},   {0.001f, 0.01f, false}, {-50.0f, -50.0f, false},
                 {0.0f, 0.0f, false}};
    for (const auto& c : cases)
    {
        const float rounded = roundUpToHundredth(c.in);
        EXPECT_NEAR(rounded, c.out, 1e-5f) << c.in;
        EXPECT_EQ(std::signbit(rounded) && rounded == 0.0f, c.negativeZero) << c.in;
    }
}

TEST(PoseRules, RecordIsTheNameThenTheRoundedCoordinates)
{
    EXPECT_EQ(hardpointRecord("cockpit", Ogre::Vector3(1.231f, -0.004f, 50.0f)),
              (std::vector<std::string>{"cockpit", " x=\"1.24\" y=\"-0\" z=\"50\"/>"}));
    EXPECT_EQ(hardpointRecord("weapon1", Ogre::Vector3(0.0f, 0.0f, -50.0f)),
              (std::vector<std::string>{"weapon1", " x=\"0\" y=\"0\" z=\"-50\"/>"}));
    EXPECT_EQ(hardpointRecord("engine2", Ogre::Vector3(-12.3456f, 1234.567f, 0.5f))[1],
              " x=\"-12.34\" y=\"1234.57\" z=\"0.5\"/>");
}

TEST(PoseRules, SavesAreWholeRewritesInRecordingOrder)
{
    const std::string name = "posetool_rules_test_output.txt";
    const std::string path = outputFilePath(name, "");
    std::vector<std::string> lines;
    ASSERT_TRUE(saveLines(name, lines));
    EXPECT_EQ(readWhole(path), "");

    lines = hardpointRecord("cockpit", Ogre::Vector3(1, 2, 3));
    ASSERT_TRUE(saveLines(name, lines));
    const std::string first = readWhole(path);
    ASSERT_TRUE(saveLines(name, lines));
    EXPECT_EQ(readWhole(path), first);
    EXPECT_EQ(first, "cockpit\n x=\"1\" y=\"2\" z=\"3\"/>\n");

    const auto later = hardpointRecord("chase", Ogre::Vector3(0, 5, 40));
    lines.insert(lines.end(), later.begin(), later.end());
    ASSERT_TRUE(saveLines(name, lines));
    EXPECT_EQ(readWhole(path), first + "chase\n x=\"0\" y=\"5\" z=\"40\"/>\n");
    fs::remove(path);

    EXPECT_FALSE(saveLines("no_such_folder_for_posetool/output.txt", lines));
}

TEST(PoseRules, RigStaysInsideTheMovementBox)
{
    const Ogre::Vector3 old(10, 20, 30);
    const struct
    {
        Ogre::Vector3 wanted, kept;
    } cases[] = {
        {{100, -200, 300}, {100, -200, 300}},
        {{30001, 25, 35}, {30000, 20, 30}},
        {{15, -30500, 35}, {10, -30000, 30}},
        {{15, 25, 40000}, {10, 20, 30000}},
        {{30000, -30000, 30000}, {30000, -30000, 30000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clampToMovementBox(old, c.wanted), c.kept) << c.wanted;
}

TEST(PoseRules, OrbitStartsBeyondTheLargestSideAndKeepsItsLimits)
{
    EXPECT_FLOAT_EQ(orbitStartDistance(Ogre::Vector3(12, 30, 7)), 40.0f);
    EXPECT_FLOAT_EQ(orbitStartDistance(Ogre::Vector3::ZERO), 10.0f);

    const std::pair<float, float> yaws[] = {{0, 0}, {359.5f, 359.5f}, {360, 0}, {365, 5}, {-10, 350}, {725, 5}};
    for (const auto& [in, out] : yaws)
        EXPECT_NEAR(wrapOrbitYawDegrees(in), out, 1e-3f) << in;

    const std::pair<float, float> pitches[] = {{30, 30}, {75, 75}, {80, 75}, {-90, -75}};
    for (const auto& [in, out] : pitches)
        EXPECT_FLOAT_EQ(clampOrbitPitchDegrees(in), out) << in;
}

TEST(PoseRules, FreeLookNeverPitchesPastStraightUpOrDown)
{
    const float half = std::sqrt(0.5f);
    const Ogre::Quaternion up(Ogre::Degree(100), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion down(Ogre::Degree(-100), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion slight(Ogre::Degree(45), Ogre::Vector3::UNIT_X);
    auto expectQuaternion = [](const Ogre::Quaternion& actual, const Ogre::Quaternion& expected) {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
    };
    expectQuaternion(limitLookPitch(up), Ogre::Quaternion(half, half, 0, 0));
    expectQuaternion(limitLookPitch(down), Ogre::Quaternion(half, -half, 0, 0));
    expectQuaternion(limitLookPitch(slight), slight);
}

TEST(PoseRules, FieldOfViewStaysBetweenZeroAndHalfATurn)
{
    EXPECT_FLOAT_EQ(stepFieldOfView(60, 1), 61);
    EXPECT_FLOAT_EQ(stepFieldOfView(60, -1), 59);
    EXPECT_FLOAT_EQ(stepFieldOfView(kMaxFieldOfView, 1), kMaxFieldOfView);
    EXPECT_FLOAT_EQ(stepFieldOfView(kMinFieldOfView, -1), kMinFieldOfView);
    EXPECT_GT(kMinFieldOfView, 0.0f);
    EXPECT_LT(kMaxFieldOfView, 180.0f);
}

TEST(PoseRules, ScreenshotsSkipNamesAlreadyTaken)
{
    const std::set<std::string> taken = {"screenshot_1.png", "screenshot_2.png", "screenshot_4.png"};
    auto exists = [&taken](const std::string& name) { return taken.count(name) > 0; };
    int counter = 0;
    EXPECT_EQ(nextScreenshotName(counter, exists), "screenshot_3.png");
    EXPECT_EQ(nextScreenshotName(counter, exists), "screenshot_5.png");
    EXPECT_EQ(counter, 5);
}

TEST(PoseRules, NodesCarryKindAndParticleFlagSideBySide)
{
    auto& engine = kvtest::HeadlessEngine::get();
    Ogre::SceneManager* scene = engine.createScene("PoseRulesNodes");
    Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode("tagged");
    EXPECT_EQ(getObjectKind(node), KIND_NONE);
    EXPECT_FALSE(getHasParticleSystem(node));
    setObjectKind(node, KIND_LOCATOR_CUBE);
    setHasParticleSystem(node, true);
    EXPECT_EQ(getObjectKind(node), KIND_LOCATOR_CUBE);
    setObjectKind(node, KIND_EXTRA_MESH);
    EXPECT_TRUE(getHasParticleSystem(node));
    EXPECT_EQ(getObjectKind(node), KIND_EXTRA_MESH);
    engine.destroyScene(scene);
}

TEST(PoseRules, TheMeshListPutsTheMeshesTheDataNamesFirst)
{
    const std::set<std::string> named = meshNamesInText(
        "<mesh attr1=\"kvFighter.mesh\"/>\n<a x=\"kvGate.mesh\" y=\".mesh\"/><b attr1=\"notes.meshes\"/>"
        "<c attr1=\"kvFighter.mesh\"/>\"stray.mesh");
    EXPECT_EQ(named, (std::set<std::string>{"kvFighter.mesh", "kvGate.mesh"}));
    EXPECT_EQ(orderMeshList({"unitCube.mesh", "kvGate.mesh", "2dGrid.mesh", "kvFighter.mesh"}, named),
              (std::vector<std::string>{"kvFighter.mesh", "kvGate.mesh", "2dGrid.mesh", "unitCube.mesh"}));
    EXPECT_TRUE(meshNamesInDataFolder("no such folder").empty());
}

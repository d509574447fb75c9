// The 2D grid following a node in a headless scene: its layout, how strips are recycled at the square's
// edges, and the option flag against showing.
#include <memory>
#include <set>
#include <string>

#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>
#include <gtest/gtest.h>

#include "common/SceneQueries.h"
#include "game/Grid2D.h"
#include "support/HeadlessEngine.h"
#include "WorldFixture.h"

namespace {

// The flight HUD's grid: half size 75, 15 strips (from 15.7, cut), 5 below, thickness 2 so the scale's
// Y and Z tell from its X.
constexpr float HALF = 75.0f;
// The extent of 150 (twice HALF) divided by the 15 whole strips. Dividing by the uncut 15.7 would
// give about 9.55.
constexpr float SPACING = 10.0f;
constexpr float DROP = 5.0f;

// Holds one scene, one followed node and one grid per test. The scene owns the node, so only the
// grid needs an owner here, and it has to be gone before the scene is.
class Grid2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        worldtest::addGeneratedMeshes();
        scene = kvtest::HeadlessEngine::get().createScene("gridScene");
        // The three coordinates differ, so a strip that took its place from the wrong axis would
        // fail the position checks. With DROP taken off, the strips start at a height of 15.
        ship = scene->getRootSceneNode()->createChildSceneNode("gridShip", Ogre::Vector3(100, 20, -40));
        grid = std::make_unique<Grid2D>(scene, ship, HALF, 15.7f, DROP, 2.0f, 500.0f);
    }
    void TearDown() override
    {
        // The strips are nodes and entities of the scene, so the grid must take them out while the
        // scene still exists.
        grid.reset();
        kvtest::HeadlessEngine::get().destroyScene(scene);
    }
    void moveShipBy(const Ogre::Vector3& by)
    {
        // Moving the node does not move the strips by itself; they catch up in update, so both
        // steps belong together.
        ship->translate(by);
        grid->update(0.02f);
    }

    Ogre::SceneManager* scene = nullptr;
    Ogre::SceneNode* ship = nullptr;
    std::unique_ptr<Grid2D> grid;
};

TEST_F(Grid2DTest, LaysOutStripsEvenlyAroundTheNodeBelowIt)
{
    EXPECT_EQ(grid->getLineCount(), 15);
    EXPECT_FLOAT_EQ(grid->getExtent(), 150.0f);
    EXPECT_FLOAT_EQ(grid->getSpacing(), SPACING);
    ASSERT_EQ(grid->getZLines().size(), 15u);
    ASSERT_EQ(grid->getXLines().size(), 15u);
    for (int i = 0; i < 15; ++i)
    {
        const GridLine& z = grid->getZLines()[size_t(i)];
        const GridLine& x = grid->getXLines()[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(z.node->getName(), "z2dgridNode" + std::to_string(i));
        EXPECT_EQ(z.entity->getName(), "z2dgridEnt" + std::to_string(i));
        EXPECT_EQ(x.node->getName(), "x2dgridNode" + std::to_string(i));
        EXPECT_EQ(x.entity->getName(), "x2dgridEnt" + std::to_string(i));
        EXPECT_EQ(z.node->getParentSceneNode(), scene->getRootSceneNode());
        EXPECT_EQ(z.entity->getParentSceneNode(), z.node);
        EXPECT_EQ(z.entity->getMesh()->getName(), "2dGrid.mesh");
        EXPECT_FALSE(z.entity->getCastShadows());
        EXPECT_FLOAT_EQ(z.entity->getRenderingDistance(), 500.0f);
        EXPECT_EQ(z.entity->getQueryFlags(), UnpickableQueryFlag);
        EXPECT_EQ(x.entity->getQueryFlags(), UnpickableQueryFlag);
        EXPECT_EQ(z.node->getScale(), Ogre::Vector3(HALF, 2.0f, 2.0f));
        // Strip 0 starts on the trailing edge at -40 - 75 = -115 and strip 14 ends at 25, one
        // spacing short of the leading edge at 35. That free place is where a recycled strip goes.
        EXPECT_EQ(z.node->getPosition(), Ogre::Vector3(100, 15, -40 - HALF + i * SPACING));
        EXPECT_EQ(x.node->getPosition(), Ogre::Vector3(100 - HALF + i * SPACING, 15, -40));
        // The offset is the strip's distance from the trailing edge of the square, here 0 to 140.
        EXPECT_FLOAT_EQ(z.offset, i * SPACING);
        EXPECT_FLOAT_EQ(x.offset, i * SPACING);
        // z strips lie along X; x strips are turned to lie along Z.
        EXPECT_TRUE(z.node->getOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.01f)));
        // A quarter turn about Y takes the strip's long X axis to -Z. Its sign is checked too, not
        // just that it lies along Z.
        EXPECT_TRUE((x.node->getOrientation() * Ogre::Vector3::UNIT_X).positionEquals(-Ogre::Vector3::UNIT_Z, 1e-5f));
    }
}

TEST_F(Grid2DTest, OneSpacingAlongAnAxisRecyclesExactlyTheStripAtTheTrailingEdge)
{
    // The node goes to (100, 23, -30), so the square now covers Z from -105 to 45 and the strips
    // belong at a height of 18.
    moveShipBy(Ogre::Vector3(0, 3, SPACING));
    int recycled = 0;
    for (int i = 0; i < 15; ++i)
    {
        const GridLine& z = grid->getZLines()[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(z.node->getPosition().y, 18.0f) << "the strips rise with the node";
        EXPECT_FLOAT_EQ(z.node->getPosition().x, 100.0f);
        // Strip 0 stood at -115, now 10 behind the trailing edge, and goes to 45, a full extent
        // ahead of that edge.
        if (i == 0)
        {
            ++recycled;
            EXPECT_FLOAT_EQ(z.node->getPosition().z, -30 + HALF) << "to the leading edge";
            EXPECT_FLOAT_EQ(z.offset, 150.0f);
        }
        else
        {
            // Strip 1 stands at -105, exactly on the new trailing edge with offset 0, and must
            // stay: a strip is recycled only once it is beyond the edge.
            EXPECT_FLOAT_EQ(z.node->getPosition().z, -40 - HALF + i * SPACING) << "fixed in the world";
            EXPECT_FLOAT_EQ(z.offset, (i - 1) * SPACING);
        }
        // Nothing moved along X: every x strip only follows the node's Z and height.
        const GridLine& x = grid->getXLines()[size_t(i)];
        EXPECT_EQ(x.node->getPosition(), Ogre::Vector3(100 - HALF + i * SPACING, 18, -30));
        EXPECT_FLOAT_EQ(x.offset, i * SPACING);
    }
    EXPECT_EQ(recycled, 1);
    EXPECT_EQ(grid->getZLines().size(), 15u);

    // The same along +X for the x strips.
    moveShipBy(Ogre::Vector3(SPACING, 0, 0));
    // The node's X is now 110 and the square covers 35 to 185. Strip 0 at 25 has dropped out and
    // goes to 185, while strip 1 at 35 lies on the edge and stays.
    EXPECT_FLOAT_EQ(grid->getXLines()[0].node->getPosition().x, 110 + HALF);
    EXPECT_FLOAT_EQ(grid->getXLines()[0].offset, 150.0f);
    EXPECT_FLOAT_EQ(grid->getXLines()[1].node->getPosition().x, 100 - HALF + SPACING);
}

TEST_F(Grid2DTest, TurningTheNodeOrStandingStillMovesNothing)
{
    // The strips take the node's position but not its rotation, so the grid stays level and
    // aligned with the world axes while the ship turns.
    ship->yaw(Ogre::Degree(40));
    ship->roll(Ogre::Degree(25));
    grid->update(0.02f);
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(grid->getZLines()[size_t(i)].node->getPosition(), Ogre::Vector3(100, 15, -40 - HALF + i * SPACING));
        EXPECT_TRUE(grid->getZLines()[size_t(i)].node->getOrientation().equals(Ogre::Quaternion::IDENTITY,
                                                                                 Ogre::Degree(0.01f)));
    }
}

TEST_F(Grid2DTest, AJumpBeyondTheSquareRecyclesEachStripOnceAndPlaceLinesEvensThemOut)
{
    // The node's Z becomes 360 and the square covers 285 to 435. The strips stood between -115 and
    // 25, so all 15 are behind it and end up on top of each other at 435.
    moveShipBy(Ogre::Vector3(0, 0, 400));
    for (const GridLine& z : grid->getZLines())
    {
        // Every strip fell out behind and went once to the leading edge, not round again.
        EXPECT_FLOAT_EQ(z.node->getPosition().z, 360 + HALF);
        EXPECT_FLOAT_EQ(z.offset, 150.0f);
    }
    // update keeps strips where they are in the world and cannot spread a stack again; placeLines
    // computes each place afresh from the strip's index.
    grid->placeLines();
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_FLOAT_EQ(grid->getZLines()[size_t(i)].node->getPosition().z, 360 - HALF + i * SPACING);
        EXPECT_FLOAT_EQ(grid->getZLines()[size_t(i)].offset, i * SPACING);
    }

    // A new followed node lays the strips out around it at once.
    Ogre::SceneNode* other = scene->getRootSceneNode()->createChildSceneNode("otherShip", Ogre::Vector3(-500, 0, 0));
    // No update runs before the check, so setFollowNode itself must have done the layout. Strip 3
    // lands at X = -500 - 75 + 30 = -545.
    grid->setFollowNode(other);
    EXPECT_EQ(grid->getXLines()[3].node->getPosition(), Ogre::Vector3(-500 - HALF + 3 * SPACING, -DROP, 0));
}

TEST_F(Grid2DTest, ADisabledGridStaysHiddenOnShowYetKeepsFollowing)
{
    grid->setEnabled(false);
    grid->hide();
    EXPECT_FALSE(grid->getZLines()[0].entity->isVisible());
    grid->show();
    // The grid's own flag says that show was called, even though the option keeps the entities
    // hidden. Following goes on in this state, as the move below checks.
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(grid->getZLines()[0].entity->isVisible());
    EXPECT_FALSE(grid->getXLines()[7].entity->isVisible());
    moveShipBy(Ogre::Vector3(0, -10, 0));
    EXPECT_FLOAT_EQ(grid->getZLines()[4].node->getPosition().y, 20 - 10 - DROP);

    grid->setEnabled(true);
    grid->show();
    EXPECT_TRUE(grid->getZLines()[0].entity->isVisible());
    EXPECT_TRUE(grid->getXLines()[14].entity->isVisible());

    // A hidden grid stops following.
    grid->hide();
    // This has to be a copy: a reference to the node's own position would change with it, and the
    // comparison below would pass whatever the grid did.
    const Ogre::Vector3 before = grid->getZLines()[2].node->getPosition();
    moveShipBy(Ogre::Vector3(0, 50, 0));
    EXPECT_EQ(grid->getZLines()[2].node->getPosition(), before);
}

TEST_F(Grid2DTest, TwoScenesShareTheOneGeneratedStripMesh)
{
    Ogre::SceneManager* radarScene = kvtest::HeadlessEngine::get().createScene("gridRadarScene");
    {
        // The followed node belongs to the other scene, while the strips are made in the radar
        // scene. The inner block ends the grid before its scene is destroyed.
        Grid2D radarGrid(radarScene, ship, 200.0f, 20.0f, 10.0f, 10.0f, 500.0f);
        EXPECT_EQ(radarGrid.getZLines()[0].entity->getMesh(), grid->getZLines()[0].entity->getMesh());
        // Node names need to be unique only within one scene manager, so two grids can use the
        // same ones as long as each has a scene of its own.
        EXPECT_EQ(radarGrid.getZLines()[0].node->getName(), grid->getZLines()[0].node->getName());
        EXPECT_EQ(radarGrid.getZLines()[0].node->getCreator(), radarScene);
    }
    EXPECT_FALSE(radarScene->hasSceneNode("z2dgridNode0")) << "the strips leave with their grid";
    kvtest::HeadlessEngine::get().destroyScene(radarScene);

    // The generated strip: four vertices, two triangles, 2 long in X and 0.1 high in Y.
    Ogre::MeshPtr mesh = grid->getZLines()[0].entity->getMesh();
    ASSERT_EQ(mesh->getNumSubMeshes(), 1u);
    EXPECT_EQ(mesh->getSubMesh(0)->vertexData->vertexCount, 4u);
    EXPECT_EQ(mesh->getSubMesh(0)->indexData->indexCount, 6u);
    // X runs from -1 to 1, so scaling by the half size gives a strip as long as the square: 2 * 75
    // = 150.
    EXPECT_TRUE(mesh->getBounds().getMinimum().positionEquals(Ogre::Vector3(-1, 0, 0)));
    EXPECT_TRUE(mesh->getBounds().getMaximum().positionEquals(Ogre::Vector3(1, 0.1f, 0)));
}

TEST(Grid2DArgumentsTest, ASquareWithoutStripsOrSizeIsRefused)
{
    worldtest::addGeneratedMeshes();
    Ogre::SceneManager* scene = kvtest::HeadlessEngine::get().createScene("badGridScene");
    // A count of 0.9 is cut to 0 strips, which would leave nothing to divide the extent by.
    EXPECT_THROW(Grid2D(scene, nullptr, 75.0f, 0.9f, 5.0f, 1.0f, 500.0f), std::invalid_argument);
    EXPECT_THROW(Grid2D(scene, nullptr, 0.0f, 15.0f, 5.0f, 1.0f, 500.0f), std::invalid_argument);
    // C++ runs no destructor for an object whose constructor throws, so strips made before the
    // throw would be left under the root node.
    EXPECT_EQ(scene->getRootSceneNode()->numChildren(), 0u);
    kvtest::HeadlessEngine::get().destroyScene(scene);
}

} // namespace

// Follow nodes on real ships: catching up under throttle, keeping station on thrusters while
// matching the leader's direction, and the saved station.
#include <sstream>

#include "AITestSupport.h"
#include "ai/TravelNodes.h"

using namespace aitest;

// The tests build follow nodes directly on a spawned leader and follower instead of giving orders
// through a manager. A node must be started before its station is read, since starting it is what
// chooses the offset from the leader. In the flight test each node step sets the follower's speed
// and thrust and the world update after it moves the ship, so the two have to alternate.
class FollowNodesTest : public AIFixture
{
};

TEST_F(FollowNodesTest, AFollowerCatchesUpUnderThrottleThenKeepsStationOnThrusters)
{
    Ship* leader = spawn("kvCorvette", "Leader");
    Ship* follower = spawn("kvFighter", "Wing", "player", Ogre::Vector3(2500, 0, 2500));
    // One frame first, so that the ships have a frame time to scale their turn and thrust requests
    // by.
    world->update(shiptest::FRAME);
    FollowNode node(leader, world, follower);
    EXPECT_FLOAT_EQ(node.getCloseRange(), follower->getMaxSpeed() * 2.0f * 7.5f) << "fighter: 90 x 2 s x 7.5";
    node.start();
    EXPECT_EQ(follower->getTarget(), leader);
    EXPECT_FLOAT_EQ(node.getFollowPosition().z, 200.0f) << "behind the leader, along its own Z";

    // The follower starts about 3536 units away, well outside the close range of 1350, so the
    // first step must use the throttle.
    EXPECT_FALSE(node.update(shiptest::FRAME));
    EXPECT_FALSE(node.isStationKeeping()) << "far off: under throttle";
    // Ships face -Z, so a negative speed means forward.
    EXPECT_LT(follower->getTargetForwardSpeed(), 0.0f);

    // The leader holds still, facing the other way; the follower closes in and holds its station.
    leader->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    bool keptStation = false;
    // At most 18000 frames; the loop normally ends early, once the follower has kept station and
    // is within three radii of its point.
    for (int frame = 0; frame < 60 * 300; ++frame)
    {
        EXPECT_FALSE(node.update(shiptest::FRAME));
        keptStation = keptStation || node.isStationKeeping();
        if (node.isStationKeeping())
            ASSERT_EQ(follower->getTargetForwardSpeed(), 0.0f) << "station keeping is on thrusters only";
        world->update(shiptest::FRAME);
        if (keptStation && follower->getPosition().distance(node.getStationPoint()) < 3.0f * follower->getRadius())
            break;
    }
    EXPECT_TRUE(keptStation);
    EXPECT_LT(follower->getPosition().distance(node.getStationPoint()), 3.0f * follower->getRadius());
    const Ogre::Vector3 ahead = Ogre::Vector3::NEGATIVE_UNIT_Z;
    // A dot product above 0.9 puts the two headings within about 26 degrees of each other.
    EXPECT_GT((follower->getOrientation() * ahead).dotProduct(leader->getOrientation() * ahead), 0.9f)
        << "it matches the leader's direction";
    EXPECT_EQ(node.getDescription(), "Following Leader");
}

TEST_F(FollowNodesTest, TheFormationVariantKeepsCloserAndNamesItsLeader)
{
    Ship* leader = spawn("kvFrigate", "Leader");
    Ship* wing = spawn("kvFighter", "Wing", "player", Ogre::Vector3(300, 0, 0));
    FormationFollowNode node(leader, world, wing);
    EXPECT_EQ(node.getType(), AI_NODE_FORMATION_FOLLOW);
    // With the fighter's speed of 90 this is 630, against 1350 for the plain follow node.
    EXPECT_FLOAT_EQ(node.getCloseRange(), wing->getMaxSpeed() * 2.0f * 3.5f);
    EXPECT_TRUE(node.isPersistent());
    EXPECT_TRUE(node.allowsIdleBehaviour());
    node.start();
    EXPECT_FLOAT_EQ(node.getFollowPosition().y, 0.0f) << "a separation offset has no vertical part";
    EXPECT_EQ(node.getDescription(), "In formation with " + leader->getDisplayName());
}

TEST_F(FollowNodesTest, TheSavedStationComesBack)
{
    Ship* leader = spawn("kvCorvette", "Leader");
    Ship* wing = spawn("kvFighter", "Wing", "player", Ogre::Vector3(300, 0, 0));
    FollowNode node(leader, world, wing);
    node.start();
    // The copy below never sets this flag itself, so finding it there proves that it came from the
    // saved text.
    node.setDirectCommand(true);
    std::ostringstream out;
    node.saveXml(out, true);
    std::string saved = out.str();
    EXPECT_NE(saved.find("<followShip attr1=\"Leader\"/>"), std::string::npos);

    // rapidxml parses in place: it needs a writable, null-terminated buffer that outlives the
    // document, because the nodes point into it.
    std::vector<char> buffer(saved.begin(), saved.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    document.parse<0>(buffer.data());
    FollowNode copy(leader, world, wing);
    copy.start(); // a restored running node is started before it is loaded
    copy.loadXml(document.first_node());
    EXPECT_TRUE(copy.isDirectCommand());
    // The offset has been through text, so it is compared with a small tolerance.
    EXPECT_TRUE(copy.getFollowPosition().positionEquals(node.getFollowPosition(), 0.01f));
}

/*
 * Each barrel gets a scene node holding a two-point billboard chain of unit length and unit width,
 * so a shot is drawn just by scaling that node. A shot hangs the node under the mount, lets the
 * base class fire and return the length, then stretches the beam to it. Each update runs the base
 * weapon first, then narrows the visible beams and unhooks those whose time is up. The node also
 * serves as the barrel's aim: its derived orientation is the direction handed out for the shot.
 */
#include "weapons/ChainInstantWeapon.h"

#include <algorithm>
#include <cstring>

#include <OgreBillboardChain.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/MathFunctions.h"
#include "common/SceneQueries.h"
#include "data/WeaponDefinition.h"
#include "world/WorldManager.h"

ChainInstantWeapon::ChainInstantWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                       Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                       const WeaponDefinition* definition, bool bTurretMounted)
    : InstantWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted)
{
    for (size_t i = 0; i < barrels.size(); ++i)
        createChainBeam(i);
    // Degrees to either side of straight ahead, compared with yaw and pitch separately in
    // getBarrelWorldOrientation.
    fireArc = 3.5f;
}

ChainInstantWeapon::~ChainInstantWeapon()
{
    Ogre::SceneManager* scene = world->getSceneManager();
    for (ChainBeam& beam : chainBeams)
    {
        // The chain leaves its node and the node its parent before either is destroyed, so nothing
        // still in the scene points at them.
        beam.node->detachAllObjects();
        if (beam.node->getParentSceneNode())
            beam.node->getParentSceneNode()->removeChild(beam.node);
        scene->destroyBillboardChain(beam.chain);
        scene->destroySceneNode(beam.node);
    }
    chainBeams.clear();
}

void ChainInstantWeapon::createChainBeam(size_t barrel)
{
    Ogre::SceneManager* scene = world->getSceneManager();
    const std::string index = std::to_string(barrel);
    ChainBeam beam;
    // Created without a parent, so nothing is drawn until attachBeam hangs it under the mount.
    beam.node = scene->createSceneNode(name + " laser" + index);
    beam.node->translate(barrels[barrel], Ogre::Node::TS_PARENT);
    beam.chain = scene->createBillboardChain(name + "chain" + index);
    setUnpickable(beam.chain);
    beam.chain->setRenderingDistance(3.0f * range);
    beam.chain->setNumberOfChains(1);
    beam.chain->setMaxChainElements(2);
    if (definition && !definition->materialName.empty())
        beam.chain->setMaterialName(definition->materialName);
    const Ogre::ColourValue white(1, 1, 1, 1);
    beam.chain->addChainElement(0, Ogre::BillboardChain::Element(Ogre::Vector3(0, 0, 0), 1, 0, white,
                                                                 Ogre::Quaternion::IDENTITY));
    // The second point lies one unit down -Z, so the node's z scale is the beam's length: a scale
    // of 250 draws a beam 250 long.
    beam.chain->addChainElement(0, Ogre::BillboardChain::Element(Ogre::Vector3(0, 0, -1), 1, 0.1f, white,
                                                                 Ogre::Quaternion::IDENTITY));
    beam.node->attachObject(beam.chain);
    chainBeams.push_back(beam);
}

void ChainInstantWeapon::update(float dt, const Ogre::Vector3& shooterVelocity, const Ogre::Vector3& newAimPoint,
                                PhysicalObject* newTarget, bool fire)
{
    // The base update comes first, so a shot fired in it already loses this frame's dt in the
    // fade.
    InstantWeapon::update(dt, shooterVelocity, newAimPoint, newTarget, fire);
    fadeBeams(dt);
}

void ChainInstantWeapon::fadeBeams(float dt)
{
    const float visualTime = instantDefinition ? instantDefinition->visualTimer : 0.0f;
    for (ChainBeam& beam : chainBeams)
    {
        if (!beam.visible)
            continue;
        // This also keeps a visual time of zero out of the division below; such a beam is hidden
        // at the next fade.
        if (beam.visibleTimer <= 0.0f || visualTime <= 0.0f)
        {
            hideBeam(beam);
            continue;
        }
        beam.visibleTimer -= dt;
        // Faded out is hidden, never scaled to nothing across: the chain would have no side to face the
        // camera with, and its corners would fly off to infinity.
        const float fraction = beam.visibleTimer / visualTime;
        if (fraction <= 0.0f)
        {
            hideBeam(beam);
            continue;
        }
        // Narrowed from the width it was fired at, not from last frame's: a fade that compounds frame on
        // frame would thin the shot to a hair within a few frames, long before its time is up.
        const Ogre::Vector3 scale = beam.node->getScale();
        // With a visual time of 0.5, a width of 2 and a dt of 0.1, the width goes 1.6, 1.2, 0.8.
        // The z scale is kept, so the beam holds its length.
        beam.node->setScale(beam.shownWidth * fraction, beam.shownWidth * fraction, scale.z);
    }
}

void ChainInstantWeapon::hideBeam(ChainBeam& beam)
{
    if (beam.node->getParentSceneNode())
        beam.node->getParentSceneNode()->removeChild(beam.node);
    beam.visible = false;
}

void ChainInstantWeapon::attachBeam(size_t barrel)
{
    // A beam still fading from the last shot already has its parent, and a node may not be added
    // twice.
    if (barrel < chainBeams.size() && !chainBeams[barrel].node->getParentSceneNode())
        mountNode->addChild(chainBeams[barrel].node);
}

void ChainInstantWeapon::showBeam(size_t barrel, float length)
{
    if (barrel >= chainBeams.size())
        return;
    ChainBeam& beam = chainBeams[barrel];
    // A new shot overwrites a fade still running: full width, new length and a fresh timer.
    beam.node->setScale(beamWidth, beamWidth, length);
    beam.shownWidth = beamWidth;
    beam.visibleTimer = instantDefinition ? instantDefinition->visualTimer : 0.0f;
    beam.visible = true;
}

float ChainInstantWeapon::fireBarrel(int barrel)
{
    // This must precede the base call, because getBarrelWorldOrientation uses the beam node only
    // while it has a parent. A negative barrel turns into a huge index here and fails the range
    // checks of attachBeam and showBeam.
    attachBeam(static_cast<size_t>(barrel));
    const float length = InstantWeapon::fireBarrel(barrel);
    showBeam(static_cast<size_t>(barrel), length);
    return length;
}

Ogre::Quaternion ChainInstantWeapon::getBarrelWorldOrientation(int barrel)
{
    if (barrel < 0 || barrel >= static_cast<int>(chainBeams.size()) || !chainBeams[barrel].node->getParentSceneNode())
        return InstantWeapon::getBarrelWorldOrientation(barrel);
    Ogre::SceneNode* node = chainBeams[barrel].node;
    if (bTurretMounted)
    {
        // The turret has aimed the mount node: the beam leaves along it.
        node->_setDerivedOrientation(mountNode->_getDerivedOrientation());
        return node->_getDerivedOrientation();
    }
    // From here on a target is followed only inside fireArc. With 3.5, one that is 2 degrees aside
    // and 1 up is aimed at, while one 4 degrees aside gets the straight shot. The node is left in
    // the orientation returned, so the drawn beam matches it.
    node->setOrientation(Ogre::Quaternion::IDENTITY);
    const Ogre::Quaternion straight = node->_getDerivedOrientation();
    if (!target)
        return straight;
    node->lookAt(aimPoint, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion aimed = node->_getDerivedOrientation();
    node->setOrientation(Ogre::Quaternion::IDENTITY);
    // The turn from straight to aimed in the barrel's own frame, so the arc is measured from the
    // barrel and not from the world axes.
    const Ogre::Quaternion turn = straight.Inverse() * aimed;
    const float yaw = turn.getYaw(true).valueDegrees();
    const float pitch = turn.getPitch(true).valueDegrees();
    if (yaw <= -fireArc || yaw >= fireArc || pitch <= -fireArc || pitch >= fireArc)
        return straight;
    node->lookAt(aimPoint, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    return node->_getDerivedOrientation();
}

namespace {

bool sameBits(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    // Compares bits, not values: 0 and -0 count as different, which costs no more than setting the
    // node again.
    return std::memcmp(a.ptr(), b.ptr(), 4 * sizeof(Ogre::Real)) == 0;
}

bool sameBits(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    return std::memcmp(a.ptr(), b.ptr(), 3 * sizeof(Ogre::Real)) == 0;
}

} // namespace

void ChainInstantWeapon::setAimOrientation(const Ogre::Quaternion& orientation)
{
    Ogre::Radian pitch;
    bool bPitchKnown = false;
    for (size_t i = 0; i < chainBeams.size(); ++i)
    {
        ChainBeam& beam = chainBeams[i];
        Ogre::SceneNode* node = beam.node;
        // Firing turns the node on its own (along the barrel or the target); then it is set again.
        if (beam.bAimSet && sameBits(beam.aimTurn, orientation) && sameBits(node->getOrientation(), beam.aimedOrientation) &&
            sameBits(node->getPosition(), beam.aimedPosition))
            continue;
        if (!bPitchKnown)
            pitch = quaternionPitch(orientation), bPitchKnown = true;
        node->setOrientation(Ogre::Quaternion::IDENTITY);
        node->pitch(pitch);
        // The barrel's offset takes the whole turn, while the node itself takes only the pitch.
        node->setPosition(orientation * barrels[i]);
        beam.bAimSet = true;
        beam.aimTurn = orientation;
        // Read back from the node, so the next comparison is with exactly what the node stores.
        beam.aimedOrientation = node->getOrientation();
        beam.aimedPosition = node->getPosition();
    }
}

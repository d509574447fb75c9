/*
 * Draws each beam as a flat strip and lets its width drive the firing stages: it grows once the
 * trigger is pressed, swings around a base width while it is held, and shrinks away after release.
 * Each tick changes the width just before fireTick(), which comes back through updateBeamVisual()
 * to redraw the strip at that width. Ray tests go on in all three stages, so the beam already does
 * damage while widening and still does while narrowing.
 */
#include "weapons/ChainBeamWeapon.h"

#include <algorithm>

#include <OgreBillboardChain.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/SceneQueries.h"
#include "data/WeaponDefinition.h"
#include "world/WorldManager.h"

namespace {

// Both steps are per tick, not per second.
constexpr float WIDEN_STEP = 0.05f;
constexpr float NARROW_STEP = 0.08f;

} // namespace

ChainBeamWeapon::ChainBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                 Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                 const WeaponDefinition* definition, bool bTurretMounted)
    : ChainBeamWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted, true)
{
}

// The base is built first, so the widths can be read from beamDefinition. With withChains false
// the widths and stages work without strips, since showChain() checks the index against the list.
ChainBeamWeapon::ChainBeamWeapon(WorldManager* world, const std::string& name, PhysicalObject* owner,
                                 Ogre::SceneNode* mountNode, const std::vector<Ogre::Vector3>& barrels,
                                 const WeaponDefinition* definition, bool bTurretMounted, bool withChains)
    : BeamWeapon(world, name, owner, mountNode, barrels, definition, bTurretMounted),
      baseWidth(beamDefinition ? beamDefinition->baseScale : 0.25f),
      oscillationRange(beamDefinition ? beamDefinition->oscilateRange : 0.02f),
      oscillationStep(beamDefinition ? beamDefinition->oscilateAmount : 0.01f)
{
    if (withChains)
        createChains();
}

// Runs before the base destructor, so the beam nodes still exist when the chains are detached from
// them.
ChainBeamWeapon::~ChainBeamWeapon()
{
    Ogre::SceneManager* scene = world->getSceneManager();
    for (Ogre::BillboardChain* chain : chains)
    {
        if (chain->getParentSceneNode())
            chain->getParentSceneNode()->detachObject(chain);
        scene->destroyBillboardChain(chain);
    }
    chains.clear();
}

void ChainBeamWeapon::createChains()
{
    Ogre::SceneManager* scene = world->getSceneManager();
    const Ogre::ColourValue white(1, 1, 1, 1);
    for (size_t i = 0; i < beams.size(); ++i)
    {
        Ogre::BillboardChain* chain = scene->createBillboardChain(name + "chain" + std::to_string(i));
        setUnpickable(chain);
        chain->setRenderingDistance(3.0f * range);
        chain->setNumberOfChains(1);
        chain->setMaxChainElements(2);
        if (definition && !definition->materialName.empty())
            chain->setMaterialName(definition->materialName);
        // The strip is one unit wide and runs one unit along negative z, the direction of the ray,
        // so the node's scale gives its size: a scale of 0.25, 0.25, 100 makes it 0.25 wide and
        // 100 long.
        chain->addChainElement(0, Ogre::BillboardChain::Element(Ogre::Vector3(0, 0, 0), 1, 0, white,
                                                                Ogre::Quaternion::IDENTITY));
        chain->addChainElement(0, Ogre::BillboardChain::Element(Ogre::Vector3(0, 0, -1), 1, 0.1f, white,
                                                                Ogre::Quaternion::IDENTITY));
        beams[i].node->attachObject(chain);
        chains.push_back(chain);
    }
}

void ChainBeamWeapon::startBeams()
{
    BeamWeapon::startBeams();
    // The last burst ended with a width below zero. Starting from zero also hides the strips until
    // the first tick has measured a length.
    width = 0.0f;
    for (size_t i = 0; i < beams.size(); ++i)
        showChain(i, 0.0f, 1.0f);
}

void ChainBeamWeapon::stageOne(bool fire)
{
    aimBeams();
    // A release is handled before any tick; the beam time gathered so far is carried into stage
    // three.
    if (!fire)
    {
        beamState = BEAM_STAGE_THREE;
        return;
    }
    float overshoot = 0.0f;
    if (!tickDue(overshoot))
        return;
    // With a base width of 0.22 the ticks give 0.05, 0.10, 0.15, 0.20 and 0.25, and the fifth
    // passes the base and ends the stage.
    width += WIDEN_STEP;
    fireTick(overshoot);
    if (width > baseWidth)
    {
        bWidening = true;
        beamState = BEAM_STAGE_TWO;
    }
}

void ChainBeamWeapon::stageTwo(bool fire)
{
    aimBeams();
    if (!fire)
    {
        beamState = BEAM_STAGE_THREE;
        return;
    }
    float overshoot = 0.0f;
    if (!tickDue(overshoot))
        return;
    // The limits are tested after the step, so the width goes slightly past one before it turns
    // back. With a base of 0.25 and a range of 0.02 it turns above 0.27 and below 0.23.
    if (bWidening)
    {
        width += oscillationStep;
        if (width > baseWidth + oscillationRange)
            bWidening = false;
    }
    else
    {
        width -= oscillationStep;
        if (width < baseWidth - oscillationRange)
            bWidening = true;
    }
    fireTick(overshoot);
}

void ChainBeamWeapon::stageThree(bool fire)
{
    aimBeams();
    if (fire)
    {
        // Pressed again while narrowing: it widens from where it is.
        reFireTimer = 0.0f;
        beamState = BEAM_STAGE_ONE;
        return;
    }
    float overshoot = 0.0f;
    if (!tickDue(overshoot))
        return;
    // From 0.25 the ticks give 0.17, 0.09, 0.01 and -0.07. The fourth still tests its rays and
    // drains the magazine, and the next update() switches the beams off.
    width -= NARROW_STEP;
    fireTick(overshoot);
    if (width < 0.0f)
        beamState = BEAM_STOPPING;
}

void ChainBeamWeapon::updateBeamVisual(size_t beam, const Ogre::Vector3&, float length, bool)
{
    showChain(beam, width, length);
}

// A beam of no width is hidden, not scaled to nothing: the chain turns its face to the camera in the node's
// own frame, and a frame of no size across sends its corners to infinity, a bar over the whole screen. The
// last narrowing tick may take the width below zero; the beam is gone then, not inverted.
void ChainBeamWeapon::showChain(size_t beam, float shownWidth, float length)
{
    const bool shown = shownWidth > 0.0f;
    if (shown)
        beams[beam].node->setScale(shownWidth, shownWidth, length);
    if (beam < chains.size())
        chains[beam]->setVisible(shown);
}

/*
 * Lays out two sets of thin strips in a square around a followed node and keeps them there with
 * little work per frame. The constructor makes sure the shared strip mesh exists, then builds one
 * node and entity per strip under the scene root, so node positions are world positions. Each
 * update turns the followed node's travel since lastPosition into a change of every strip's
 * offset, and a strip whose offset leaves the square is moved to the opposite edge. Offsets, node
 * positions and lastPosition have to change together; placeLines resets all three from scratch.
 */
#include "game/Grid2D.h"

#include <stdexcept>
#include <string>

#include <OgreEntity.h>
#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "common/Meshes.h"
#include "common/SceneQueries.h"

const char* const Grid2D::meshName = "2dGrid.mesh";

namespace {

constexpr const char* stripMaterial = "Hud/2dGrid";

} // namespace

Grid2D::Grid2D(Ogre::SceneManager* scene, Ogre::SceneNode* node, float half, float count, float dropBelow,
               float stripThickness, float distance)
    : sceneManager(scene), followNode(node), halfSize(half), lineCount(int(count)), drop(dropBelow),
      renderDistance(distance), thickness(stripThickness)
{
    // Zero strips or a square without size would divide by zero below and lay every strip on one spot.
    if (!sceneManager || lineCount < 1 || !(halfSize > 0.0f))
        throw std::invalid_argument("Grid2D needs a scene, at least one strip and a positive size (got " +
                                    std::to_string(count) + " strips, half size " + std::to_string(half) + ")");
    // The mesh must exist before createLine makes entities from it, and spacing must be set before
    // createLine derives offsets from it. A half size of 100 with 10 strips gives extent 200 and
    // spacing 20, so offsets start at 0, 20, up to 180.
    buildStripMesh(sceneManager);
    extent = 2.0f * halfSize;
    spacing = extent / float(lineCount);
    const Ogre::Vector3 p = followedPosition();
    zLines.reserve(size_t(lineCount));
    xLines.reserve(size_t(lineCount));
    for (int i = 0; i < lineCount; ++i)
        zLines.push_back(createLine("z", i, Ogre::Vector3(p.x, p.y - drop, p.z - halfSize + float(i) * spacing), false));
    for (int i = 0; i < lineCount; ++i)
        xLines.push_back(createLine("x", i, Ogre::Vector3(p.x - halfSize + float(i) * spacing, p.y - drop, p.z), true));
    lastPosition = p;
}

Grid2D::~Grid2D()
{
    // One index serves both vectors because the constructor fills each with lineCount strips. The
    // scene manager must still be alive here.
    for (size_t i = 0; i < zLines.size(); ++i)
    {
        destroyNodeAndEntity(sceneManager, zLines[i].node, zLines[i].entity);
        destroyNodeAndEntity(sceneManager, xLines[i].node, xLines[i].entity);
    }
}

// One strip 2 long in X and 0.1 high in Y, shared by every grid of every scene; the build ships it
// generated, so this only runs where the generated media is missing.
void Grid2D::buildStripMesh(Ogre::SceneManager* scene)
{
    // Ogre refuses a second mesh under the same name, so a later grid has to reuse the first
    // one's.
    if (canLoadMesh(meshName))
        return;
    Ogre::ManualObject* strip = scene->createManualObject("2dGridObject");
    strip->begin("Hud/HudTarget", Ogre::RenderOperation::OT_TRIANGLE_LIST,
                 Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    strip->position(1.0f, 0.1f, 0.0f);
    strip->textureCoord(0.0f, 0.0f);
    strip->position(1.0f, 0.0f, 0.0f);
    strip->textureCoord(1.0f, 0.0f);
    strip->position(-1.0f, 0.1f, 0.0f);
    strip->textureCoord(0.0f, 1.0f);
    strip->position(-1.0f, 0.0f, 0.0f);
    strip->textureCoord(1.0f, 1.0f);
    // Both triangles wind counter-clockwise seen from +Z, which Ogre treats as the front by
    // default.
    strip->triangle(0, 3, 1);
    strip->triangle(0, 2, 3);
    strip->end();
    strip->convertToMesh(meshName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    scene->destroyManualObject(strip);
}

// Names are built from the prefix and index alone, and Ogre requires them to be unique within a
// scene, so two live grids cannot share one scene manager.
GridLine Grid2D::createLine(const char* prefix, int index, const Ogre::Vector3& position, bool turned)
{
    const std::string number = std::to_string(index);
    GridLine line;
    line.entity = sceneManager->createEntity(std::string(prefix) + "2dgridEnt" + number, meshName);
    line.entity->setMaterialName(stripMaterial);
    line.entity->setCastShadows(false);
    line.entity->setRenderingDistance(renderDistance);
    line.node = sceneManager->getRootSceneNode()->createChildSceneNode(std::string(prefix) + "2dgridNode" + number);
    line.node->setPosition(position);
    // The mesh is 2 long, so scaling X by halfSize makes the strip exactly extent long: 100 gives
    // 200.
    line.node->setScale(halfSize, thickness, thickness);
    if (turned)
        line.node->yaw(Ogre::Degree(90.0f), Ogre::Node::TS_LOCAL);
    line.node->attachObject(line.entity);
    setUnpickable(line.entity);
    line.offset = float(index) * spacing;
    return line;
}

Ogre::Vector3 Grid2D::followedPosition() const
{
    return followNode ? followNode->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

void Grid2D::update(float dt)
{
    // Travel made while hidden is not tracked here; show makes up for it through placeLines, which
    // also renews lastPosition.
    if (!visible || !followNode)
        return;
    const Ogre::Vector3 p = followedPosition();
    // Height counts too: a purely vertical move passes zero travel to both sets but still lifts or
    // lowers the strips.
    if (p == lastPosition)
        return;
    const Ogre::Vector3 d = p - lastPosition;
    followZLines(p, d.z);
    followXLines(p, d.x);
    lastPosition = p;
}

// A line pushed past one edge of the square by the followed node's travel comes back in at the other edge.
float Grid2D::recycledCoordinate(GridLine& line, float current, float centre, float travelled) const
{
    // The strip stands still in the world, so its distance from the rear edge shrinks by what the
    // node advanced. With extent 200, a strip at offset 3 and a node moving +5 gives -2, so the
    // strip goes to the front edge with offset 200.
    line.offset -= travelled;
    if (line.offset > extent)
    {
        line.offset = 0.0f;
        return centre - halfSize;
    }
    if (line.offset < 0.0f)
    {
        line.offset = extent;
        return centre + halfSize;
    }
    return current;
}

void Grid2D::followZLines(const Ogre::Vector3& p, float dz)
{
    // X is recentred on the node so the strip's ends keep their distance from it, while Z changes
    // only on recycling.
    for (GridLine& line : zLines)
        line.node->setPosition(p.x, p.y - drop, recycledCoordinate(line, line.node->getPosition().z, p.z, dz));
}

void Grid2D::followXLines(const Ogre::Vector3& p, float dx)
{
    for (GridLine& line : xLines)
        line.node->setPosition(recycledCoordinate(line, line.node->getPosition().x, p.x, dx), p.y - drop, p.z);
}

void Grid2D::show()
{
    // Set before the call below, because placeLines does nothing while visible is false.
    visible = true;
    setNodesVisible(true);
}

void Grid2D::hide()
{
    visible = false;
    setNodesVisible(false);
}

void Grid2D::setNodesVisible(bool on)
{
    // Only switching on is blocked, so a grid disabled while shown can still be hidden.
    if (on && !enabled)
        return;
    for (GridLine& line : zLines)
        line.node->setVisible(on, true);
    for (GridLine& line : xLines)
        line.node->setVisible(on, true);
    if (on)
        placeLines();
}

void Grid2D::placeLines()
{
    if (!enabled || !visible)
        return;
    const Ogre::Vector3 p = followedPosition();
    for (int i = 0; i < lineCount; ++i)
    {
        GridLine& z = zLines[size_t(i)];
        z.node->setPosition(p.x, p.y - drop, p.z - halfSize + float(i) * spacing);
        z.offset = float(i) * spacing;
        GridLine& x = xLines[size_t(i)];
        x.node->setPosition(p.x - halfSize + float(i) * spacing, p.y - drop, p.z);
        x.offset = float(i) * spacing;
    }
    // Without this the next update would subtract travel that the fresh offsets already include.
    lastPosition = p;
}

void Grid2D::setFollowNode(Ogre::SceneNode* node)
{
    followNode = node;
    // With no node the strips stay where they are and update leaves them alone.
    if (followNode)
        placeLines();
}

/*
 * Checks the scene helpers on a headless engine: node type codes, entity sizes, circles,
 * destroying nodes with their objects, picking by ray and by box, mesh extraction, screen overlays
 * and the relative mouse position. SceneFixture gives each test a scene of its own and takes it
 * away afterwards; Picking adds a camera, four cubes and two queries on top. The cube mesh, by
 * contrast, lives in OGRE's mesh manager and is found there by name, so it is shared between
 * scenes. Geometry is judged by reading the hardware buffers back into plain vectors rather than
 * by drawing a frame.
 */
#include "common/GuiFunctions.h"
#include "common/SceneQueries.h"
#include "support/HeadlessEngine.h"
#include "support/LogLines.h"

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreRenderTarget.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>
#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A cube of side 2 around its origin, built once per test program.
Ogre::MeshPtr cubeMesh(Ogre::SceneManager* scene)
{
    const std::string name = "kvTestCube";
    // The mesh manager hands back a null pointer for an unknown name, so the building below runs
    // for the first caller and later callers share its result.
    if (auto existing = Ogre::MeshManager::getSingleton().getByName(name))
        return existing;
    Ogre::ManualObject* cube = scene->createManualObject("kvTestCubeBuilder");
    cube->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // The three low bits of i choose the sign of x, y and z. Corner 5 (binary 101) becomes (1, -1,
    // 1), and corners 0 to 3 form the side at z = -1.
    for (int i = 0; i < 8; ++i)
        cube->position(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    // Two triangles make one side, in the order -z, +z, -y, +y, -x, +x. The corners run
    // counter-clockwise seen from outside, which OGRE takes as the front; {0, 2, 1} for example
    // faces -z.
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        cube->triangle(f[0], f[1], f[2]);
    cube->end();
    // The mesh gets its own copy of the geometry and stays with the mesh manager, so the builder
    // object can go at once and leaves its name free.
    Ogre::MeshPtr mesh = cube->convertToMesh(name);
    scene->destroyManualObject(cube);
    return mesh;
}

// Copies the positions out of a vertex buffer in vertex order, counting from the start of the
// buffer. The data must have a position element of three floats, as the element is used without a
// null check.
std::vector<Ogre::Vector3> readPositions(const Ogre::VertexData* data)
{
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    auto buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    std::vector<Ogre::Vector3> positions;
    auto* vertex = static_cast<unsigned char*>(lock.pData);
    // The step is the full vertex size of the buffer, not three floats, because normals and
    // texture coordinates may lie between one position and the next.
    for (std::size_t i = 0; i < data->vertexCount; ++i, vertex += buffer->getVertexSize())
    {
        float* p = nullptr;
        // Adds the element's offset inside the vertex to the start of the current vertex, so the
        // position need not come first in the layout.
        element->baseVertexPointerToElement(vertex, &p);
        positions.emplace_back(p[0], p[1], p[2]);
    }
    return positions;
}

// Copies the indices widened to 32 bits, so tests can compare lists without caring which width the
// buffer has. The buffer's own type decides how the locked bytes are stepped through.
std::vector<std::uint32_t> readIndices(const Ogre::IndexData* data)
{
    Ogre::HardwareBufferLockGuard lock(data->indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < data->indexCount; ++i)
        indices.push_back(data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT
                              ? static_cast<std::uint32_t*>(lock.pData)[i]
                              : static_cast<std::uint16_t*>(lock.pData)[i]);
    return indices;
}

// Base of the tests that need a scene. SceneObjects, MeshExtraction and ScreenOverlay are aliases
// of it, so the same set-up and tear-down serve three suite names. A scene made in SetUp goes in
// TearDown, and therefore object names can repeat from one test to the next.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override { scene = kvtest::HeadlessEngine::get().createScene("SceneQueries"); }
    void TearDown() override { kvtest::HeadlessEngine::get().destroyScene(scene); }

    // Puts a cube on a new child of the root node. Node and entity get the same name, so one
    // string finds either, and a name may be used once per scene.
    Ogre::Entity* placeCube(const std::string& name, const Ogre::Vector3& position, bool pickable = true)
    {
        Ogre::Entity* entity = scene->createEntity(name, cubeMesh(scene));
        // The query flag set here decides whether the picking queries, which are created with
        // PickableQueryFlag as their mask, can return the cube.
        pickable ? setPickable(entity) : setUnpickable(entity);
        scene->getRootSceneNode()->createChildSceneNode(name, position)->attachObject(entity);
        return entity;
    }

    // Valid between SetUp and TearDown. The engine creates and destroys it, so a test must not
    // delete it.
    Ogre::SceneManager* scene = nullptr;
};

// Turns query results into names in the same order, so a failed comparison prints readable text
// instead of pointers.
std::vector<std::string> names(const std::vector<Ogre::MovableObject*>& objects)
{
    std::vector<std::string> result;
    for (const Ogre::MovableObject* object : objects)
        result.push_back(object->getName());
    return result;
}

} // namespace

using SceneObjects = SceneFixture;

// A node's type code is the int stored in its user data. An unknown name, a node without user data
// and user data of another type lead to -1 instead of an exception.
TEST_F(SceneObjects, NodeTypeCodes)
{
    scene->getRootSceneNode()->createChildSceneNode("ship")->getUserObjectBindings().setUserAny(Ogre::Any(5));
    // The text "5" looks like a number but is held as a std::string, so it must not be converted
    // to the code 5.
    scene->getRootSceneNode()->createChildSceneNode("text")->getUserObjectBindings().setUserAny(
        Ogre::Any(std::string("5")));
    scene->getRootSceneNode()->createChildSceneNode("bare");
    const struct
    {
        const char* name;
        int code;
    } cases[] = {{"ship", 5}, {"NONE", -1}, {"removed long ago", -1}, {"text", -1}, {"bare", -1}};
    // The name is added to the message because the same check runs for five cases and the line
    // alone would not tell which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(getNodeTypeCode(scene, c.name), c.code) << c.name;
}

using kvtest::LogLines;

// Log lines that name the scene object in quotes.
static size_t naming(const LogLines& log, const std::string& name)
{
    // The quotes belong to the searched text, so a name does not match inside a longer one: "ship"
    // is not found in a line about "ship two".
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [&](const std::string& line) { return line.find("\"" + name + "\"") != std::string::npos; });
}

// Repeats failing lookups as a game loop would and counts the log lines. The names occur in no
// other test here, so messages about other objects do not disturb the counts.
TEST_F(SceneObjects, SkippedNamesAreLoggedOncePerNameAndReason)
{
    // Made before the first lookup, so that the single line each name is allowed cannot be missed.
    LogLines log;
    scene->getRootSceneNode()->createChildSceneNode("untyped skip node");
    // Three rounds of the same failing calls: without the once-only rule each name would be logged
    // three times.
    for (int frame = 0; frame < 3; ++frame)
    {
        getNodeTypeCode(scene, "missing skip node");
        getNodeTypeCode(scene, "untyped skip node");
        getNodeTypeCode(scene, "NONE");
        getEntitySize("missing skip entity", scene);
    }
    EXPECT_EQ(naming(log, "missing skip node"), 1u);
    EXPECT_EQ(naming(log, "untyped skip node"), 1u);
    EXPECT_EQ(naming(log, "NONE"), 0u) << "NONE names no node on purpose";
    EXPECT_EQ(naming(log, "missing skip entity"), 1u);

    // Destroying what is already gone is a reason of its own, logged once too.
    destroyNodeAndEntityByName(scene, "missing skip node", "missing skip entity");
    // The second, identical call must add nothing. The counts below go from 1 to 2, one line for
    // the failed lookup and one for the failed removal.
    destroyNodeAndEntityByName(scene, "missing skip node", "missing skip entity");
    EXPECT_EQ(naming(log, "missing skip node"), 2u);
    EXPECT_EQ(naming(log, "missing skip entity"), 2u);
}

// Checks that the setters replace the flags as a whole.
TEST_F(SceneObjects, PickableFlagsAreExact)
{
    Ogre::Entity* entity = placeCube("cube", Ogre::Vector3::ZERO);
    // Starting with several bits set shows whether old ones survive. A setter that merely added
    // its bit with OR could leave parts of 7 behind and fail the comparison.
    entity->setQueryFlags(7);
    setUnpickable(entity);
    EXPECT_EQ(entity->getQueryFlags(), UnpickableQueryFlag);
    entity->setQueryFlags(7);
    setPickable(entity);
    EXPECT_EQ(entity->getQueryFlags(), PickableQueryFlag);
}

// Measures the entity's own box, free of where its node stands or how it is scaled.
TEST_F(SceneObjects, EntitySizeOfTheLocalBounds)
{
    // With the scale of 5 counted, the cube would measure 10 instead of 2, far beyond the
    // tolerance of 0.1 below.
    placeCube("cube", Ogre::Vector3(100, 0, 0))->getParentSceneNode()->setScale(5, 5, 5);
    const Ogre::Vector3 size = getEntitySize("cube", scene);
    // Mesh bounds are padded a little by OGRE; the scale of the node must not count.
    EXPECT_NEAR(size.x, 2.0f, 0.1f);
    EXPECT_NEAR(size.y, 2.0f, 0.1f);
    // The overload with the arguments swapped must give the identical vector, hence no tolerance
    // here.
    EXPECT_EQ(getEntitySize(scene, "cube"), size);
    // An unknown entity yields a zero size, so callers get a usable value and no exception.
    EXPECT_EQ(getEntitySize("gone", scene), Ogre::Vector3::ZERO);
}

// Reads the circle's buffers back and checks shape, closure and query flag for a radius of 10.
TEST_F(SceneObjects, CircleIsAClosedUnpickableStripInTheXZPlane)
{
    Ogre::ManualObject* circle = createCircle(10, "BaseWhite", "orbit Circle", scene);
    EXPECT_EQ(circle->getName(), "orbit Circle");
    EXPECT_EQ(circle->getQueryFlags(), UnpickableQueryFlag);
    ASSERT_EQ(circle->getNumSections(), 1u);
    const Ogre::RenderOperation* op = circle->getSection(0)->getRenderOperation();
    EXPECT_EQ(op->operationType, Ogre::RenderOperation::OT_LINE_STRIP);

    const std::vector<Ogre::Vector3> points = readPositions(op->vertexData);
    const std::vector<std::uint32_t> indices = readIndices(op->indexData);
    // A lower limit on the number of points keeps the circle smooth. As an ASSERT it also ends the
    // test before front() and back() are used on empty lists.
    ASSERT_GE(points.size(), 200u);
    // One index more than there are points means that at least one point is used twice. The next
    // two checks show that the strip starts and ends at (10, 0, 0), so the ring is closed.
    ASSERT_EQ(indices.size(), points.size() + 1);
    EXPECT_TRUE(points[indices.front()].positionEquals(Ogre::Vector3(10, 0, 0), 1e-4f));
    EXPECT_TRUE(points[indices.back()].positionEquals(Ogre::Vector3(10, 0, 0), 1e-4f));
    // A point belongs to the circle when its height is exactly 0 and its distance from the centre
    // equals the radius within float error.
    for (const Ogre::Vector3& p : points)
    {
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(p.length(), 10.0f, 1e-4f);
    }
    // Same helper with the argument order some callers use.
    EXPECT_NE(createCircle(3, scene, "BaseWhite", "other Circle"), nullptr);
}

// Runs the three ways of removing a node with its object: by two names, and by pointers for a
// manual object and for an entity. The nodes hang below a parent of their own, not directly below
// the root.
TEST_F(SceneObjects, DestroyHelpersRemoveNodeAndObjectAndSkipStaleNames)
{
    Ogre::SceneNode* parent = scene->getRootSceneNode()->createChildSceneNode("parent");
    Ogre::Entity* entity = scene->createEntity("hull", cubeMesh(scene));
    parent->createChildSceneNode("ship")->attachObject(entity);

    destroyNodeAndEntityByName(scene, "ship", "hull");
    EXPECT_FALSE(scene->hasSceneNode("ship"));
    EXPECT_FALSE(scene->hasEntity("hull"));
    // The removed node has to leave its parent's child list as well; a name lookup in the scene
    // alone would not show a stale child.
    EXPECT_EQ(parent->numChildren(), 0u);
    EXPECT_NO_THROW(destroyNodeAndEntityByName(scene, "ship", "hull")); // already removed

    Ogre::SceneNode* node = parent->createChildSceneNode("marker");
    // The screen quad serves here as a ready-made manual object; its overlay behaviour does not
    // matter for the removal.
    Ogre::ManualObject* quad = createScreenQuad(scene, "marker quad", "BaseWhite");
    node->attachObject(quad);
    destroyNodeAndManualObject(scene, node, quad);
    EXPECT_FALSE(scene->hasSceneNode("marker"));
    EXPECT_FALSE(scene->hasManualObject("marker quad"));

    Ogre::SceneNode* other = parent->createChildSceneNode("other");
    Ogre::Entity* otherEntity = scene->createEntity("other hull", cubeMesh(scene));
    other->attachObject(otherEntity);
    // The pointers are dead after this call, so the checks below go by name and through the
    // parent, which is still alive.
    destroyNodeAndEntity(scene, other, otherEntity);
    EXPECT_FALSE(scene->hasEntity("other hull"));
    EXPECT_EQ(parent->numChildren(), 0u);
}

// Adds a fixed view to the scene: the camera stands at the origin, three pickable cubes lie in
// front of it, and one unpickable cube is nearest of all. The tests share the two queries, which
// keep their settings between calls.
class Picking : public SceneFixture
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the camera, the cubes and the queries below are
        // made from its scene.
        SceneFixture::SetUp();
        camera = scene->createCamera("eye");
        // With a square picture the horizontal and vertical angles of view are equal, so one
        // calculation holds for both screen axes.
        camera->setAspectRatio(1);
        camera->setNearClipDistance(1);
        // The node keeps its default place and direction, so world coordinates are already view
        // coordinates and a cube's offset from the axis decides where it appears on screen.
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(camera); // looks down -Z
        placeCube("decoy", Ogre::Vector3(0, 0, -30), false); // in front of everything, unpickable
        // This cube and the next share the view axis at distances 50 and 80. One ray through the
        // middle of the screen meets both, which makes the order of the results testable.
        placeCube("ahead", Ogre::Vector3(0, 0, -50));
        placeCube("behind", Ogre::Vector3(0, 0, -80));
        placeCube("right", Ogre::Vector3(15, 0, -50)); // near the screen's right edge
        // Queries read the world bounds a frame leaves behind; without a frame, update the graph here.
        scene->getRootSceneNode()->_update(true, false);
        // The empty ray is no more than a start; where a pick looks depends on the screen
        // coordinates given to rayPick. The mask keeps unpickable objects such as the decoy out of
        // the results.
        rayQuery = scene->createRayQuery(Ogre::Ray(), PickableQueryFlag);
        // Without sorting, OGRE promises no order for the hits, and the nearest-first test would
        // depend on how the scene stores its objects.
        rayQuery->setSortByDistance(true);
        boxQuery = scene->createPlaneBoundedVolumeQuery(Ogre::PlaneBoundedVolumeList(), PickableQueryFlag);
    }
    void TearDown() override
    {
        // The queries belong to the scene, so they are destroyed while it still exists, before the
        // base class takes it away.
        scene->destroyQuery(rayQuery);
        scene->destroyQuery(boxQuery);
        SceneFixture::TearDown();
    }

    // Box selection as sorted names. The query returns its finds in no particular order, so
    // sorting makes them comparable; expected lists have to be alphabetical too.
    std::vector<std::string> boxNames(float left, float top, float right, float bottom)
    {
        std::vector<std::string> found = names(boxSelect(left, top, right, bottom, camera, boxQuery));
        std::sort(found.begin(), found.end());
        return found;
    }

    // Where an object's centre lands on the screen (0..1).
    Ogre::Vector2 screenPoint(const Ogre::Vector3& world)
    {
        // Multiplying a projection matrix by a Vector3 in OGRE also divides by w, so x and y end
        // up between -1 and 1 for visible points. Halving and shifting gives 0 to 1, with y turned
        // round because the screen counts downwards.
        const Ogre::Vector3 p = camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
        return Ogre::Vector2(0.5f + p.x / 2, 0.5f - p.y / 2);
    }

    Ogre::Camera* camera = nullptr;
    Ogre::RaySceneQuery* rayQuery = nullptr;
    Ogre::PlaneBoundedVolumeListSceneQuery* boxQuery = nullptr;
};

// Picks along the axis, at the right-hand cube and into empty space.
TEST_F(Picking, RayHitsPickableObjectsNearestFirst)
{
    // The decoy at distance 30 lies on the same ray but is missing from the list, as its flag does
    // not match the mask. The parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(names(rayPick(0.5f, 0.5f, camera, rayQuery)), (std::vector<std::string>{"ahead", "behind"}));
    const Ogre::Vector2 right = screenPoint({15, 0, -50});
    // This ray runs through (15, 0, -50) and has reached x = 24 at the depth of "behind", so it
    // passes the cubes on the axis.
    EXPECT_EQ(names(rayPick(right.x, right.y, camera, rayQuery)), std::vector<std::string>{"right"});
    EXPECT_TRUE(rayPick(0.1f, 0.1f, camera, rayQuery).empty());
}

// Selects by rectangles in screen coordinates, including swapped corners and a rectangle shrunk to
// one point.
TEST_F(Picking, BoxSelectsWhatIsInsideTheRectangle)
{
    const Ogre::Vector2 right = screenPoint({15, 0, -50});
    // With OGRE's default view angle of 45 degrees the cube lands near 0.5 + 15 / (50 * 0.414) / 2
    // = 0.86. These limits make sure that the rectangle of 0.05 to either side stays on the screen
    // and clear of the centre one.
    ASSERT_GT(right.x, 0.7f);
    ASSERT_LT(right.x, 0.95f);
    const std::vector<std::string> centre{"ahead", "behind"};
    const std::vector<std::string> onlyRight{"right"};

    // At distance 50 a cube covers roughly 0.475 to 0.525 of the screen, so this rectangle holds
    // both centre cubes and ends well before the right one.
    EXPECT_EQ(boxNames(0.4f, 0.4f, 0.6f, 0.6f), centre);
    EXPECT_EQ(boxNames(0.6f, 0.6f, 0.4f, 0.4f), centre); // corners in any order
    EXPECT_EQ(boxNames(right.x - 0.05f, 0.45f, right.x + 0.05f, 0.55f), onlyRight);
    // A rectangle with no width or height is widened, so a click still selects.
    EXPECT_EQ(boxNames(right.x, right.y, right.x, right.y), onlyRight);
    // Nothing appears in the upper left corner, so the result has to be empty rather than the
    // nearest cube.
    EXPECT_TRUE(boxNames(0.05f, 0.05f, 0.2f, 0.2f).empty());
}

namespace {

// Vertex data with positions, optionally normals and texture coordinates, from a table of floats.
Ogre::VertexData* makeVertexData(const std::vector<float>& floats, bool withNormalsAndUv)
{
    // The caller takes over the raw pointer by assigning it to a sub-mesh or a mesh, which owns
    // its vertex data from then on.
    auto* data = new Ogre::VertexData();
    Ogre::VertexDeclaration* declaration = data->vertexDeclaration;
    // The running offset is where the next element starts and in the end the size of one vertex:
    // 12 bytes for a position alone, 12 + 12 + 8 = 32 with normal and texture coordinates.
    std::size_t offset = declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    if (withNormalsAndUv)
    {
        offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES).getSize();
    }
    // Works out the vertex count from the table: 32 floats at 8 per vertex make 4 vertices, 9
    // floats at 3 make 3. The table must hold whole vertices, because the buffer is sized by the
    // rounded-down count while the full table is written.
    const std::size_t floatsPerVertex = offset / sizeof(float);
    data->vertexCount = floats.size() / floatsPerVertex;
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        offset, data->vertexCount, Ogre::HardwareBuffer::HBU_STATIC);
    buffer->writeData(0, floats.size() * sizeof(float), floats.data());
    data->vertexBufferBinding->setBinding(0, buffer);
    return data;
}

// Fills a sub-mesh's index buffer. Index has to be an unsigned type of 16 or 32 bits, since its
// size alone chooses the buffer type and the values are copied as raw bytes.
template <class Index>
void setIndices(Ogre::SubMesh* sub, const std::vector<Index>& indices)
{
    const auto type = sizeof(Index) == 4 ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT;
    auto buffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(type, indices.size(),
                                                                                Ogre::HardwareBuffer::HBU_STATIC);
    buffer->writeData(0, indices.size() * sizeof(Index), indices.data());
    sub->indexData->indexBuffer = buffer;
    // The count is kept apart from the buffer and has to be set as well; it tells readers how many
    // indices of the buffer to use.
    sub->indexData->indexCount = indices.size();
}

} // namespace

using MeshExtraction = SceneFixture;

// Two sections with vertices of their own, 3 and then 4, must come out as one list. The indices of
// the second section are moved up by 3, the number of vertices before it.
TEST_F(MeshExtraction, OwnVertexDataOfEachSubMeshFollowsTheLast)
{
    Ogre::ManualObject* builder = scene->createManualObject("twoParts");
    builder->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int i = 0; i < 3; ++i)
    {
        builder->position(i, 0, 0);
        builder->normal(0, 1, 0);
        builder->textureCoord(0.5f * i, 0);
    }
    builder->triangle(0, 1, 2);
    builder->end();
    // The other material shows that the extracted data names the material of the first section,
    // not of the last.
    builder->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int i = 0; i < 4; ++i)
    {
        // The constant 7 in z marks the vertices of this section, so a position taken from the
        // wrong one is noticed.
        builder->position(0, i, 7);
        builder->normal(0, 0, 1);
        builder->textureCoord(0, 0.25f * i);
    }
    // A quad is stored as two triangles, 0 1 2 and 2 3 0, which gives six of the nine indices
    // expected below.
    builder->quad(0, 1, 2, 3);
    builder->end();
    Ogre::MeshPtr mesh = builder->convertToMesh("kvTestTwoParts");

    MeshData data;
    extractMeshData(mesh, data);
    EXPECT_EQ(data.materialName, "BaseWhite");
    EXPECT_EQ(data.vertexCount, 7u);
    EXPECT_EQ(data.indexCount, 9u);
    // The first three indices stay as they are; 0 1 2 2 3 0 plus the base 3 becomes 3 4 5 5 6 3.
    EXPECT_EQ(data.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
    EXPECT_EQ(data.positions[1], Ogre::Vector3(1, 0, 0));
    // Vertex 5 is number 2 of the second section, as 3 + 2 = 5, and so has y = 2.
    EXPECT_EQ(data.positions[5], Ogre::Vector3(0, 2, 7));
    EXPECT_EQ(data.normals[0], Ogre::Vector3(0, 1, 0));
    EXPECT_EQ(data.normals[6], Ogre::Vector3(0, 0, 1));
    EXPECT_EQ(data.textureCoords[2], Ogre::Vector2(1, 0));
    EXPECT_EQ(data.textureCoords[6], Ogre::Vector2(0, 0.75f));
    // The test's own reference goes first, then the manager's entry. This frees the name, so the
    // test can run again in the same program.
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove("kvTestTwoParts");
}

// Mixes private and shared vertices and both index widths in one hand-built mesh. Three private
// vertices and the four shared ones make 7; copying the shared block for each of its users would
// give 11.
TEST_F(MeshExtraction, SharedVertexDataIsCopiedOnceAndBothSubMeshesUseItsBase)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        "kvTestShared", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // First sub-mesh: its own positions only (no normals, no texture coordinates), 16-bit indices.
    Ogre::SubMesh* own = mesh->createSubMesh();
    // Sub-meshes use the shared vertices unless told otherwise, so this has to be switched off for
    // the private data to count.
    own->useSharedVertices = false;
    own->vertexData = makeVertexData({0, 0, 0, 1, 0, 0, 0, 1, 0}, false);
    own->setMaterialName("BaseWhite");
    setIndices<std::uint16_t>(own, {0, 1, 2});
    // Two sub-meshes on one shared quad, one with 16-bit and one with 32-bit indices; the second has
    // two indices beyond its last whole triangle.
    mesh->sharedVertexData = makeVertexData({5, 0, 0, 0, 0, 1, 0, 0, //
                                             6, 0, 0, 0, 0, 1, 1, 0, //
                                             6, 1, 0, 0, 0, 1, 1, 1, //
                                             5, 1, 0, 0, 0, 1, 0, 1},
                                            true);
    Ogre::SubMesh* sharedA = mesh->createSubMesh();
    sharedA->useSharedVertices = true;
    // This sub-mesh comes after three private vertices, so its indices 0 1 2 turn into 3 4 5.
    setIndices<std::uint16_t>(sharedA, {0, 1, 2});
    Ogre::SubMesh* sharedB = mesh->createSubMesh();
    sharedB->useSharedVertices = true;
    // The three indices 0 2 3 become 3 5 6 on the same base as the sub-mesh before. The trailing 1
    // 2 do not fill a triangle and must be dropped, leaving 3 + 3 + 3 = 9 indices in all.
    setIndices<std::uint32_t>(sharedB, {0, 2, 3, 1, 2});
    // Marks the hand-built mesh loaded, so that removing it frees its sub-meshes and vertex data.
    mesh->load();

    MeshData data;
    extractMeshData(mesh, data);
    EXPECT_EQ(data.materialName, "BaseWhite");
    EXPECT_EQ(data.vertexCount, 7u);
    EXPECT_EQ(data.indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6}));
    EXPECT_EQ(data.indexCount, data.indices.size());
    EXPECT_EQ(data.positions[2], Ogre::Vector3(0, 1, 0));
    EXPECT_EQ(data.positions[5], Ogre::Vector3(6, 1, 0));
    // Missing values are filled with zeros, so that normals and texture coordinates keep one entry
    // per vertex and the same number fits all three lists.
    EXPECT_EQ(data.normals[0], Ogre::Vector3::ZERO);      // lacking in the first sub-mesh
    EXPECT_EQ(data.textureCoords[1], Ogre::Vector2::ZERO);
    EXPECT_EQ(data.normals[3], Ogre::Vector3(0, 0, 1));
    // Entry 6 is the last shared vertex, 3 + 3, and its coordinates (0, 1) show that the shared
    // block was copied in order.
    EXPECT_EQ(data.textureCoords[6], Ogre::Vector2(0, 1));
    mesh.reset();
    Ogre::MeshManager::getSingleton().remove("kvTestShared");
}

using ScreenOverlay = SceneFixture;

// Looks at the quad as it is created and again after makeScreenOverlay, which makes it ignore the
// camera. The corners already lie at -1 and 1, the limits of the screen once view and projection
// are the identity.
TEST_F(ScreenOverlay, QuadIsAFanOverTheWholeScreen)
{
    Ogre::ManualObject* quad = createScreenQuad(scene, "fadeInRect", "BaseWhite");
    EXPECT_TRUE(quad->getDynamic());
    // The quad is left without a node; attaching it is up to the caller.
    EXPECT_FALSE(quad->isAttached());
    const Ogre::RenderOperation* op = quad->getSection(0)->getRenderOperation();
    EXPECT_EQ(op->operationType, Ogre::RenderOperation::OT_TRIANGLE_FAN);
    EXPECT_EQ(readPositions(op->vertexData),
              (std::vector<Ogre::Vector3>{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}));
    // The reversed list walks from the lower right corner up and round to the lower left. Seen
    // from the front this is counter-clockwise, so default culling keeps the quad visible.
    EXPECT_EQ(readIndices(op->indexData), (std::vector<std::uint32_t>{3, 2, 1, 0}));
    const Ogre::VertexElement* uv =
        op->vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    // Ends the test here if the quad has no texture coordinates, since the next line uses the
    // pointer.
    ASSERT_NE(uv, nullptr);
    // The coordinates have three components, so a vertex of this quad is larger than one with the
    // usual two.
    EXPECT_EQ(uv->getType(), Ogre::VET_FLOAT3);

    makeScreenOverlay(quad);
    EXPECT_TRUE(quad->getSection(0)->getUseIdentityProjection());
    EXPECT_TRUE(quad->getSection(0)->getUseIdentityView());
    // The corner values are not world positions, so a box made from them could be culled by the
    // camera; an infinite one never is.
    EXPECT_TRUE(quad->getBoundingBox().isInfinite());
    // OGRE draws its render queue groups in ascending order, so group 99 comes after the scene's
    // default group 50.
    EXPECT_EQ(quad->getRenderQueueGroup(), 99);
    EXPECT_EQ(quad->getQueryFlags(), UnpickableQueryFlag);
}

// Does for a billboard set what the test before does for a manual object. Here the identity
// settings are read from the set itself and not from a section.
TEST_F(ScreenOverlay, BillboardSetStaysInScreenSpaceWithItsBillboards)
{
    Ogre::BillboardSet* blips = scene->createBillboardSet("blips", 4);
    // Begins with the opposite flag, so the check at the end proves that the helper changed it.
    blips->setQueryFlags(PickableQueryFlag);
    makeRenderableScreenOverlay(blips);
    // Added after the helper has run, because the infinite bounds must survive new billboards.
    blips->createBillboard(0.5f, 0.5f, 0);
    EXPECT_TRUE(blips->getUseIdentityProjection());
    EXPECT_TRUE(blips->getUseIdentityView());
    // Not culled when the camera looks away from the scene's origin.
    EXPECT_TRUE(blips->getBoundingBox().isInfinite());
    EXPECT_EQ(blips->getRenderQueueGroup(), 99);
    EXPECT_EQ(blips->getQueryFlags(), UnpickableQueryFlag);
}

namespace {

// A render target of a given size and nothing else.
class SizedTarget : public Ogre::RenderTarget
{
public:
    // Sets the two size fields of the base class directly, so a target can have any size, even 0
    // by 0, without a window behind it.
    SizedTarget(unsigned width, unsigned height)
    {
        mWidth = width;
        mHeight = height;
    }
    // This method and the next are pure virtual in the base class; they are here so that the class
    // can be instantiated.
    void copyContentsToMemory(const Ogre::Box&, const Ogre::PixelBox&, FrameBuffer) override {}
    bool requiresTextureFlipping() const override { return false; }
};

} // namespace

// The mouse position is given as a fraction of the target's width and height, not in pixels.
TEST(MousePosition, RelativeToTheTargetsSize)
{
    kvtest::HeadlessEngine::get(); // a render target registers with the root
    kvtest::HeadlessGui::get();
    // On a target of 1024 by 768 this is 512 / 1024 = 0.5 across and 192 / 768 = 0.25 down.
    CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().setPosition(CEGUI::Vector2f(512, 192));
    float x = -1, y = -1;
    SizedTarget window(1024, 768);
    getMouseRelativePosition(x, y, &window);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    // A target without area would mean dividing by zero. Both results have to become 0, and since
    // x and y still hold 0.5 and 0.25, leaving them untouched would fail too.
    SizedTarget empty(0, 0);
    getMouseRelativePosition(x, y, &empty);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

// A flat reference grid a little below a followed node, aligned with the world axes: strips along X at
// different Z and strips along Z at different X. The strips stay put horizontally while the node moves,
// rise and sink with it, and the ones that fall out of the square around the node jump to its far edge, so
// the grid looks endless. The flight HUD keeps one under the player's ship and the radar one in its scene.
#pragma once
#include <vector>

#include <OgreVector.h>

namespace Ogre { class Entity; class SceneManager; class SceneNode; }

struct GridLine
{
    Ogre::SceneNode* node = nullptr;
    Ogre::Entity* entity = nullptr;
    // Distance from the square's rear edge (lower Z for z strips, lower X for x strips), 0..extent.
    float offset = 0.0f;
};

class Grid2D
{
public:
    // The followed node may live in another scene: only its world position is read. lineCount is cut to
    // an integer; a square without size or strips is refused (std::invalid_argument).
    Grid2D(Ogre::SceneManager* sceneManager, Ogre::SceneNode* followNode, float halfSize, float lineCount,
           float drop, float thickness, float renderDistance);
    ~Grid2D();
    Grid2D(const Grid2D&) = delete;
    Grid2D& operator=(const Grid2D&) = delete;

    void update(float dt);
    void show();
    void hide();
    void setNodesVisible(bool on);
    // Lays every strip out afresh around the node (only while enabled and visible).
    void placeLines();
    void setFollowNode(Ogre::SceneNode* node);

    // The owner's option: while off, show keeps the strips hidden and placeLines does nothing.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    bool isVisible() const { return visible; }
    Ogre::SceneNode* getFollowNode() const { return followNode; }
    float getHalfSize() const { return halfSize; }
    int getLineCount() const { return lineCount; }
    float getDrop() const { return drop; }
    float getExtent() const { return extent; }
    float getSpacing() const { return spacing; }
    const std::vector<GridLine>& getZLines() const { return zLines; }
    const std::vector<GridLine>& getXLines() const { return xLines; }

    static const char* const meshName;

private:
    static void buildStripMesh(Ogre::SceneManager* sceneManager);
    GridLine createLine(const char* prefix, int index, const Ogre::Vector3& position, bool turned);
    Ogre::Vector3 followedPosition() const;
    float recycledCoordinate(GridLine& line, float current, float centre, float travelled) const;
    void followZLines(const Ogre::Vector3& p, float dz);
    void followXLines(const Ogre::Vector3& p, float dx);

    Ogre::SceneManager* sceneManager = nullptr;
    Ogre::SceneNode* followNode = nullptr;
    bool enabled = true;
    bool visible = true;
    float halfSize = 0.0f;
    int lineCount = 0;
    float drop = 0.0f;
    float renderDistance = 0.0f;
    float thickness = 0.0f;
    float extent = 0.0f;
    float spacing = 0.0f;
    Ogre::Vector3 lastPosition = Ogre::Vector3::ZERO;
    std::vector<GridLine> zLines;
    std::vector<GridLine> xLines;
};

// The 3D scene behind the main menu: one of the background files of "Data/MainMenu", picked at random
// but never the one shown last time (remembered in "lastLoad.xml" in the game folder's "Config"). A file
// gives a sky box, the camera's pose, one light and placed asteroid bases, stations, gates, ships and
// asteroids, some of them turning or drifting; the menu moves those every frame.
#pragma once
#include <string>
#include <vector>

#include "common/XmlValues.h"
#include "frontend/SpinningObject.h"
#include "world/ObjectPlacement.h"

namespace Ogre { class Camera; class SceneManager; class SceneNode; }
class DefinitionManager;
class ObjectDefinition;
struct TurretMount;

class MenuBackground
{
public:
    // Backgrounds are read from backgroundFolder; "lastLoad.xml" is read from and written to stateFolder.
    // bareBones draws every object in its faction's bare-bones material.
    MenuBackground(Ogre::SceneManager* sceneManager, Ogre::Camera* camera, const DefinitionManager& definitions,
                   bool bareBones, std::string backgroundFolder, std::string stateFolder);

    // Picks a background with a generator seeded by `seed`, builds it and remembers it. Answers the file
    // built, empty when there is no background file.
    std::string loadRandomBackground(unsigned seed);

    // A number from the generator, taken modulo the count; when that is the last one shown, the next
    // one (wrapping to 0). With one background that one is shown every time.
    static int pickBackground(int count, int last, unsigned randomNumber);

    // The background files of the folder, by name, "lastLoad.xml" left out.
    std::vector<std::string> listBackgrounds() const;
    // The index stored in "lastLoad.xml"; 0 when there is none.
    int readLastBackground() const;
    // False (and logged) when the file could not be written; the menu carries on.
    bool writeLastBackground(int index) const;

    void loadBackgroundScene(const std::string& fileName);
    void readBackgroundSettings(XmlNode* document, const std::string& file);
    // The node of the new object; null when its mesh could not be made.
    Ogre::SceneNode* addBackgroundObject(const ObjectDefinition& definition, const ObjectPlacement& placement);
    void addTurretEntities(const std::vector<TurretMount>& mounts, Ogre::SceneNode* node);

    // Moves the turning and drifting objects on by that many seconds.
    void update(float seconds);

    const std::vector<SpinningObject>& spinningObjects() const { return mSpinningObjects; }

private:
    template <class Definition, class Lookup>
    void addObjects(XmlNode* document, const char* element, const std::string& file, Lookup lookup);
    bool isNameTaken(const ObjectPlacement& placement, const std::string& file) const;
    void turnTurretNode(Ogre::SceneNode* node, int direction) const;

    Ogre::SceneManager* mSceneManager;
    Ogre::Camera* mCamera;
    const DefinitionManager& mDefinitions;
    bool mBareBones;
    std::string mBackgroundFolder;
    std::string mStateFolder;
    std::vector<SpinningObject> mSpinningObjects;
};

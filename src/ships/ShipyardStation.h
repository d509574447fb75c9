// A station that builds ships for its base: a shipyard paid from the base's stocks, a launcher that sends
// finished ships out along the station's cradle, and the ship under construction shown as a model that
// grows triangle by triangle while its manufacturing timer runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ships/Station.h"

class ShipDefinition;
namespace Ogre { class ManualObject; class SceneNode; }

class ShipyardStation : public Station
{
public:
    ShipyardStation(WorldManager* world, const std::string& name, const std::string& displayName, Base* parentBase,
                    const StationDefinition* definition, bool bBuiltFlag, const Ogre::Quaternion& orientation,
                    const Ogre::Vector3& position, int factionID);
    ~ShipyardStation() override;

    // The common finish, then the shipyard (with the faction's researched ships) and the launcher.
    void finishConstruction() override;
    bool update(float dt) override;
    Shipyard* getShipyard() const override { return shipyard; }
    ShipLauncher* getShipLauncher() const override { return shipLauncher; }
    // The common values, then the shipyard and the launcher of a finished station.
    void saveTail(std::ostream& file) const override;
    void loadTail() override;

    // Research hands ships over this way; nothing before the station is finished, each ship once.
    void addBuildableShip(const ShipDefinition* definition);
    std::vector<std::string> getShipyardStatusLines() const;

    bool isShowingBuild() const { return bShowingBuild; }
    // Triangles of the ship under construction shown so far (0 without a build model).
    std::size_t getBuildTrianglesShown() const;
    std::size_t getBuildTriangleCount() const { return build.indices.size() / 3; }
    const Ogre::Vector3& getLaunchPosition() const { return launchPosition; }
    const Ogre::Vector3& getLaunchEnd() const { return launchEnd; }

private:
    // The ship under construction: a copy of its mesh revealed a share at a time.
    struct BuildModel
    {
        std::vector<Ogre::Vector3> positions;
        std::vector<Ogre::Vector3> normals;
        std::vector<Ogre::Vector2> textureCoords;
        std::vector<std::uint32_t> indices;
        std::string materialName;
        std::size_t trianglesPerStep = 0;
        std::size_t trianglesShown = 0;
        float timer = 0.0f;
        float interval = 0.0f;
        Ogre::ManualObject* object = nullptr;
        Ogre::SceneNode* node = nullptr;
    };

    void shipyardStep();
    void showBuildModel();
    void growBuildModel();
    void removeBuildModel();

    bool bShowingBuild = false;
    Shipyard* shipyard = nullptr;         // owned; none until construction finishes
    ShipLauncher* shipLauncher = nullptr; // owned; none until construction finishes
    Ogre::Vector3 launchPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 launchEnd = Ogre::Vector3::ZERO;
    BuildModel build;
};

/*
 * Runs a station that sends its base's stocks out as cargo pods. The frame step advances
 * construction on an unfinished platform, or on an active finished one counts down the launch wait
 * before the common station work. A launch is refused while that wait runs; otherwise it takes the
 * amount from the base, spawns and loads a pod, and hands back whatever could not leave. The pod
 * counter and the wait are saved and loaded behind the common station values.
 */
#include "ships/TransferPlatform.h"

#include <algorithm>
#include <ostream>

#include <OgreSceneManager.h>

#include "common/XmlValues.h"
#include "data/CargoPodDefinition.h"
#include "data/DefinitionManager.h"
#include "data/StationDefinition.h"
#include "ships/Base.h"
#include "world/CargoPod.h"
#include "world/WorldManager.h"

namespace {

// At most one pod leaves a platform in this many seconds.
constexpr float POD_LAUNCH_INTERVAL = 0.5f;
constexpr float POD_LAUNCH_SPEED = 15.0f;

} // namespace

TransferPlatform::TransferPlatform(WorldManager* world, const std::string& name, const std::string& displayName,
                                   Base* parentBase, const StationDefinition* definition, bool bBuiltFlag,
                                   const Ogre::Quaternion& orientation, const Ogre::Vector3& position, int factionID)
    : Station(LateStart(), world, name, displayName, parentBase, definition, bBuiltFlag, orientation, position,
              factionID),
      inPosition(definition->inPosition), outPosition(definition->outPosition), orePodID(definition->orePodID),
      energyPodID(definition->energyPodID), foodPodID(definition->foodPodID), crewPodID(definition->crewPodID)
{
    // Comes last, when the positions and pod ids are already set, because the LateStart
    // constructor leaves the start of the station's life to this class.
    beginLife();
}

TransferPlatform::~TransferPlatform()
{
    // Done here because in the base destructor the object would already be a plain Station, its
    // own members gone.
    releaseFromBase();
}

bool TransferPlatform::update(float dt)
{
    frameTime = dt;
    if (!bBuiltFlag)
        constructionUpdate(dt);
    else if (isActive())
    {
        // Counts only while the platform is finished and active. With steps of 0.2 s a wait of 0.5
        // goes to 0.3, 0.1 and -0.1, and a launch is possible again at the last.
        if (podLaunchedTimer > 0.0f)
            podLaunchedTimer -= dt;
        operatingUpdate(dt);
    }
    return removeNow;
}

int TransferPlatform::podDefinitionFor(int type) const
{
    switch (type)
    {
    case RESOURCE_ENERGY: return energyPodID;
    case RESOURCE_FOOD: return foodPodID;
    case RESOURCE_ORE: return orePodID;
    case RESOURCE_CREW: return crewPodID;
    default: return 0;
    }
}

std::string TransferPlatform::nextPodName(int type)
{
    // With a name ending in "012" and a counter at 0, the first name tried ends in "Pod 0121C".
    // The counter is shared by all resource types and also moves past names that are taken.
    const std::string tail = name.size() > 3 ? name.substr(name.size() - 3) : name;
    const Ogre::SceneManager* scene = worldManager->getSceneManager();
    std::string podName;
    // Two platforms whose names end alike would count the same names; a scene name used twice is fatal.
    do
    {
        ++podCount;
        podName = resourceName(type) + " Pod " + tail + std::to_string(podCount) + "C";
    } while (worldManager->findObjectByName(podName) ||
             (scene && (scene->hasEntity(podName) || scene->hasSceneNode(podName))));
    return podName;
}

CargoPod* TransferPlatform::launchCargoPod(int type, int amount)
{
    if (podLaunchedTimer > 0.0f || type < RESOURCE_ENERGY || type > RESOURCE_CREW)
        return nullptr;
    const int podID = podDefinitionFor(type);
    const DefinitionManager* definitions = DefinitionManager::getSingletonPtr();
    const CargoPodDefinition* pod = definitions ? definitions->getCargoPod(podID) : nullptr;
    if (!pod || !parentBase)
        return nullptr;
    // A request for 500 with a pod limit of 100 becomes 100; for crew, a base with 30 lowers it
    // further to 30.
    amount = std::min(amount, pod->cargo.maxAmount);
    // The base's crew count is not a stock: take no more than it has, or the pod would carry crew from nowhere.
    if (type == RESOURCE_CREW)
        amount = std::min(amount, parentBase->getTotalCrew());
    if (amount <= 0)
        return nullptr;
    parentBase->takeResource(type, amount);
    if (amount <= 0)
        return nullptr;

    const Ogre::Quaternion facing = getOrientation();
    // The out position is in the platform's own frame: (0, 0, 10) on a platform at (100, 0, 0)
    // turned 90 degrees about Y gives (110, 0, 0).
    const Ogre::Vector3 position = facing * outPosition + getPosition();
    // The quarter turn points the pod's own -Z along the platform's -Y, and the launch velocity
    // below is set along that local -Z.
    const Ogre::Quaternion orientation = facing * Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X);
    auto* launched = static_cast<CargoPod*>(
        worldManager->spawnCargoPod(nextPodName(type), "Cargo Pod", podID, orientation, position, getFactionID()));
    if (!launched)
    {
        // What could not leave stays in the base.
        parentBase->addResource(type, amount);
        return nullptr;
    }
    // A separate variable, since the storage may not take the full load: of 40 with 10 left over,
    // the 10 go back to the base.
    int left = amount;
    launched->getCargoBay().getStorage().addResource(type, left);
    if (left > 0)
        parentBase->addResource(type, left);
    launched->addLocalLinearVelocity(0.0f, 0.0f, -POD_LAUNCH_SPEED);
    // Set only after a successful launch, so a refused one costs no wait.
    podLaunchedTimer = POD_LAUNCH_INTERVAL;
    return launched;
}

void TransferPlatform::saveTail(std::ostream& file) const
{
    // The common save leaves the "station" element open, so this class's values must come before
    // the closing tag below.
    save(file);
    writeIntElement(file, "podCount", podCount, 1);
    writeRealElement(file, "podLaunchedTimer", podLaunchedTimer, 1);
    writeTag(file, "/station", 0);
}

void TransferPlatform::loadTail()
{
    load();
    if (!keptElement)
        return;
    podCount = readIntChild(keptElement, "podCount");
    podLaunchedTimer = readRealChild(keptElement, "podLaunchedTimer");
}

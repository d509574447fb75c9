#include "world/RockVisual.h"

#include <OgreSceneNode.h>

#include "common/XmlValues.h"
#include "data/ObjectDefinition.h"
#include "world/PhysicalObject.h"
#include "world/WorldManager.h"

void buildRock(PhysicalObject& rock, const ObjectDefinition* definition, const Ogre::Vector3& position,
               const Ogre::Quaternion& orientation)
{
    if (!definition)
    {
        rock.createNode(position, orientation);
        return;
    }
    rock.createEntity(definition->meshName);
    rock.applyMaterial();
    rock.createNode(position, orientation);
    Ogre::SceneNode* node = rock.getSceneNode();
    // Looking at the point it stands on has no direction to take. The turn starts from no turn at all,
    // so a rock at one place always faces the origin the same way (a save read back finds it unchanged).
    if (!position.positionEquals(Ogre::Vector3::ZERO))
    {
        node->setOrientation(Ogre::Quaternion::IDENTITY);
        node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
    rock.createBody(definition->collisionShape, definition->isMassInfinite, definition->collisionShapeScale, false);
    rock.tagSceneObjects();
}

void restoreSavedOrientation(PhysicalObject& rock, const rapidxml::xml_node<char>* element)
{
    if (!element || !element->first_node("orientation"))
        return;
    Ogre::Quaternion saved;
    readOrientationChild(saved, element, "orientation",
                         rock.getWorldManager()->getSaveSource() + ": \"" + rock.getName() + "\"");
    saved.normalise();
    // A rock that already faces the saved way (one that never turned since it was made) stays as it is:
    // setting the value read back, rounded in the file, would move its last digits at every save.
    if (saved.equals(rock.getOrientation(), Ogre::Degree(0.1f)))
        return;
    rock.setOrientation(saved);
    // The body hands the turn back to the node as its own quaternion, which may be the negated one (the
    // same turn); the node keeps the saved sign, so a second save writes the very same values.
    if (Ogre::SceneNode* node = rock.getSceneNode())
        node->setOrientation(saved);
}

bool lifeRunsOut(bool running, float& timer, float dt)
{
    if (!running)
        return false;
    if (timer > 0.0f)
        timer -= dt;
    return timer <= 0.0f;
}

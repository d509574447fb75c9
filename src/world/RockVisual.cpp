#include "world/RockVisual.h"

#include <OgreSceneNode.h>

#include "common/XmlValues.h"
#include "data/ObjectDefinition.h"
#include "world/PhysicalObject.h"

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
    // Looking at the point it stands on has no direction to take.
    if (!position.positionEquals(Ogre::Vector3::ZERO))
        node->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    rock.createBody(definition->collisionShape, definition->isMassInfinite, definition->collisionShapeScale, false);
    rock.tagSceneObjects();
}

void restoreSavedOrientation(PhysicalObject& rock, const rapidxml::xml_node<char>* element)
{
    if (!element || !element->first_node("orientation"))
        return;
    Ogre::Quaternion saved;
    readQuaternionChild(saved, element, "orientation");
    if (saved.Norm() < 1e-6f)
        return;
    saved.normalise();
    rock.setOrientation(saved);
}

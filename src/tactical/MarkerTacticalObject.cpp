#include "tactical/MarkerTacticalObject.h"

#include <Ogre.h>

#include "common/SceneQueries.h"
#include "common/XmlValues.h"

MarkerTacticalObject::MarkerTacticalObject(Tactical* owner, const Ogre::Vector3& position)
    : TacticalObject(owner, TACTICAL_OBJECTIVE_MARKER), position(position)
{
    // Unnamed node; the scene manager gives the entity a name of its own (an unnamed node's empty name would
    // clash at the second marker).
    node = scene->getRootSceneNode()->createChildSceneNode(position);
    entity = scene->createEntity("unitMarkerCircle.mesh");
    entity->setMaterialName("Objective/mUnselected");
    setPickable(entity);
    node->attachObject(entity);
    node->setScale(50.0f, 50.0f, 50.0f);
    tagVisual();
    refreshInfoText();
}

void MarkerTacticalObject::update(float dt, const Ogre::Matrix4&)
{
    frameTime = dt;
}

void MarkerTacticalObject::select()
{
    if (selected)
        return;
    setMaterial("Objective/mSelected");
    selected = true;
}

void MarkerTacticalObject::deselect()
{
    setMaterial("Objective/mUnselected");
    selected = false;
}

void MarkerTacticalObject::refreshInfoText()
{
    infoLines.assign(1, "Objective: go to position X: " + formatReal(position.x) + " Y: " + formatReal(position.y) +
                            " Z: " + formatReal(position.z));
}

// The readers of a placed object in the front end's files: the menu backgrounds and the battle editor's
// maps. (The world's map loader reads its own subset.) Both start from the record's defaults, identity
// orientation included, and take each element only when it is there; a zero orientation, which is no
// rotation at all, becomes the identity with a warning naming the file.
#pragma once
#include <string>

#include "common/XmlValues.h"
#include "world/ObjectPlacement.h"

// objectID, name, orientation, position, faction, yaw, pitch, roll, momentumVector.
ObjectPlacement readMenuPlacement(const XmlNode* element, const std::string& file);

// The menu's elements and displayName, healthAsPercent and bMustSurvive.
ObjectPlacement readEditorPlacement(const XmlNode* element, const std::string& file);

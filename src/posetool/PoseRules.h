// The numeric rules of posetool that need no window: rounding and writing hardpoint records, the box the
// camera rig may not leave, the orbit and free-look limits, the field of view and screenshot names.
#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace posetool {

// Up to the next hundredth, toward positive infinity, in single precision. A value just below zero gives
// negative zero, written "-0".
float roundUpToHundredth(float value);

// A float as the output file and the read-out write it: at most 6 significant digits, no trailing zeros.
std::string numberText(float value);

// The two lines of one hardpoint record: the name, then ` x="X" y="Y" z="Z"/>` with the rounded coordinates.
std::vector<std::string> hardpointRecord(const std::string& name, const Ogre::Vector3& worldPosition);

// Writes every line followed by a line feed to the named file in the executable's directory, created
// or truncated. False when it could not be opened or written.
bool saveLines(const std::string& fileName, const std::vector<std::string>& lines);

// The rig may not leave the cube from -kMoveLimit to kMoveLimit: a coordinate of the new position that
// crosses a face is put on that face, the other coordinates stay those of the old position.
constexpr float kMoveLimit = 30000.0f;
Ogre::Vector3 clampToMovementBox(const Ogre::Vector3& oldPosition, const Ogre::Vector3& newPosition);

// Focus starts this far from the model: its largest bounding-box side plus 10.
float orbitStartDistance(const Ogre::Vector3& boundingBoxSize);

// The orbit yaw stays in [0, 360): a full turn is taken off, never the whole angle.
float wrapOrbitYawDegrees(float degrees);
// The orbit pitch stays between -75 and 75 degrees.
float clampOrbitPitchDegrees(float degrees);

// Free look never pitches past 90 degrees up or down: a steeper orientation becomes the quarter turn
// about X on the same side.
Ogre::Quaternion limitLookPitch(const Ogre::Quaternion& pitch);

// The vertical field of view stays strictly between 0 and 180 degrees, stepping by whole degrees.
constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;
float stepFieldOfView(float degrees, float step);

// The mesh list: the meshes the game's models use come first, then the helper shapes (grids, markers,
// cubes), each group by name.
std::vector<std::string> orderMeshList(std::vector<std::string> meshes, const std::set<std::string>& modelMeshes);
// Every quoted "<name>.mesh" in a text, without the quotes.
std::set<std::string> meshNamesInText(const std::string& text);
// The meshes the ".xml" files under the folder (and its subfolders) name: the game's models. Empty when
// the folder is missing.
std::set<std::string> meshNamesInDataFolder(const std::string& folder);

// The mouse wheel reports this much per notch.
constexpr int kWheelNotch = 120;
// The side of the grid around the origin, the scale of the scene while there is no model.
constexpr float kGridSide = 40.0f;
// One wheel notch moves the free camera a tenth of the model's largest side, however long the frame.
float wheelStepPerNotch(float modelSide);

// "screenshot_" + counter + ".png", counting on until the name is free so earlier screenshots (also of
// earlier runs) are never overwritten.
std::string nextScreenshotName(int& counter, const std::function<bool(const std::string&)>& exists);

} // namespace posetool

/*
 * Computes the tool's limits, number texts and name lists; no function keeps state of its own, and
 * the screenshot counter belongs to the caller. A hardpoint passes through rounding and numberText
 * into two lines that saveLines can write. The mesh names gathered from a data folder form a set
 * that orderMeshList can take to sort models first.
 */
#include "posetool/PoseRules.h"

#include "common/Files.h"

#include <OgreMath.h>
#include <OgreStringConverter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace posetool {

// 1.231 becomes 1.24, while -1.239 becomes -1.23, as ceil moves toward positive infinity.
float roundUpToHundredth(float value)
{
    const float hundredths = value * 100.0f;
    // Anything in (-0.01, 0) rounds to negative zero, which the record writes as -0.
    return std::ceil(hundredths) * 0.01f;
}

std::string numberText(float value)
{
    // The six digits span both sides of the point: 1234.56 stays whole, 12345.67 is written
    // 12345.7.
    return Ogre::StringConverter::toString(value, 6, 0, ' ');
}

std::vector<std::string> hardpointRecord(const std::string& name, const Ogre::Vector3& worldPosition)
{
    const std::string x = numberText(roundUpToHundredth(worldPosition.x));
    const std::string y = numberText(roundUpToHundredth(worldPosition.y));
    const std::string z = numberText(roundUpToHundredth(worldPosition.z));
    return {name, " x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/>"};
}

bool saveLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    std::unique_ptr<std::ofstream> out = openOutputFile(fileName, "");
    if (!out || !*out)
        return false;
    for (const std::string& line : lines)
        writeLine(*out, line);
    return closeOutputFile(*out);
}

Ogre::Vector3 clampToMovementBox(const Ogre::Vector3& oldPosition, const Ogre::Vector3& newPosition)
{
    Ogre::Vector3 result = newPosition;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (newPosition[axis] > kMoveLimit || newPosition[axis] < -kMoveLimit)
        {
            // From (10, 20, 30), a move to (30005, 25, 35) ends at (30000, 20, 30). oldPosition
            // must lie in the box, since its other coordinates are taken over unchecked.
            result = oldPosition;
            result[axis] = newPosition[axis] > kMoveLimit ? kMoveLimit : -kMoveLimit;
        }
    }
    return result;
}

float orbitStartDistance(const Ogre::Vector3& boundingBoxSize)
{
    return std::max(boundingBoxSize.x, std::max(boundingBoxSize.y, boundingBoxSize.z)) + 10.0f;
}

float wrapOrbitYawDegrees(float degrees)
{
    // fmod keeps the sign: 725 gives 5, while -30 stays -30 and becomes 330 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to 360 in single precision, which has to
    // become 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float clampOrbitPitchDegrees(float degrees)
{
    return std::max(-75.0f, std::min(75.0f, degrees));
}

Ogre::Quaternion limitLookPitch(const Ogre::Quaternion& pitch)
{
    // Rounding can push w just past 1, where acos would give NaN.
    const float w = std::max(-1.0f, std::min(1.0f, static_cast<float>(pitch.w)));
    const float angle = Ogre::Radian(2.0f * std::acos(w)).valueDegrees();
    if (angle <= 90.0f || pitch.x == 0.0f)
        return pitch;
    // Cosine and sine of 45 degrees, the half angle of a quarter turn. A 120 degree pitch (w 0.5,
    // x 0.87) ends here.
    const float half = std::sqrt(0.5f);
    return Ogre::Quaternion(half, pitch.x > 0.0f ? half : -half, 0.0f, 0.0f);
}

float stepFieldOfView(float degrees, float step)
{
    return std::max(kMinFieldOfView, std::min(kMaxFieldOfView, degrees + step));
}

std::vector<std::string> orderMeshList(std::vector<std::string> meshes, const std::set<std::string>& modelMeshes)
{
    std::sort(meshes.begin(), meshes.end(), [&](const std::string& a, const std::string& b) {
        const bool aModel = modelMeshes.count(a) > 0;
        const bool bModel = modelMeshes.count(b) > 0;
        return aModel != bModel ? aModel : a < b;
    });
    return meshes;
}

std::set<std::string> meshNamesInText(const std::string& text)
{
    const std::string suffix = ".mesh\"";
    std::set<std::string> names;
    for (std::size_t end = text.find(suffix); end != std::string::npos; end = text.find(suffix, end + 1))
    {
        const std::size_t open = text.rfind('"', end == 0 ? 0 : end - 1);
        if (open == std::string::npos || open + 1 >= end)
            continue;
        const std::string name = text.substr(open + 1, end + suffix.size() - 1 - (open + 1));
        // When the quote found closes an earlier attribute, the slice holds markup and is dropped.
        if (name.find_first_of("<>=\n") == std::string::npos)
            names.insert(name);
    }
    return names;
}

std::set<std::string> meshNamesInDataFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::set<std::string> names;
    std::error_code error;
    // A missing folder sets error at once and yields an empty set; a failed step midway ends the
    // walk with the names found so far.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file(error) || it->path().extension() != ".xml")
            continue;
        std::ifstream in(it->path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        names.merge(meshNamesInText(text));
    }
    return names;
}

float wheelStepPerNotch(float modelSide)
{
    // A side of 250 gives 25 per notch; without a model the grid's 40 gives 4.
    return 0.1f * (modelSide > 0.0f ? modelSide : kGridSide);
}

std::string nextScreenshotName(int& counter, const std::function<bool(const std::string&)>& exists)
{
    std::string name;
    // Counts before testing, so a counter of 0 with screenshot_1.png taken returns
    // screenshot_2.png and leaves the counter at 2.
    do
        name = "screenshot_" + std::to_string(++counter) + ".png";
    while (exists(name));
    return name;
}

} // namespace posetool

// Mission-script elements as the files write them: one value a line, vectors as x, y and z attributes.
#pragma once
#include <OgreVector.h>

#include <string>

namespace missiontest {

inline std::string value(const std::string& key, const std::string& text)
{
    return "<" + key + " attr1=\"" + text + "\"/>";
}

inline std::string vector(const std::string& key, const Ogre::Vector3& v)
{
    return "<" + key + " x=\"" + std::to_string(v.x) + "\" y=\"" + std::to_string(v.y) + "\" z=\"" +
           std::to_string(v.z) + "\"/>";
}

} // namespace missiontest

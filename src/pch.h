// Heavy third-party headers, compiled once for the library, the tests and the tools.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <Ogre.h>
#include <OgreOverlaySystem.h>
#include <CEGUI/CEGUI.h>
#include <OIS/OIS.h>
#include <btBulletDynamicsCommon.h>
#include <rapidxml/rapidxml.hpp>

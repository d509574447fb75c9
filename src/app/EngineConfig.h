// The framework's decisions that need no window: reading resources.cfg, the render-system options of a
// first start, the window settings taken from those options, the vertical field of view and screenshot
// names.
#pragma once
#include <OgreCommon.h>
#include <OgreConfigOptionMap.h>

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ResourceLocation
{
    std::string group;   // the section's name
    std::string type;    // the setting's key: "FileSystem", "Zip"
    std::string archive; // the setting's value
};

// Every setting of every section, in file order within a section. A missing file is OGRE's
// FileNotFoundException.
std::vector<ResourceLocation> readResourceLocations(const std::string& fileName);

using RenderOption = std::pair<std::string, std::string>;

// The option changes the framework makes at every start: without a restored configuration FSAA 2 and a
// 1024 by 768 video mode where the render system offers them; always "VSync" "Yes" (where the
// render system has the option at all).
std::vector<RenderOption> startupRenderOptions(const Ogre::ConfigOptionMap& options, bool restored);

struct OptionFix
{
    std::string name;
    std::string badValue; // as ogre.cfg had it
    std::string value;    // what is used instead
};

// Every option whose current value the render system does not offer (a video mode of 99999 x 77777, FSAA
// "banana"), with the value to use instead: the one a first start would choose where it is offered, else
// the render system's own default, else its first offered value. `defaults` are the options as the
// render system had them before ogre.cfg was read. Options that offer no list accept any value.
std::vector<OptionFix> invalidOptionFixes(const Ogre::ConfigOptionMap& current, const Ogre::ConfigOptionMap& defaults);

// The first folder of a "FileSystem" resource location (or the archive of any other kind) that does not
// exist, as the location names it ("Media" for "Media/Materials" when Media itself is missing); empty
// when everything is there.
std::string missingResourcePath(const ResourceLocation& location,
                                const std::function<bool(const std::string&)>& exists);

struct WindowSettings
{
    unsigned int width = 1024;
    unsigned int height = 768;
    bool fullScreen = false;
    Ogre::NameValuePairList params;
};

// The window the configured options ask for, placed at the screen's corner.
WindowSettings windowSettingsFromOptions(const Ogre::ConfigOptionMap& options);

// Cameras take half the configured field of view divided by the aspect ratio, a plain division.
float verticalFieldOfView(float fieldOfView, float aspectRatio);

// Hour + minute + second + day of the year (from 0) as decimal text.
std::string screenshotTagFor(const std::tm& localTime);
std::string screenshotFileName(const std::string& tag, int counter);

// Counts `counter` on until the name it gives is free, so no earlier screenshot is ever overwritten.
std::string nextFreeScreenshotName(const std::string& tag, int& counter,
                                   const std::function<bool(const std::string&)>& exists);

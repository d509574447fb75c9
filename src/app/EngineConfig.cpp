/*
 * Turns configuration files and option tables into plain values: resource locations, option
 * changes, window settings and screenshot names. The functions only compute and return, so
 * applying a result is up to the caller. The values preferred at a first start are chosen in one
 * place, startupRenderOptions, and invalidOptionFixes takes them from there as its first choice.
 * Questions about what exists on disk go through a callback.
 */
#include "app/EngineConfig.h"

#include <OgreConfigFile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace {

const char* const kDefaultFsaa = "2";
const char* const kDefaultVideoMode = "1024 x 768 @ 32-bit colour";

std::string withoutSpaces(const std::string& text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](unsigned char c) { return !std::isspace(c); });
    return out;
}

bool offers(const Ogre::ConfigOption& option, const std::string& value)
{
    const auto& values = option.possibleValues;
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The GL render system words its modes "1024 x 768" (sometimes padded) with no colour depth.
std::string defaultVideoMode(const Ogre::ConfigOption& option)
{
    if (offers(option, kDefaultVideoMode))
        return kDefaultVideoMode;
    for (const auto& value : option.possibleValues)
    {
        const std::string compact = withoutSpaces(value);
        // Compared without spaces and by its beginning, so "1024 x 768" and "1024 x 768 @ 32-bit
        // colour" both match, while a mode that names 16-bit is passed over. The value is returned
        // in its own spelling, which is the one the render system offers.
        if (compact.rfind("1024x768", 0) == 0 && compact.find("16-bit") == std::string::npos)
            return value;
    }
    return std::string();
}

const std::string* findValue(const Ogre::ConfigOptionMap& options, const std::string& name)
{
    auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second.currentValue;
}

} // namespace

std::vector<ResourceLocation> readResourceLocations(const std::string& fileName)
{
    Ogre::ConfigFile file;
    // A tab, colon or equals sign separates key from value, and surrounding blanks are trimmed.
    file.load(fileName, "\t:=", true);
    std::vector<ResourceLocation> locations;
    // A section's settings are a multimap, so a key such as "FileSystem" may repeat and each line
    // gives its own location.
    for (const auto& [section, settings] : file.getSettingsBySection())
        for (const auto& [type, archive] : settings)
            locations.push_back({section, type, archive});
    return locations;
}

std::vector<RenderOption> startupRenderOptions(const Ogre::ConfigOptionMap& options, bool restored)
{
    std::vector<RenderOption> changes;
    // A restored configuration keeps its own FSAA and video mode; only VSync below is set in both
    // cases.
    if (!restored)
    {
        for (const auto& [name, option] : options)
        {
            if (name == "FSAA" && offers(option, kDefaultFsaa))
                changes.emplace_back(name, kDefaultFsaa);
            else if (name == "Video Mode")
                if (std::string mode = defaultVideoMode(option); !mode.empty())
                    changes.emplace_back(name, mode);
        }
    }
    if (options.count("VSync"))
        changes.emplace_back("VSync", "Yes");
    return changes;
}

std::vector<OptionFix> invalidOptionFixes(const Ogre::ConfigOptionMap& current, const Ogre::ConfigOptionMap& defaults)
{
    // Passing false asks for the first-start choices, whether or not a configuration was read.
    std::vector<RenderOption> preferred = startupRenderOptions(defaults, false);
    auto preferredValue = [&preferred](const std::string& name) -> const std::string* {
        for (const auto& [option, value] : preferred)
            if (option == name)
                return &value;
        return nullptr;
    };
    std::vector<OptionFix> fixes;
    for (const auto& [name, option] : current)
    {
        // Skipping options without a list also guarantees that front() below has an element to
        // return.
        if (option.possibleValues.empty() || offers(option, option.currentValue))
            continue;
        std::string value;
        const std::string* wanted = preferredValue(name);
        const std::string* fallback = findValue(defaults, name);
        // Each candidate is checked against the current list, which may differ from the one in the
        // defaults. For FSAA "banana" with "0", "2" and "4" offered the result is "2"; with only
        // "0" and "4" offered and a default of "0" it is "0".
        if (wanted && offers(option, *wanted))
            value = *wanted;
        else if (fallback && offers(option, *fallback))
            value = *fallback;
        else
            value = option.possibleValues.front();
        fixes.push_back({name, option.currentValue, value});
    }
    return fixes;
}

std::string missingResourcePath(const ResourceLocation& location,
                                const std::function<bool(const std::string&)>& exists)
{
    if (location.type != "FileSystem")
        return exists(location.archive) ? std::string() : location.archive;
    // Walk down the path so that the first missing folder is named, not only the last.
    std::string path;
    std::istringstream parts(location.archive);
    std::string part;
    // Splitting at slashes loses a leading one, so it is remembered here and put back before the
    // first part.
    bool absolute = !location.archive.empty() && location.archive.front() == '/';
    while (std::getline(parts, part, '/'))
    {
        if (part.empty())
            continue;
        // "/opt/Media" is checked as "/opt", then "/opt/Media"; a relative "Media/Materials" as
        // "Media", then the whole.
        path += (path.empty() && !absolute) ? part : "/" + part;
        if (!exists(path))
            return path;
    }
    return std::string();
}

WindowSettings windowSettingsFromOptions(const Ogre::ConfigOptionMap& options)
{
    WindowSettings settings;
    if (const std::string* mode = findValue(options, "Video Mode"))
    {
        unsigned int width = 0, height = 0;
        // Reads the two leading numbers and ignores the rest: "1280 x 720 @ 32-bit colour" gives
        // 1280 and 720. Text of another form, or a zero, leaves the default size.
        if (std::sscanf(mode->c_str(), " %u x %u", &width, &height) == 2 && width > 0 && height > 0)
        {
            settings.width = width;
            settings.height = height;
        }
    }
    if (const std::string* full = findValue(options, "Full Screen"))
        settings.fullScreen = (*full == "Yes");
    if (const std::string* fsaa = findValue(options, "FSAA"))
        settings.params["FSAA"] = *fsaa;
    // The option says "Yes" where the window parameter says "true". An option that is absent sets
    // no parameter.
    if (const std::string* vsync = findValue(options, "VSync"))
        settings.params["vsync"] = (*vsync == "Yes") ? "true" : "false";
    if (const std::string* gamma = findValue(options, "sRGB Gamma Conversion"))
        settings.params["gamma"] = (*gamma == "Yes") ? "true" : "false";
    settings.params["left"] = "0";
    settings.params["top"] = "0";
    return settings;
}

float verticalFieldOfView(float fieldOfView, float aspectRatio)
{
    // For example, 90 at an aspect ratio of 1.5 gives 30.
    return fieldOfView / 2.0f / aspectRatio;
}

std::string screenshotTagFor(const std::tm& localTime)
{
    // The numbers are added, not joined: 10:20:30 on day 100 gives "160". Different times can
    // share a tag, so the tag alone does not make a name unique.
    return std::to_string(localTime.tm_hour + localTime.tm_min + localTime.tm_sec + localTime.tm_yday);
}

std::string screenshotFileName(const std::string& tag, int counter)
{
    return "screenshot_" + tag + "_" + std::to_string(counter) + ".png";
}

std::string nextFreeScreenshotName(const std::string& tag, int& counter,
                                   const std::function<bool(const std::string&)>& exists)
{
    std::string name;
    // The counter goes up before each try: from 0, with numbers 1 and 2 taken, the name gets 3.
    // The counter keeps that 3, so the next call begins at 4.
    do
        name = screenshotFileName(tag, ++counter);
    while (exists(name));
    return name;
}

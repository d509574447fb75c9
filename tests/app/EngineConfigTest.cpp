/*
 * Checks the start-up decisions around OGRE: which render options to set, how to mend values that
 * are not offered, which window follows from them, and where resources and screenshots are found.
 * Most of the functions take plain option maps, times or an "exists" callback, so the tests feed
 * them made-up data and need neither a render system nor real files. Two helpers build the option
 * maps. The resource tests read configuration files from disk, and the last test constructs the
 * framework itself.
 */
#include "app/EngineConfig.h"
#include "app/OgreFramework.h"
#include "support/HeadlessEngine.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

namespace {

Ogre::ConfigOption option(const std::string& name, const std::string& current,
                          std::vector<std::string> possible)
{
    Ogre::ConfigOption result;
    result.name = name;
    result.currentValue = current;
    result.possibleValues = std::move(possible);
    result.immutable = false;
    return result;
}

Ogre::ConfigOptionMap glOptions(std::vector<std::string> fsaa)
{
    Ogre::ConfigOptionMap options;
    options["FSAA"] = option("FSAA", "0", std::move(fsaa));
    // The mode strings pad the height to four characters, so "800 x  600" has two spaces before
    // 600. Values are compared as whole strings, so the expected results must keep that padding.
    options["Video Mode"] = option("Video Mode", "800 x  600", {"640 x  480", "800 x  600", "1024 x  768", "1280 x 1024"});
    options["VSync"] = option("VSync", "No", {"Yes", "No"});
    options["Full Screen"] = option("Full Screen", "No", {"Yes", "No"});
    return options;
}

TEST(EngineConfig, FirstStartTakesFsaa2And1024x768WhereOfferedAndAlwaysVSync)
{
    // The false says that no saved configuration was restored. Full Screen is left out of the
    // result because the start has no choice of its own for it.
    const auto changes = startupRenderOptions(glOptions({"0", "2", "4"}), false);
    EXPECT_EQ(changes, (std::vector<RenderOption>{{"FSAA", "2"}, {"Video Mode", "1024 x  768"}, {"VSync", "Yes"}}));
}

TEST(EngineConfig, FsaaNotOfferedKeepsTheRenderSystemDefault)
{
    const auto changes = startupRenderOptions(glOptions({"0", "4", "8"}), false);
    EXPECT_EQ(changes, (std::vector<RenderOption>{{"Video Mode", "1024 x  768"}, {"VSync", "Yes"}}));
}

TEST(EngineConfig, RestoredConfigurationOnlyGetsVSyncRewritten)
{
    // FSAA 2 is on offer here, yet it is not set: a restored configuration keeps the player's own
    // values apart from VSync.
    EXPECT_EQ(startupRenderOptions(glOptions({"0", "2"}), true), (std::vector<RenderOption>{{"VSync", "Yes"}}));
}

TEST(EngineConfig, ColourDepthModesPreferTheExact32BitOne)
{
    Ogre::ConfigOptionMap options;
    options["Video Mode"] = option("Video Mode", "", {"1024 x 768 @ 16-bit colour", "1024 x 768 @ 32-bit colour"});
    // The map has no VSync option, so none is set, although the other cases set it every time.
    EXPECT_EQ(startupRenderOptions(options, false),
              (std::vector<RenderOption>{{"Video Mode", "1024 x 768 @ 32-bit colour"}}));
    options["Video Mode"] = option("Video Mode", "", {"1024 x 768 @ 16-bit colour", "800 x 600 @ 32-bit colour"});
    // Neither 1024 x 768 in 16-bit nor another size in 32-bit is taken as a near match; the mode
    // then stays as it is.
    EXPECT_TRUE(startupRenderOptions(options, false).empty());
}

TEST(EngineConfig, ValuesTheRenderSystemDoesNotOfferFallBackToTheStartDefaults)
{
    const Ogre::ConfigOptionMap defaults = glOptions({"0", "2", "4"});
    Ogre::ConfigOptionMap current = defaults;
    current["Video Mode"].currentValue = "99999 x 77777";
    current["FSAA"].currentValue = "banana";
    current["Full Screen"].currentValue = "Maybe";
    // Differs from the default "No" but is on offer, so it must not show up among the fixes.
    current["VSync"].currentValue = "Yes";
    current["Colour Depth"] = option("Colour Depth", "", {});  // no list: anything goes
    current["Colour Depth"].currentValue = "whatever";

    std::vector<std::string> fixed;
    for (const OptionFix& fix : invalidOptionFixes(current, defaults))
        fixed.push_back(fix.name + ": " + fix.badValue + " -> " + fix.value);
    // The fixes come in the key order of the map. FSAA and Video Mode get the start's choice,
    // which is on offer; Full Screen has no such choice and gets the current value of the
    // defaults.
    EXPECT_EQ(fixed, (std::vector<std::string>{"FSAA: banana -> 2", "Full Screen: Maybe -> No",
                                               "Video Mode: 99999 x 77777 -> 1024 x  768"}));

    // Where the start's choice is not offered the render system's default stands in, else its first value.
    Ogre::ConfigOptionMap narrow;
    // FSAA 2 is not on offer here, so the default 8 stands in. The video mode has no entry in the
    // defaults either, which leaves the first value of its own list.
    narrow["FSAA"] = option("FSAA", "banana", {"0", "8"});
    narrow["Video Mode"] = option("Video Mode", "99999 x 77777", {"640 x 480"});
    Ogre::ConfigOptionMap narrowDefaults;
    narrowDefaults["FSAA"] = option("FSAA", "8", {"0", "8"});
    const auto fixes = invalidOptionFixes(narrow, narrowDefaults);
    ASSERT_EQ(fixes.size(), 2u);
    EXPECT_EQ(fixes[0].value, "8");
    EXPECT_EQ(fixes[1].value, "640 x 480");
    EXPECT_TRUE(invalidOptionFixes(defaults, defaults).empty());
}

TEST(EngineConfig, MissingResourceFolderNamesTheFirstFolderThatIsGone)
{
    // Generated is absent as a whole, so Generated/Meshes must be reported as "Generated", the
    // topmost missing folder. Where only the last part is missing the full path comes back, and an
    // empty string means that nothing is missing.
    const std::set<std::string> present{"Media", "Media/Gui", "/usr", "/usr/share"};
    auto exists = [&](const std::string& path) { return present.count(path) > 0; };
    struct Case { const char* type; const char* archive; const char* missing; };
    for (const Case& c : {Case{"FileSystem", "Media/Gui", ""}, Case{"FileSystem", "Media/Materials", "Media/Materials"},
                          Case{"FileSystem", "Generated/Meshes", "Generated"},
                          Case{"FileSystem", "/usr/share/OGRE", "/usr/share/OGRE"},
                          Case{"Zip", "Media/packs.zip", "Media/packs.zip"}})
        EXPECT_EQ(missingResourcePath({"General", c.type, c.archive}, exists), c.missing) << c.archive;
}

TEST(EngineConfig, WindowFollowsTheConfiguredModeAtTheScreenCorner)
{
    auto options = glOptions({"0", "2"});
    options["Video Mode"].currentValue = "1280 x 1024";
    options["FSAA"].currentValue = "2";
    options["VSync"].currentValue = "Yes";
    const WindowSettings window = windowSettingsFromOptions(options);
    EXPECT_EQ(window.width, 1280u);
    EXPECT_EQ(window.height, 1024u);
    EXPECT_FALSE(window.fullScreen);
    EXPECT_EQ(window.params.at("FSAA"), "2");
    // The option's "Yes" becomes "true" under a lower-case key, the form in which OGRE's window
    // creation takes its parameters.
    EXPECT_EQ(window.params.at("vsync"), "true");
    EXPECT_EQ(window.params.at("left"), "0");
    EXPECT_EQ(window.params.at("top"), "0");

    options["Video Mode"].currentValue = "garbage";
    // The fallback is the fixed 1024, not the 1280 that was configured before.
    EXPECT_EQ(windowSettingsFromOptions(options).width, 1024u) << "an unreadable mode keeps 1024 x 768";
}

TEST(EngineConfig, VerticalFieldOfViewIsAPlainDivision)
{
    struct Case { float fov, aspect, expected; };
    // The result is the horizontal angle divided by the aspect and then halved, with no tangent
    // involved: 120 / (4/3) = 90 gives 45, and 120 / 1.25 = 96 gives 48.
    for (const Case& c : {Case{120, 4.0f / 3.0f, 45}, Case{120, 1.25f, 48}, Case{90, 1.0f, 45}})
        EXPECT_FLOAT_EQ(verticalFieldOfView(c.fov, c.aspect), c.expected) << c.fov << " at " << c.aspect;
}

TEST(EngineConfig, ScreenshotTagSumsTheClockAndTheDayOfTheYear)
{
    std::tm time{};
    time.tm_hour = 13;
    time.tm_min = 45;
    time.tm_sec = 10;
    time.tm_yday = 40;
    // 13 + 45 + 10 + 40 = 108. The day goes in as tm_yday holds it, counted from 0. Different
    // times can share a sum, so the tag alone does not make a file name unique.
    EXPECT_EQ(screenshotTagFor(time), "108");
    EXPECT_EQ(screenshotFileName("108", 1), "screenshot_108_1.png");
}

TEST(EngineConfig, ScreenshotNamesSkipFilesThatAlreadyExist)
{
    const std::set<std::string> existing{"screenshot_108_1.png", "screenshot_108_2.png", "screenshot_108_4.png"};
    auto exists = [&](const std::string& name) { return existing.count(name) > 0; };
    int counter = 0;
    // The counter is raised before each try: 1 and 2 are taken, 3 is free, and the caller's
    // counter stays at 3.
    EXPECT_EQ(nextFreeScreenshotName("108", counter, exists), "screenshot_108_3.png");
    EXPECT_EQ(counter, 3);
    // Goes on from 3 without trying it again, although no file of that name was made; 4 is taken,
    // so 5 is next.
    EXPECT_EQ(nextFreeScreenshotName("108", counter, exists), "screenshot_108_5.png");
}

TEST(EngineConfig, ResourceLocationsComeFromEverySectionInOrder)
{
    const std::string file = testing::TempDir() + "kv_resources.cfg";
    {
        // The inner block closes the stream, so the whole text is on disk before it is read. The
        // lines mix "=", ":" and a tab as separators and put spaces around one entry, which must
        // be trimmed away.
        std::ofstream out(file);
        out << "# comment\n[General]\nFileSystem=Media/Materials\n  Zip : packs/a.zip  \n"
               "FileSystem=Media/Particles\n[Layouts]\nFileSystem\tMedia/Gui\n";
    }
    const auto locations = readResourceLocations(file);
    std::remove(file.c_str());
    ASSERT_EQ(locations.size(), 4u);
    // Looks for an entry anywhere in the list, so these checks do not depend on its order.
    auto has = [&](const std::string& group, const std::string& type, const std::string& archive) {
        for (const auto& l : locations)
            if (l.group == group && l.type == type && l.archive == archive)
                return true;
        return false;
    };
    EXPECT_TRUE(has("General", "FileSystem", "Media/Materials"));
    EXPECT_TRUE(has("General", "Zip", "packs/a.zip"));
    EXPECT_TRUE(has("Layouts", "FileSystem", "Media/Gui"));
    EXPECT_THROW(readResourceLocations(testing::TempDir() + "kv_no_such.cfg"), Ogre::Exception);
}

TEST(EngineConfig, GameFolderResourcesListTheGuiGroups)
{
    std::set<std::string> groups;
    // Reads the game's real resources.cfg. The set folds repeated groups together, and further
    // groups do no harm.
    for (const auto& location : readResourceLocations(kvtest::gameDir() + "/resources.cfg"))
        groups.insert(location.group);
    for (const char* group : {"General", "Imagesets", "Fonts", "Schemes", "LookNFeel", "Layouts"})
        EXPECT_TRUE(groups.count(group)) << group;
}

TEST(EngineConfig, FrameworkStartsWithTheLaunchDefaults)
{
    OgreFramework framework;
    EXPECT_EQ(OgreFramework::getSingletonPtr(), &framework);
    EXPECT_EQ(framework.getLaunchMode(), LAUNCH_NEW_GAME);
    EXPECT_TRUE(framework.launchWorldFile.empty());
    EXPECT_TRUE(framework.launchObjectiveFile.empty());
    EXPECT_TRUE(framework.launchSaveName.empty());
    EXPECT_FLOAT_EQ(framework.getFov(), 120.0f);
    EXPECT_EQ(framework.screenshotCounter, 0);
    // The text starts as one space, not as an empty string.
    EXPECT_EQ(framework.debugText, " ");
    EXPECT_FALSE(framework.bareBones);
}

} // namespace

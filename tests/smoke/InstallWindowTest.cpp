// The game as a Linux player gets it: this build folder installed into a scratch prefix with `cmake --install`,
// the prefix made read-only, and the installed game started through its launcher from the player's home. It
// comes to its menu, starts a battle, saves it through the in-game menu and takes a screenshot; the save, the
// screenshot, the logs and the options land in the player's XDG folders, and nothing in the prefix changes.
#include "GameWindowFixture.h"

#include <map>
#include <sys/stat.h>

namespace {

// Every entry under the folder with its size and time of last change: what any write would alter.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        entries[entry.path().string()] = std::to_string(status.st_size) + " " + std::to_string(status.st_mtime) +
                                         "." + std::to_string(status.st_mtim.tv_nsec);
    }
    return entries;
}

// The installed launcher started as a player starts it: from the home folder, with the player's environment.
ChildProcess launchAsPlayer(const fs::path& launcher, const fs::path& home, const fs::path& dataHome,
                            const fs::path& output)
{
    return ChildProcess(launcher, home, output, [=] {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME"); // the home folder's ~/.config then
    });
}

class InstallWindowTest : public GameWindowTest
{
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mScratch = fs::temp_directory_path() / "kv_install";
        removeScratch();
        prefix = mScratch / "prefix";
        home = mScratch / "home";
        dataHome = mScratch / "xdg-data";
        fs::create_directories(prefix);
        fs::create_directories(home);
        // The game's files are looked for where the installed game puts them, not in the fixture's folder.
        mFixtureFolder = game;
        game = dataHome / "kelvarion";
    }
    void TearDown() override
    {
        // Before the display lock goes with the fixture: the next holder may use the same scratch folder.
        if (!HasFailure())
        {
            removeScratch();
            fs::remove_all(mFixtureFolder);
        }
        GameWindowTest::TearDown();
    }
    void removeScratch()
    {
        std::error_code ignored;
        if (fs::exists(mScratch, ignored))
            std::system(("chmod -R u+w '" + mScratch.string() + "'").c_str());
        fs::remove_all(mScratch, ignored);
    }

    fs::path prefix, home, dataHome;

private:
    fs::path mScratch, mFixtureFolder;
};

TEST_F(InstallWindowTest, TheInstalledGameRunsFromAReadOnlyPrefixAndKeepsThePlayersFilesInXdgFolders)
{
    const fs::path installLog = home / "install.txt";
    const std::string install = std::string("'") + KV_CMAKE_COMMAND + "' --install '" + KV_BUILD_DIR +
                                "' --prefix '" + prefix.string() + "' > '" + installLog.string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readFile(installLog);

    // What the desktop and the PATH need, and the content the game reads.
    const fs::path gameFolder = prefix / "lib" / "kelvarion";
    for (const fs::path& installed :
         {prefix / "bin" / "kelvarion", prefix / "bin" / "kelvarion-posetool", gameFolder / "Kelvarion",
          gameFolder / "posetool", gameFolder / "plugins.cfg", gameFolder / "resources.cfg",
          gameFolder / "posetool_resources.cfg", gameFolder / "Data" / "InstantAction" / "01-kelvarSkirmish.xml",
          gameFolder / "Media" / "Gui" / "TaharezLook.imageset", gameFolder / "Media" / "Gui" / "Comfortaa-Regular.ttf",
          gameFolder / "Generated" / "Meshes", gameFolder / "Generated" / "Sounds", gameFolder / "Generated" / "Textures",
          gameFolder / "Save", gameFolder / "Config", prefix / "share" / "applications" / "kelvarion.desktop",
          prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "kelvarion.png",
          prefix / "share" / "icons" / "hicolor" / "48x48" / "apps" / "kelvarion.png"})
        EXPECT_TRUE(fs::exists(installed)) << installed << " was not installed\n" << readFile(installLog);
    EXPECT_FALSE(fs::is_symlink(gameFolder / "Data")) << "the installed content must not point into the checkout";
    EXPECT_FALSE(fs::is_empty(gameFolder / "Generated" / "Meshes"));
    const std::string desktop = readFile(prefix / "share" / "applications" / "kelvarion.desktop");
    EXPECT_NE(desktop.find("\nExec=kelvarion\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=kelvarion\n"), std::string::npos) << desktop;
    EXPECT_GT(distinctColours(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "kelvarion.png"), 50u);

    ASSERT_EQ(std::system(("chmod -R a-w '" + prefix.string() + "'").c_str()), 0);
    const auto before = snapshot(prefix);

    const fs::path output = home / "output.txt";
    ChildProcess process = launchAsPlayer(prefix / "bin" / "kelvarion", home, dataHome, output);
    const std::string window = windowAtMenu();
    ASSERT_FALSE(window.empty()) << "the installed game showed no window or no menu, or logged nowhere in " << game
                                 << "\n" << readFile(output);

    ASSERT_TRUE(startFirstBattle(window, "01-kelvarSkirmish.xml")) << readFile(output);
    std::this_thread::sleep_for(4s * testTimeScale()); // past the fade-in, with the battle under way

    const fs::path shot = screenshotAfter(window, {"Print"}, game);
    ASSERT_FALSE(shot.empty()) << "Print wrote no screenshot into " << game;
    EXPECT_GT(distinctColours(shot), 50u) << shot << " looks blank";
    fs::copy_file(shot, keptScreenshotFolder() / "installed.png", fs::copy_options::overwrite_existing);

    // Escape opens the in-game menu, Save Game its panel; the name typed and Save write the file.
    const std::string name = "kvinstalled";
    const fs::path save = dataHome / "kelvarion" / "Save" / (name + ".sav1");
    ASSERT_TRUE(pressKeys(window, {"Escape"}));
    ASSERT_TRUE(clickAt(window, 0.19, 0.345)); // Save Game
    ASSERT_TRUE(clickAt(window, 0.62, 0.72));  // the name box
    ASSERT_EQ(std::system(("xdotool type --delay 150 " + name).c_str()), 0);
    std::this_thread::sleep_for(500ms * testTimeScale());
    ASSERT_TRUE(clickAt(window, 0.50, 0.8075)); // Save
    ASSERT_TRUE(waitFor([&] { return fs::exists(save); }, 30s)) << readFile(game / "OgreLogfile.log");
    std::this_thread::sleep_for(1s);
    EXPECT_NE(readFile(save).find("<ship"), std::string::npos) << readFile(save);

    ASSERT_TRUE(exitToMenuAndQuit(window, process, output));

    // The player's files: the logs with the save beside them, the options and the engine's settings in
    // ~/.config (XDG_CONFIG_HOME is unset).
    const fs::path config = home / ".config" / "kelvarion";
    for (const fs::path& written : {game / "OgreLogfile.log", game / "CEGUI.log", config / "ogre.cfg"})
        EXPECT_TRUE(fs::exists(written)) << written << " was not written";
    EXPECT_FALSE(fs::is_empty(config)) << "no options in " << config;
    EXPECT_EQ(snapshot(prefix), before) << "the installed game wrote into its read-only prefix";
}

} // namespace

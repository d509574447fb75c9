/*
 * Checks where the player's saves, options and run files go, and how a missing option file is
 * first made. The folder choice is tested with plain arguments, so no environment variable or real
 * home folder is involved. The resulting folders are then fed to the path helpers, once for an
 * installed game and once for a build folder. Tests that need real files work in a scratch folder
 * that cleans up after itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "common/Files.h"
#include "common/SettingsFile.h"

namespace fs = std::filesystem;

namespace
{
// Owns a temporary folder for the length of a test. If it can't be created the path stays empty,
// so a test must assert on that before building paths from it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kvplayer-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~ScratchFolder()
    {
        // A destructor must not throw, so both calls report through the error code. Owner rights
        // come back first because a test may leave the folder at mode 0555, in which an ordinary
        // user could not delete the entries.
        std::error_code error;
        fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(mPath, error);
    }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

// A file that can't be opened also reads as an empty string, so an empty result alone does not
// prove that the file exists.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(PlayerFolders, AWritableGameFolderKeepsThePlayersFiles)
{
    // When the game folder is writable, the XDG and home arguments have no effect.
    const PlayerFolders folders = choosePlayerFolders("/games/kv", true, "/xdg/data", "/xdg/config", "/home/p");
    EXPECT_TRUE(folders.inGameFolder);
    EXPECT_EQ(folders.game, "/games/kv");
    EXPECT_EQ(folders.data, "/games/kv");
    EXPECT_EQ(folders.config, "/games/kv/Config");
}

TEST(PlayerFolders, AReadOnlyGameFolderSendsThemToTheXdgFolders)
{
    struct Case { const char* dataHome; const char* configHome; const char* data; const char* config; };
    // Each variable is judged on its own, as the last row shows: data falls back to the home
    // folder while config follows its variable. A trailing slash, as in the first row, must not
    // end up doubled.
    const Case cases[] = {
        {"/xdg/data", "/xdg/config/", "/xdg/data/kelvarion", "/xdg/config/kelvarion"},
        // Unset, empty and relative variables do not count: the home folder's defaults do.
        {nullptr, nullptr, "/home/p/.local/share/kelvarion", "/home/p/.config/kelvarion"},
        {"", "", "/home/p/.local/share/kelvarion", "/home/p/.config/kelvarion"},
        {"data", "./config", "/home/p/.local/share/kelvarion", "/home/p/.config/kelvarion"},
        {nullptr, "/xdg/config", "/home/p/.local/share/kelvarion", "/xdg/config/kelvarion"},
    };
    for (const Case& c : cases)
    {
        const PlayerFolders folders = choosePlayerFolders("/usr/lib/kelvarion", false, c.dataHome, c.configHome, "/home/p");
        EXPECT_FALSE(folders.inGameFolder);
        EXPECT_EQ(folders.game, "/usr/lib/kelvarion");
        EXPECT_EQ(folders.data, c.data) << (c.dataHome ? c.dataHome : "(unset)");
        EXPECT_EQ(folders.config, c.config) << (c.configHome ? c.configHome : "(unset)");
    }
}

TEST(PlayerFolders, ConfigFilesGoToTheConfigFolderAndTheRestToTheDataFolder)
{
    PlayerFolders installed;
    installed.game = "/usr/lib/kelvarion";
    installed.data = "/d/kelvarion";
    installed.config = "/c/kelvarion";
    installed.inGameFolder = false;
    struct Case { const char* directory; const char* name; const char* path; };
    // Config must match as a whole path component, so Configs goes to the data folder. The config
    // folder takes the place of Config itself, which is why Config/Keys becomes /c/kelvarion/Keys.
    // A backslash counts as a separator, also at the end.
    const Case cases[] = {
        {"Config", "sound.xml", "/c/kelvarion/sound.xml"},
        {"Config\\", "general.xml", "/c/kelvarion/general.xml"},
        {"Config/Keys", "map.xml", "/c/kelvarion/Keys/map.xml"},
        {"Configs", "a.xml", "/d/kelvarion/Configs/a.xml"},
        {"Save", "one.sav1", "/d/kelvarion/Save/one.sav1"},
        {"Save\\CustomBattle", "b.xml", "/d/kelvarion/Save/CustomBattle/b.xml"},
        {"", "OgreLogfile.log", "/d/kelvarion/OgreLogfile.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerFilePath(installed, c.name, c.directory), c.path) << c.directory;
    EXPECT_EQ(runFilePath(installed, "OgreLogfile.log"), "/d/kelvarion/OgreLogfile.log");

    // Data names the player's folders as the game folder lays them out (a custom battle's map, its missions).
    const Case reads[] = {
        {"", "Save/CustomBattle/b.xml", "/d/kelvarion/Save/CustomBattle/b.xml"},
        {"", "Save/CustomBattle/", "/d/kelvarion/Save/CustomBattle/"},
        {"", "Save", "/d/kelvarion/Save"},
        {"", "Config/news.xml", "/c/kelvarion/news.xml"},
        {"", "Data/InstantAction/a.xml", "Data/InstantAction/a.xml"},
        {"", "Saved/a.xml", "Saved/a.xml"},
        {"", "/abs/Save/a.xml", "/abs/Save/a.xml"},
    };
    // Only a relative name whose first component is Save or Config is redirected. Anything else,
    // such as Data, Saved or an absolute path, comes back unchanged, and a trailing slash is kept.
    for (const Case& c : reads)
        EXPECT_EQ(readingPath(installed, c.name), c.path) << c.name;
    EXPECT_EQ(runFilePath(installed, "screenshot_1.png"), "/d/kelvarion/screenshot_1.png");
    EXPECT_EQ(engineConfigPath(installed, "ogre.cfg"), "/c/kelvarion/ogre.cfg");

    // Run from the build folder, every file stays where it always was: saves and options beside the
    // program, the run's own files in the working directory.
    const PlayerFolders build = choosePlayerFolders("/b/game", true, nullptr, nullptr, "/home/p");
    // Here the game folder is the player's folder. Saves and options get its full path, while run
    // files, reading paths and the engine config keep their relative names.
    EXPECT_EQ(playerFilePath(build, "sound.xml", "Config"), "/b/game/Config/sound.xml");
    EXPECT_EQ(playerFilePath(build, "one.sav1", "Save"), "/b/game/Save/one.sav1");
    EXPECT_EQ(runFilePath(build, "OgreLogfile.log"), "OgreLogfile.log");
    EXPECT_EQ(readingPath(build, "Save/CustomBattle/b.xml"), "Save/CustomBattle/b.xml");
    EXPECT_EQ(engineConfigPath(build, "ogre.cfg"), "ogre.cfg");
}

TEST(PlayerFolders, AFolderWithoutWritePermissionIsReadOnlyEvenForRoot)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    EXPECT_TRUE(isWritableFolder(scratch.path()));
    EXPECT_FALSE(isWritableFolder(scratch.path() + "/missing"));
    std::ofstream(scratch.path() + "/file") << "x";
    EXPECT_FALSE(isWritableFolder(scratch.path() + "/file"));

    // What `chmod -R a-w` leaves of an installed game folder.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0555), 0);
    // Root may write to a folder of mode 0555, so a plain access check would say yes there. For
    // this to hold under root as well, the permission bits themselves must count. The chmod comes
    // last because an ordinary user could not create the file above after it.
    EXPECT_FALSE(isWritableFolder(scratch.path()));
}

TEST(PlayerFolders, TheProcessRunsFromAWritableBuildFolder)
{
    // The tests run from the build folder, as the game does there: nothing moves to the home folder.
    const PlayerFolders& folders = playerFolders();
    // This depends on where the test program runs: from a folder without write permission the
    // choice would be the XDG folders and the checks below would fail.
    EXPECT_TRUE(folders.inGameFolder);
    // These overloads take no folders and use the process-wide choice.
    EXPECT_EQ(outputFilePath("x.sav1", "Save"), joinPath(folders.game, "Save/x.sav1"));
    EXPECT_EQ(runFilePath("OgreLogfile.log"), "OgreLogfile.log");
}

TEST(PlayerFolders, AMissingOptionFileStartsAsTheShippedDefault)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string shipped = scratch.path() + "/shipped.xml";
    std::ofstream(shipped) << "<volume attr1=\"40\"/>";
    const std::string player = scratch.path() + "/player";

    // The player folder does not exist yet, so the call has to create it as well as the file.
    createSettingsFileWhenMissing(player, "sound.xml", shipped);
    EXPECT_EQ(readAll(player + "/sound.xml"), "<volume attr1=\"40\"/>");

    // The player's own copy is never replaced by the default.
    std::ofstream(player + "/sound.xml") << "<volume attr1=\"90\"/>";
    createSettingsFileWhenMissing(player, "sound.xml", shipped);
    EXPECT_EQ(readAll(player + "/sound.xml"), "<volume attr1=\"90\"/>");

    // Without a shipped default the file starts empty.
    createSettingsFileWhenMissing(player, "general.xml", scratch.path() + "/none.xml");
    // Existence is checked separately, because the read below would give an empty string for a
    // missing file too.
    EXPECT_TRUE(fs::exists(player + "/general.xml"));
    EXPECT_EQ(readAll(player + "/general.xml"), "");
}

#include "app/EntryPoint.h"
#include "common/Log.h"

#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EntryPoint, AnyExceptionIsAFailureWithAMessageWhateverItsText)
{
    // A log of the test's own, so that the failures are not written into the game folder's log file.
    std::unique_ptr<Ogre::LogManager> ownLog;
    if (!Ogre::LogManager::getSingletonPtr())
    {
        ownLog = std::make_unique<Ogre::LogManager>();
        ownLog->createLog("EntryPointTest.log", true, false, true);
    }
    struct Case
    {
        const char* what;
        std::function<bool()> body;
        bool failed;
    };
    const Case cases[] = {
        {"a clean run", [] { return true; }, false},
        {"an empty message", []() -> bool { throw std::runtime_error(""); }, true},
        {"a message", []() -> bool { throw std::logic_error("Data/Ships/x.xml: bad"); }, true},
        {"no std::exception", []() -> bool { throw 7; }, true},
        {"an engine that did not start", [] { return false; }, true},
    };
    for (const Case& c : cases)
    {
        const RunOutcome outcome = runGuarded(c.body);
        EXPECT_EQ(outcome.failed, c.failed) << c.what;
        EXPECT_EQ(outcome.message.empty(), !c.failed) << c.what << ": " << outcome.message;
        // KV_NO_ERROR_WINDOW is set for tests: the message goes to stderr only.
        EXPECT_EQ(finishRun(outcome), c.failed ? 1 : 0) << c.what;
    }
    EXPECT_EQ(runGuarded([]() -> bool { throw std::logic_error("Data/Ships/x.xml: bad"); }).message,
              "Data/Ships/x.xml: bad");
}

// Before OGRE's log exists (a malformed data file stops the data loading that comes first) the fatal text
// still reaches OgreLogfile.log, after what was said before it. Run in a child of its own, in a folder of
// its own, so that no log of this test program is in the way.
TEST(EntryPoint, AFailureBeforeTheLogExistsIsWrittenToTheLogFile)
{
    const fs::path folder = fs::temp_directory_path() / ("kv_entry_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const pid_t child = fork();
    if (child == 0)
    {
        if (chdir(folder.c_str()) != 0)
            _exit(2);
        // A log an earlier test of this program made goes; the child ends without cleaning up anyway.
        delete Ogre::LogManager::getSingletonPtr();
        logMessage("Loading Data/Ships");
        const RunOutcome outcome = runGuarded([]() -> bool { throw std::runtime_error("Data/Ships/x.xml: line 3"); });
        _exit(outcome.failed && !Ogre::LogManager::getSingletonPtr() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = readFile(folder / GameLogFileName);
    const size_t early = log.find("Loading Data/Ships");
    const size_t fatal = log.find("An exception has occurred! Data/Ships/x.xml: line 3");
    EXPECT_NE(early, std::string::npos) << log;
    EXPECT_NE(fatal, std::string::npos) << log;
    EXPECT_LT(early, fatal) << log;
    fs::remove_all(folder);
}

} // namespace

/*
 * Checks that a data warning carries both the file path and the offending value, whichever sink
 * receives it. With a default OGRE log present the text is read back through a listener, otherwise
 * from captured stderr.
 */
#include "common/Log.h"

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

namespace {
// Catches what reaches OGRE's log, for when another test of this program has already started OGRE.
struct LogCatcher : Ogre::LogListener
{
    std::string text;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override
    {
        text += message;
    }
};
} // namespace

TEST(Log, DataWarningNamesFileAndValueWithOrWithoutOgre)
{
    LogCatcher catcher;
    Ogre::Log* log = Ogre::LogManager::getSingletonPtr()
                         ? Ogre::LogManager::getSingleton().getDefaultLog() : nullptr;
    if (log)
        log->addListener(&catcher);
    testing::internal::CaptureStderr();
    logDataWarning("Data/Ships/x.xml", "unknown ship class \"frigat\"");
    const std::string err = testing::internal::GetCapturedStderr();
    // The log holds only a pointer to the catcher on this stack, so it must be detached before the
    // test returns.
    if (log)
        log->removeListener(&catcher);
    const std::string& said = log ? catcher.text : err;
    EXPECT_NE(said.find("Data/Ships/x.xml"), std::string::npos);
    EXPECT_NE(said.find("frigat"), std::string::npos);
}

#include "common/Log.h"
#include <gtest/gtest.h>

TEST(Log, WritesWithoutAnOgreLog)
{
    testing::internal::CaptureStderr();
    logDataWarning("Data/Ships/x.xml", "unknown ship class \"frigat\"");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Data/Ships/x.xml"), std::string::npos);
}

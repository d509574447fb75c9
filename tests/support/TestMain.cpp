#include <gtest/gtest.h>

#include <cstdlib>

// Every test program starts with a silent sound device and without modal error windows, however it is run
// (ctest, by hand, under a debugger). A caller's own setting wins.
int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("KV_NO_ERROR_WINDOW", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

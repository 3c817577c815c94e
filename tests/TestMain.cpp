// The test runner: one JUCE GUI environment for the whole process, on this (the message) thread,
// user folders that point into a temporary folder so no test can touch the real ones, and the
// process's own X server when its tests put windows on a screen (TestScreens).

#include "harness/ScopedProductAddresses.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/gtest/TestScreens.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                "cuewright-tests-");
    TemporaryUserFolders::redirectProcessTo (root);
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1); // no test may ask the build's real feed addresses

    // The tests see a build with addresses (examples, never contacted); those of a build without
    // any put none in force themselves.
    ProductInfo::setAddressesForTesting (ScopedProductAddresses::examples());

    // No test may reach the desktop session's bus (a file manager would open) or start one of its
    // own: a helper that is not faked finds no bus.
    setenv ("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root.getChildFile ("no-session-bus").getFullPathName()).toRawUTF8(), 1);

    // The interface follows the system language unless a test chooses one: make that English.
    unsetenv ("LC_ALL");
    unsetenv ("LC_MESSAGES");
    setenv ("LANG", "en_US.UTF-8", 1);

    const auto result = TestScreens::runAllTests();
    root.deleteRecursively();
    return result;
}

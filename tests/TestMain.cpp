// The test runner: one JUCE GUI environment for the whole process, on this (the message) thread,
// user folders that point into a temporary folder so no test can touch the real ones, and the
// process's own X server when its tests put windows on a screen (TestScreens).

#include "harness/TemporaryUserFolders.h"
#include "harness/gtest/TestScreens.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                "cuewright-tests-");
    TemporaryUserFolders::redirectProcessTo (root);
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1); // no test may ask the build's real feed addresses

    // No test may reach the desktop session's bus (a file manager would open) or start one of its
    // own: a helper that is not faked finds no bus.
    setenv ("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root.getChildFile ("no-session-bus").getFullPathName()).toRawUTF8(), 1);

    // The interface follows the system language unless a test chooses one: make that English.
    unsetenv ("LC_ALL");
    unsetenv ("LC_MESSAGES");
    setenv ("LANG", "en_US.UTF-8", 1);

    int result = 1;
    {
        TestScreens::ForThisProcess screens;

        if (screens.isReady())
        {
            {
                juce::ScopedJuceInitialiser_GUI juce;
                screens.juceStarted();
                result = RUN_ALL_TESTS();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }

            if (! screens.finish())
                result = 1;
        }
    }

    root.deleteRecursively();
    return result;
}

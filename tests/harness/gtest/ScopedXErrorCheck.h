#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

/** Tells at a point of the test's own choosing whether X errors arrived since the check began,
    other than those JUCE raises itself or a ScopedXErrorTrap expected. Every test fails on such
    errors at its end anyway (TestScreens); this says where, for a test that provokes errors on
    purpose (hostile messages sent to a window) and must see none come back:

        ScopedXErrorCheck xErrors;
        sendHostileXdndPosition (target);
        MessagePump::runFor (50);
        EXPECT_TRUE (xErrors.noneArrived ({ clientDisplay }));

    Message thread. */
class ScopedXErrorCheck
{
public:
    ScopedXErrorCheck();

    /** Waits until the server has answered every request so far of JUCE's connection and of
        `displays` (the Display* of the test's own connections), then fails, naming each error,
        when an unexpected one arrived since construction or the last call. */
    ::testing::AssertionResult noneArrived (std::initializer_list<void*> displays = {});

private:
    size_t mark;
};

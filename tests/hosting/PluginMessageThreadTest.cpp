// JUCE's own message thread for Linux plug-ins (the one an LV2 instance keeps while its window is
// closed, and a VST3 instance until the host drives its events) must sleep while no message
// comes, wake for every message and timer, and end at once when a host stops it. The probe runs
// JUCE's thread as a plug-in does, in a process of its own, and reports what happened.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
std::map<juce::String, double> runProbe()
{
    juce::ChildProcess probe;
    std::map<juce::String, double> figures;

    if (! probe.start (juce::StringArray { CUEWRIGHT_MESSAGE_THREAD_PROBE }, juce::ChildProcess::wantStdOut))
        return figures;

    const auto output = probe.readAllProcessOutput();
    probe.waitForProcessToFinish (60000);

    juce::StringArray lines;
    lines.addLines (output);

    for (const auto& line : lines)
        if (line.containsChar (' '))
            figures[line.upToFirstOccurrenceOf (" ", false, false)] = line.fromFirstOccurrenceOf (" ", false, false).getDoubleValue();

    return figures;
}
} // namespace

TEST (PluginMessageThread, SleepsWhileNothingComesWakesForMessagesAndTimersAndStopsAtOnce)
{
    auto figures = runProbe();
    ASSERT_EQ (figures.count ("destroy-ms"), 1u) << "the probe did not finish";

    // It used to look for messages every millisecond: some 450 wake-ups in half a second. A wait
    // bounded to a second may end once.
    EXPECT_LE (figures["idle-wakeups"], 3.0) << "the idle message thread keeps waking";

    // Messages and timers are still served promptly.
    EXPECT_GE (figures["message-ms"], 0.0) << "a posted message never ran";
    EXPECT_LT (figures["message-ms"], 500.0);
    EXPECT_GE (figures["timer-callbacks"], 10.0) << "a 20 ms timer ran too rarely in half a second";
    EXPECT_GE (figures["restart-message-ms"], 0.0) << "after a stop and a start, a posted message never ran";

    // Stopping wakes the sleeping thread rather than waiting for its wait to time out (a second).
    EXPECT_LT (figures["stop-ms"], 500.0) << "a host opening an LV2 window waits for the message thread";
    EXPECT_LT (figures["destroy-ms"], 500.0) << "a host unloading the module waits for the message thread";
}

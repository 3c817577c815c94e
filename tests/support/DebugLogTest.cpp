/*
 * Checks DebugLog: it keeps only the newest maximumLines lines, drops empty messages, joins lines
 * with one line feed and adds none at the end, and writes each line as a bracketed time, an
 * optional bracketed category, then the message.
 */
#include "support/DebugLog.h"

#include <gtest/gtest.h>

TEST (DebugLog, KeepsOnlyTheNewest800Lines)
{
    DebugLog log;

    // 801 messages against a limit of 800 push out message 1, so the first kept line is message 2
    // and index 799 is the last.
    for (int i = 1; i <= 801; ++i)
        log.append ("message " + juce::String (i), "test");

    const auto lines = juce::StringArray::fromLines (log.getText());
    ASSERT_EQ (lines.size(), DebugLog::maximumLines);
    EXPECT_TRUE (lines[0].endsWith ("[test] message 2"));
    EXPECT_TRUE (lines[799].endsWith ("[test] message 801"));
}

TEST (DebugLog, IgnoresAnEmptyMessage)
{
    DebugLog log;
    log.append ({}, "app");
    EXPECT_TRUE (log.getText().isEmpty());
}

TEST (DebugLog, JoinsLinesWithASingleLineFeedAndNoneAtTheEnd)
{
    DebugLog log;
    log.append ("one", "app");
    log.append ("two");

    const auto text = log.getText();
    // One line feed between the two lines, so its first and last positions are the same.
    EXPECT_EQ (text.indexOf ("\n"), text.lastIndexOf ("\n"));
    EXPECT_FALSE (text.endsWithChar ('\n'));
    EXPECT_TRUE (text.endsWith ("] two"));
}

TEST (DebugLog, FormatsTimeCategoryAndMessage)
{
    // juce::Time counts months from zero, so month 2 prints as 03; true selects local time.
    const juce::Time time (2026, 2, 5, 14, 7, 9, 0, true); // 5 March 2026, local time

    EXPECT_EQ (DebugLog::formatLine (time, "hello", "update"), "[2026-03-05 14:07:09] [update] hello");
    EXPECT_EQ (DebugLog::formatLine (time, "Session cleared", {}), "[2026-03-05 14:07:09] Session cleared");
}

TEST (DebugLog, CopyingAnEmptyTextToTheClipboardFails)
{
    EXPECT_FALSE (DebugLog::copyToClipboard ({}));
}

#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The text of a "mailto:" link's parts as juce::URL::addEscapeChars (text, false) gives it: every
    UTF-8 byte other than a letter, a digit or one of ,$_-.*!'() becomes %XX. Linear in the text's
    length (the framework's version moves the rest of the text on every escaped byte). */
juce::String escapeForMailLink (const juce::String& text);

/** How many characters escapeForMailLink (text) has, without building it. */
juce::int64 escapedMailLinkLength (const juce::String& text);

/** The mail link of a feedback report, cut until it fits: the report is cut to two thirds of its
    characters at a time (each cut ends with the truncation note, and works on the previous cut,
    note included), never once it has 400 characters or fewer, at most seven times, until the whole
    link has at most maximumLength characters (counted after escaping).

    Each cut is measured without being escaped, and only the link that fits is built: a report of
    megabytes costs a few passes over its bytes.

    One instance per submission; any one thread at a time.
*/
class FeedbackMailLinkCutter
{
public:
    /** `linkStart` is the link up to and including "&body=" (already escaped); `bodyHead` the mail
        body that comes before the report (unescaped); `truncationNote` what ends a cut report. */
    FeedbackMailLinkCutter (const juce::String& linkStart,
                            const juce::String& bodyHead,
                            const juce::String& reportText,
                            const juce::String& truncationNote,
                            int maximumLength);

    /** The first link that fits: the uncut report when it does, else the report cut as often as
        needed. Every later call cuts once more and goes on from there (a refused link is tried
        shorter). None once no cut is left that fits. */
    std::optional<juce::String> nextLink();

    /** The cuts the report in the last link had (0: the whole report). */
    int getNumCuts() const noexcept { return numCuts; }

    static constexpr int minimumReportLength = 400;
    static constexpr int maximumCuts = 7;

private:
    juce::String linkStart, bodyHead;
    juce::String reportText; ///< the report as cut so far
    juce::String note;
    juce::int64 fixedLength = 0; ///< the link's characters besides the report's
    int maximumLength = 0;
    int numCuts = 0;
    bool started = false;

    /** Cuts the report once more; false when it may not be cut again. */
    bool cutOnce();
};

#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The text of a "mailto:" link's parts as juce::URL::addEscapeChars (text, false) gives it: every
    UTF-8 byte other than a letter, a digit or one of ,$_-.*!'() becomes %XX. Linear in the text's
    length (the framework's version moves the rest of the text on every escaped byte). */
juce::String escapeForMailLink (const juce::String& text);

/** How many characters escapeForMailLink (text) has, without building it. */
juce::int64 escapedMailLinkLength (const juce::String& text);

/** The longest start of `text` (whole characters) whose escaped form has at most `maximumLength`
    characters. */
juce::String longestStartThatEscapesWithin (const juce::String& text, juce::int64 maximumLength);

/** The mail links of a feedback report, longest first: the report is cut to two thirds of its
    characters at a time (each cut ends with the truncation note, and works on the previous cut,
    note included), never once it has 400 characters or fewer, at most seven times, until the whole
    link has at most maximumLength characters (counted after escaping).

    When no cut fits (a long description, or a report so long that seven cuts are not enough), one
    last link carries what fits: the mail body cut at the longest start that fits beside the note.

    Each try cuts, escapes and measures the whole link; the cuts shrink by a third, so all tries
    together cost a few passes over the report. One instance per submission; any one thread at a
    time.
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
        needed, else (no cut fits) the body cut to what fits. Every later call cuts once more and
        goes on from there (a refused link is tried shorter); the body cut to what fits is only
        offered when no cut fitted. None once nothing is left to try. */
    std::optional<juce::String> nextLink();

    /** The cuts the report in the last link had (0: the whole report). */
    int getNumCuts() const noexcept { return cuts; }

    /** The last link carries the whole report, uncut. */
    bool carriesWholeReport() const noexcept { return cuts == 0 && ! cutToWhatFits; }

    static constexpr int minimumReportLength = 400;
    static constexpr int maximumCuts = 7;

private:
    /** Cuts the report once more; false when the rule allows no further cut. */
    bool cutOnce();

    juce::String linkStart, bodyHead, reportText, truncationNote, body;
    int maximumLength = 0;
    int cuts = 0;
    bool started = false, anyFitted = false, cutToWhatFits = false;
};

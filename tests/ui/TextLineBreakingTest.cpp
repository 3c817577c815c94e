// Line breaking of the interface's texts: Chinese between characters (closing punctuation never at
// a line's start, opening punctuation never at its end), English and other Latin text only at
// spaces; and where the interface shows it: a dialog's message and a label's lines.

#include "support/InterfaceLabels.h"
#include "support/JuceCompat.h"
#include "support/UiLanguage.h"
#include "ui/ConfirmContent.h"
#include "ui/CuewrightLookAndFeel.h"
#include "ui/TextLineBreaking.h"
#include "ui/ThemePalette.h"
#include "ui/UiFonts.h"

#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

namespace
{
// Characters that may not start a line; the first test checks each line's first character against
// this set with containsChar.
const juce::String closingPunctuation = juce::CharPointer_UTF8 ("\xef\xbc\x8c\xe3\x80\x82\xe3\x80\x81\xef\xbc\x9b\xef\xbc\x9a\xef\xbc\x9f\xef\xbc\x81\xef\xbc\x89\xe3\x80\x8d\xe2\x80\x9d");
// Characters that may not end a line; the first test checks each line's last character against
// this set.
const juce::String openingPunctuation = juce::CharPointer_UTF8 ("\xef\xbc\x88\xe3\x80\x8c\xe2\x80\x9c");

// Reads the bytes as UTF-8 so the non-ASCII literals below become proper juce::String text instead
// of going through the plain const char* constructor.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Every test here measures and breaks with this regular-weight interface font, so a measured width
// and a broken line compare like for like.
juce::Font uiFont (float height)
{
    return juce::Font (makeUiFont (height, UiFontStyle::regular));
}

// Measures through the same compat call for every check, so a line's width here is comparable with
// the width it was broken to.
float widthOf (const juce::Font& font, const juce::String& text)
{
    return cw::compat::stringWidth (font, text);
}

// One input to the fit test: a label for failure messages, the text, and the available width in
// ems so it follows the measured width of a CJK character.
struct Case
{
    const char* name;
    juce::String text;
    float widthInEms;
};

// Each test runs with a TemporaryUserFolders alive for its whole length.
struct LineBreaking : ::testing::Test
{
    TemporaryUserFolders folders;
};

TEST_F (LineBreaking, LinesFitKeepEveryCharacterAndPunctuationStaysWithItsText)
{
    const auto font = uiFont (13.0f);
    // One CJK character's width is taken as the em; the guard stops every em-scaled width below
    // from collapsing if it measures near zero.
    const auto em = widthOf (font, utf8 ("\xe4\xb8\xad"));
    ASSERT_GT (em, 5.0f);

    const std::vector<Case> cases{
        { "Chinese question", utf8 ("\xe5\xbd\x93\xe5\x89\x8d\xe5\xb7\xb2\xe6\x9c\x89\xe6\x97\xb6\xe9\x97\xb4\xe8\xbd\xb4\xe6\x95\xb0\xe6\x8d\xae\xe3\x80\x82\xe5\xaf\xbc\xe5\x85\xa5 MIDI \xe5\xb0\x86\xe6\x9b\xbf\xe6\x8d\xa2\xe7\x8e\xb0\xe6\x9c\x89\xe6\x95\xb0\xe6\x8d\xae\xe5\xb9\xb6\xe9\x87\x8d\xe6\x96\xb0\xe7\x94\x9f\xe6\x88\x90\xe6\x8a\xa5\xe5\x8f\xb7\xe3\x80\x82\xe7\xa1\xae\xe5\xae\x9a\xe7\xbb\xa7\xe7\xbb\xad\xef\xbc\x9f"), 12.5f },
        { "Chinese with brackets", utf8 ("\xe5\xbb\xba\xe8\xae\xae\xe4\xbc\x98\xe5\x85\x88\xe5\x9c\xa8\xe5\xb7\xa5\xe7\xa8\x8b\xe3\x80\x8c\xe5\xaf\xbc\xe5\x87\xba\xe8\xae\xbe\xe7\xbd\xae\xe3\x80\x8d\xe4\xb8\xad\xe5\xae\x8c\xe6\x95\xb4\xe5\xaf\xbc\xe5\x87\xba\xe5\xb7\xa5\xe7\xa8\x8b MIDI\xe3\x80\x82"), 7.5f },
        { "English", "Timeline data already exists. Importing MIDI will replace it and regenerate cues. Continue?", 14.0f },
        { "mixed without spaces", utf8 ("\xe6\x96\x87\xe4\xbb\xb6Cuewrigth_cue_12.wav\xe5\xb7\xb2\xe5\x86\x99\xe5\x85\xa5\xef\xbc\x8c\xe8\xaf\xb7\xe6\x8b\x96\xe5\x88\xb0\xe5\xae\xbf\xe4\xb8\xbb\xe8\xbd\xa8\xe9\x81\x93\xe3\x80\x82"), 9.0f },
        { "explicit line breaks", utf8 ("\xe7\xac\xac\xe4\xb8\x80\xe8\xa1\x8c\n\n\xe7\xac\xac\xe4\xb8\x89\xe8\xa1\x8c\xef\xbc\x8c\xe8\xbf\x99\xe4\xb8\x80\xe8\xa1\x8c\xe6\xaf\x94\xe8\xbe\x83\xe9\x95\xbf\xe3\x80\x82"), 5.5f },
    };

    for (const auto& c : cases)
    {
        // With an em near 13 px at this size, the English case's 14 ems give about 182 px.
        const auto width = c.widthInEms * em;
        const auto lines = TextLineBreaking::breakIntoLines (c.text, font, width);
        ASSERT_FALSE (lines.isEmpty()) << c.name;

        for (const auto& line : lines)
        {
            // The 0.01 px tolerance absorbs float rounding between the breaker's measure and this
            // one.
            EXPECT_LE (widthOf (font, line), width + 0.01f) << c.name << ": \"" << line << "\"";

            // Empty lines come from explicit blank lines, such as the double newline in the last
            // case, and have no first or last character to check.
            if (line.isNotEmpty())
            {
                EXPECT_FALSE (closingPunctuation.containsChar (line[0])) << c.name << ": line starts with closing punctuation: \"" << line << "\"";
                EXPECT_FALSE (openingPunctuation.containsChar (line.getLastCharacter())) << c.name << ": line ends with opening punctuation: \"" << line << "\"";
            }
        }

        // Spaces and newlines are stripped from both sides because the breaker may drop them at
        // break points; the rest must match exactly, so no character is lost, duplicated or
        // reordered.
        EXPECT_EQ (lines.joinIntoString ("").removeCharacters (" \n"), c.text.removeCharacters (" \n")) << c.name;
    }
}

TEST_F (LineBreaking, ChineseLinesAreFilledNotCutAfterTheLastSpace)
{
    const auto font = uiFont (12.5f);
    const auto question = utf8 ("\xe5\xbd\x93\xe5\x89\x8d\xe5\xb7\xb2\xe6\x9c\x89\xe6\x97\xb6\xe9\x97\xb4\xe8\xbd\xb4\xe6\x95\xb0\xe6\x8d\xae\xe3\x80\x82\xe5\xaf\xbc\xe5\x85\xa5 MIDI \xe5\xb0\x86\xe6\x9b\xbf\xe6\x8d\xa2\xe7\x8e\xb0\xe6\x9c\x89\xe6\x95\xb0\xe6\x8d\xae\xe5\xb9\xb6\xe9\x87\x8d\xe6\x96\xb0\xe7\x94\x9f\xe6\x88\x90\xe6\x8a\xa5\xe5\x8f\xb7\xe3\x80\x82\xe7\xa1\xae\xe5\xae\x9a\xe7\xbb\xa7\xe7\xbb\xad\xef\xbc\x9f");
    const auto em = widthOf (font, utf8 ("\xe4\xb8\xad"));

    // The message width of a dialog in the smallest window.
    const auto width = 262.0f;
    // At 12.5 px a CJK character is about 12.5 px wide, so 262 px holds roughly 21 of them per
    // line.
    const auto lines = TextLineBreaking::breakIntoLines (question, font, width);
    ASSERT_GE (lines.size(), 2);

    // A first line ending at the Latin word shows breaking fell back to spaces only, leaving the
    // rest of that line empty.
    EXPECT_FALSE (lines[0].endsWith ("MIDI")) << lines[0];

    // Every line but the last must reach within two ems of the width; only the last may be short.
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_GT (widthOf (font, lines[i]), width - 2.0f * em) << "line " << i << " \"" << lines[i] << "\" is not filled";
}

TEST_F (LineBreaking, ClosingPunctuationMovesWithTheCharacterBeforeIt)
{
    const auto font = uiFont (13.0f);
    const auto em = widthOf (font, utf8 ("\xe4\xb8\xad"));
    // Five characters fit a line; the sixth is a comma, which may not start the next line.
    const auto lines = TextLineBreaking::breakIntoLines (utf8 ("\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b\xe4\xba\x94\xef\xbc\x8c\xe5\x85\xad\xe4\xb8\x83\xe5\x85\xab"),
                                                         font,
                                                         5.5f * em);
    // The mark would land at the start of the second line, so the character before it moves down
    // too: the first line keeps four characters and the second starts with the fifth and the mark.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], utf8 ("\xe4\xb8\x80\xe4\xba\x8c\xe4\xb8\x89\xe5\x9b\x9b"));
    EXPECT_EQ (lines[1], utf8 ("\xe4\xba\x94\xef\xbc\x8c\xe5\x85\xad\xe4\xb8\x83\xe5\x85\xab"));
}

TEST_F (LineBreaking, EnglishBreaksOnlyAtSpacesAsBefore)
{
    const auto font = uiFont (13.0f);
    const juce::String text ("Timeline data already exists. Importing MIDI will replace it and regenerate cues. Continue?");
    // At 13 px, 150 px is about eleven and a half ems, so the sentence needs at least three lines.
    const auto lines = TextLineBreaking::breakIntoLines (text, font, 150.0f);
    ASSERT_GE (lines.size(), 3);

    juce::StringArray words;
    // Each token on each line must be one of the text's own words; a word cut across lines would
    // leave fragments not in this list.
    words.addTokens (text, " ", {});

    for (const auto& line : lines)
    {
        juce::StringArray lineWords;
        lineWords.addTokens (line, " ", {});

        for (const auto& word : lineWords)
            EXPECT_TRUE (words.contains (word)) << "\"" << word << "\" is not a whole word";
    }

    // One CJK character is enough for containsCjk to be true, even after Latin text.
    EXPECT_FALSE (TextLineBreaking::containsCjk (text));
    EXPECT_TRUE (TextLineBreaking::containsCjk (utf8 ("MIDI \xe5\xaf\xbc\xe5\x85\xa5")));
}

/** The rightmost column of the area that holds ink (a pixel clearly lighter or darker than the
    background); -1 when there is none. */
int rightmostInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    int right = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // A brightness gap above 0.2 counts as ink, so faint anti-aliased fringes close to the
            // background are ignored.
            if (std::abs (c.getBrightness() - background.getBrightness()) > 0.2f)
                right = juce::jmax (right, x);
        }

    return right;
}

TEST_F (LineBreaking, TheChineseReplaceQuestionFillsItsFirstLineInTheSmallestWindowsDialog)
{
    // The language is global, so it is reset at the end; EXPECT rather than ASSERT below lets that
    // reset run even when the check fails.
    setUiLanguage (UiLanguage::chinese);
    const auto palette = makeThemePalette (0);
    const auto s = 0.75f;
    ConfirmContent content (palette, s, textMidiImport(), textReplaceTimelineQuestion(), "OK", "Cancel", {});
    content.setSize (294 - 2, 240);

    const auto image = content.createComponentSnapshot (content.getLocalBounds());
    // The first child is taken as the message editor; its bounds place the first text line inside
    // the snapshot.
    const auto& editor = *content.getChildComponent (0);
    const auto lineHeight = juce::roundToInt (uiFont (12.5f).getHeight());
    // Four extra pixels cover glyph parts reaching past the rounded line height.
    const juce::Rectangle<int> firstLine (editor.getX(), editor.getY(), editor.getWidth(), lineHeight + 4);

    // Before, the first line ended after "MIDI" with a third of the line empty.
    EXPECT_GT (rightmostInk (image, firstLine, palette.surface), editor.getRight() - 40);
    // Restores the language so later tests get English labels.
    setUiLanguage (UiLanguage::english);
}

TEST_F (LineBreaking, ALongChineseHintTakesTheLabelsTwoLinesInsteadOfAnEllipsis)
{
    CuewrightLookAndFeel lookAndFeel;
    juce::Label label;
    label.setLookAndFeel (&lookAndFeel);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label.setFont (uiFont (11.0f));
    // With no border the text starts at x 0, so ink columns in the snapshot map straight onto the
    // label's width.
    label.setBorderSize ({});
    label.setJustificationType (juce::Justification::centredLeft);
    label.setText (utf8 ("\xe5\x8f\x8c\xe5\x87\xbb\xe8\xaf\xad\xe9\x9f\xb3\xe5\x8c\x85\xe5\x8d\xb3\xe5\x8f\xaf\xe5\x88\x87\xe6\x8d\xa2\xef\xbc\x8c\xe5\x88\x87\xe6\x8d\xa2\xe5\x90\x8e\xe8\xbf\x94\xe5\x9b\x9e\xe5\xb7\xa5\xe4\xbd\x9c\xe9\xa1\xb5\xe5\x8d\xb3\xe7\x94\x9f\xe6\x95\x88\xef\xbc\x8c\xe6\x9c\xaa\xe5\xae\x89\xe8\xa3\x85\xe7\x9a\x84\xe8\xaf\xad\xe9\x9f\xb3\xe5\x8c\x85\xe4\xb8\x8d\xe8\x83\xbd\xe9\x80\x89\xe6\x8b\xa9\xe3\x80\x82"),
                   juce::dontSendNotification);
    // A horizontal scale of 1 forbids squeezing the text to fit, so it has to wrap to fit.
    label.setMinimumHorizontalScale (1.0f);
    // Twice the font height plus 2 px leaves room for exactly two lines.
    label.setSize (300, juce::roundToInt (label.getFont().getHeight() * 2.0f) + 2);

    const auto image = label.createComponentSnapshot (label.getLocalBounds());
    // The top quarter plus 2 px samples the first line and the bottom quarter the second; ink past
    // 270 of 300 means the first line is filled, ink past 20 below means a second line exists.
    const auto quarter = label.getHeight() / 4;

    // Two lines, the first one filled (JUCE, finding no space to break at, kept the text on one
    // line in the middle and cut it with an ellipsis).
    EXPECT_GT (rightmostInk (image, { 0, 0, label.getWidth(), quarter + 2 }, juce::Colours::black), 270);
    EXPECT_GT (rightmostInk (image, { 0, label.getHeight() - quarter, label.getWidth(), quarter }, juce::Colours::black), 20);
    // Detaches the look-and-feel so the label no longer refers to it when both go out of scope.
    label.setLookAndFeel (nullptr);
}
} // namespace

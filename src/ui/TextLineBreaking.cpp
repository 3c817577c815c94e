#include "ui/TextLineBreaking.h"

#include "support/JuceCompat.h"

namespace TextLineBreaking
{
namespace
{
/** May not start a line. */
bool isClosing (juce::juce_wchar c) noexcept
{
    static const juce::String closing = juce::CharPointer_UTF8 ("\xef\xbc\x8c\xe3\x80\x82\xe3\x80\x81\xef\xbc\x9b\xef\xbc\x9a\xef\xbc\x9f\xef\xbc\x81"
                                                               "\xef\xbc\x89\xe3\x80\x8b\xe3\x80\x8d\xe3\x80\x8f\xe3\x80\x91\xe3\x80\x95\xe3\x80\x89"
                                                               "\xe2\x80\x9d\xe2\x80\x99\xe2\x80\xa6\xe2\x80\x94\xc2\xb7\xef\xbc\x8e\xef\xbd\x9e\xe3\x80\x9c"
                                                               ",.;:?!)]}%");
    return closing.containsChar (c);
}

/** May not end a line. */
bool isOpening (juce::juce_wchar c) noexcept
{
    static const juce::String opening = juce::CharPointer_UTF8 ("\xef\xbc\x88\xe3\x80\x8a\xe3\x80\x8c\xe3\x80\x8e\xe3\x80\x90\xe3\x80\x94\xe3\x80\x88"
                                                               "\xe2\x80\x9c\xe2\x80\x98([{");
    return opening.containsChar (c);
}

bool isSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == 0x3000;
}

/** One piece that is never broken inside (unless it alone is wider than a line), and whether a
    space stood before it. */
struct Unit
{
    juce::String text;
    bool spaceBefore = false;
};

/** Splits a paragraph into units: a Latin word, or one Chinese character; closing punctuation is
    kept with what precedes it, opening punctuation with what follows. */
std::vector<Unit> unitsOf (const juce::String& paragraph)
{
    std::vector<Unit> units;
    bool spacePending = false;
    bool joinNext = false; ///< the last unit ends with opening punctuation

    for (auto p = paragraph.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isSpace (c))
        {
            spacePending = true;
            joinNext = false;
            continue;
        }

        const auto startsUnit = [&]
        {
            if (units.empty() || spacePending)
                return true;

            if (joinNext || isClosing (c))
                return false;

            const auto previous = units.back().text.getLastCharacter();
            return isCjk (c) || isCjk (previous);
        }();

        if (startsUnit)
            units.push_back ({ juce::String::charToString (c), spacePending && ! units.empty() });
        else
            units.back().text += juce::String::charToString (c);

        spacePending = false;
        joinNext = isOpening (c);
    }

    return units;
}

float widthOf (const juce::Font& font, const juce::String& text)
{
    return cw::compat::stringWidth (font, text);
}

/** Breaks a unit wider than the line between its characters (closing punctuation kept with the
    character before it). */
juce::StringArray splitWideUnit (const juce::String& unit, const juce::Font& font, float width)
{
    juce::StringArray pieces;
    juce::String line;

    for (auto p = unit.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto candidate = line + juce::String::charToString (c);

        if (line.isNotEmpty() && ! isClosing (c) && widthOf (font, candidate) > width)
        {
            pieces.add (line);
            line = juce::String::charToString (c);
        }
        else
        {
            line = candidate;
        }
    }

    if (line.isNotEmpty())
        pieces.add (line);

    return pieces;
}

void breakParagraph (const juce::String& paragraph, const juce::Font& font, float width, juce::StringArray& lines)
{
    juce::String line;

    for (const auto& unit : unitsOf (paragraph))
    {
        const auto joined = line.isEmpty() ? unit.text : line + (unit.spaceBefore ? " " : "") + unit.text;

        if (line.isEmpty() || widthOf (font, joined) <= width)
        {
            line = joined;
        }
        else
        {
            lines.add (line);
            line = unit.text;
        }

        if (widthOf (font, line) > width)
        {
            auto pieces = splitWideUnit (line, font, width);
            line = pieces[pieces.size() - 1];
            pieces.remove (pieces.size() - 1);
            lines.addArray (pieces);
        }
    }

    lines.add (line);
}

} // namespace

bool isCjk (juce::juce_wchar c) noexcept
{
    return (c >= 0x2e80 && c <= 0x9fff)     // radicals, CJK punctuation, kana, ideographs
           || (c >= 0xf900 && c <= 0xfaff)  // compatibility ideographs
           || (c >= 0xfe30 && c <= 0xfe4f)  // compatibility forms
           || (c >= 0xff00 && c <= 0xffef)  // full-width forms
           || (c >= 0x20000 && c <= 0x3ffff); // supplementary ideographs
}

bool containsCjk (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isCjk (p.getAndAdvance()))
            return true;

    return false;
}

juce::StringArray breakIntoLines (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;
    const auto paragraphs = juce::StringArray::fromLines (text);

    for (const auto& paragraph : paragraphs)
        breakParagraph (paragraph, font, juce::jmax (1.0f, width), lines);

    return lines;
}

juce::String withLineBreaks (const juce::String& text, const juce::Font& font, float width)
{
    return breakIntoLines (text, font, width).joinIntoString ("\n");
}

void drawFittedText (juce::Graphics& g,
                     const juce::String& text,
                     juce::Rectangle<int> area,
                     juce::Justification justification,
                     int maximumLines,
                     float minimumHorizontalScale)
{
    if (! containsCjk (text))
    {
        g.drawFittedText (text, area, justification, maximumLines, minimumHorizontalScale);
        return;
    }

    if (area.isEmpty())
        return;

    const auto font = g.getCurrentFont();
    const auto width = (float) area.getWidth();
    auto lines = breakIntoLines (text, font, width);
    const auto allowed = juce::jmax (1, maximumLines);

    if (lines.size() > allowed && allowed == 1)
    {
        // One line: squeezed, then cut, as JUCE fits it.
        g.drawFittedText (text, area, justification, 1, minimumHorizontalScale);
        return;
    }

    juce::String rest;

    if (lines.size() > allowed)
    {
        // The last line shown takes the rest of the text, fitted as JUCE fits one line.
        for (int i = allowed - 1; i < lines.size(); ++i)
            rest += lines[i];

        lines.removeRange (allowed - 1, lines.size());
        lines.add (rest);
    }

    // Laid out line by line as drawFittedText places a block: the block's height from the line
    // height, placed in the area by the vertical justification.
    const auto lineHeight = font.getHeight();
    const auto blockHeight = lineHeight * (float) lines.size();
    auto top = (float) area.getY();

    if (justification.testFlags (juce::Justification::verticallyCentred))
        top += ((float) area.getHeight() - blockHeight) * 0.5f;
    else if (justification.testFlags (juce::Justification::bottom))
        top += (float) area.getHeight() - blockHeight;

    const auto horizontal = juce::Justification (justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);

    for (int i = 0; i < lines.size(); ++i)
    {
        const juce::Rectangle<float> row ((float) area.getX(), top + lineHeight * (float) i, width, lineHeight);

        if (rest.isNotEmpty() && i == lines.size() - 1)
            g.drawFittedText (rest, row.toNearestInt(), horizontal, 1, minimumHorizontalScale);
        else
            g.drawText (lines[i], row, horizontal, false);
    }
}
} // namespace TextLineBreaking

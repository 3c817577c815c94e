// A text box wraps a word longer than its line (a pasted path, or Chinese, which has no blanks
// between its characters) line by line. The box's font here is a typeface of fixed advances that
// counts the characters it is asked to place: the work must grow with the word's length, not with
// its square, and the lines must break where they always did (each takes as many characters as fit).

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
/** Every character is half an em wide; nothing is drawn. Counts the characters laid out. */
class CountingTypeface : public juce::Typeface
{
public:
    CountingTypeface() : juce::Typeface ("Counting", "Regular") {}

    float getAscent() const override { return 0.8f; }
    float getDescent() const override { return 0.2f; }
    float getHeightToPointsFactor() const override { return 1.0f; }

    float getStringWidth (const juce::String& text) override
    {
        const auto length = text.length();
        charactersPlaced += length;
        return 0.5f * (float) length;
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        auto x = 0.0f;

        for (auto c : text)
        {
            glyphs.add ((int) c);
            xOffsets.add (x);
            x += 0.5f;
            ++charactersPlaced;
        }

        xOffsets.add (x);
    }

    bool getOutlineForGlyph (int, juce::Path&) override { return false; }
    juce::EdgeTable* getEdgeTableForGlyph (int, const juce::AffineTransform&, float) override { return nullptr; }

    juce::int64 charactersPlaced = 0;
};

struct LongWordBox
{
    juce::ReferenceCountedObjectPtr<CountingTypeface> typeface { new CountingTypeface() };
    juce::TextEditor box;

    LongWordBox()
    {
        box.setMultiLine (true, true);
        box.setFont (juce::Font (juce::Typeface::Ptr (typeface.get())).withHeight (10.0f)); // 5 pixels a character
        box.setSize (300, 200);
    }

    /** The number of characters on each line, read from where the caret goes for each index. */
    std::vector<int> charactersPerLine()
    {
        std::vector<int> lines;
        auto lastY = -1;

        for (int i = 0; i < box.getTotalNumChars(); ++i)
        {
            const auto y = box.getCaretRectangleForCharIndex (i).getY();

            if (y != lastY)
                lines.push_back (0);

            ++lines.back();
            lastY = y;
        }

        return lines;
    }
};
} // namespace

TEST (LongWordLayout, TheWorkGrowsWithTheWordNotWithItsSquare)
{
    for (const auto length : { 2000, 8000 })
    {
        LongWordBox box;
        box.box.insertTextAtCaret (juce::String::repeatedString ("w", length));

        box.typeface->charactersPlaced = 0;
        box.box.insertTextAtCaret ("w"); // one keystroke at the word's end

        // A keystroke lays the text out a few times over; every line must cost about its own
        // length (it cost the rest of the word: some 100 times the word at 8000 characters).
        EXPECT_LT (box.typeface->charactersPlaced, 40 * (length + 1)) << length << " characters";
    }
}

TEST (LongWordLayout, EachLineStillTakesAsManyCharactersAsFit)
{
    LongWordBox box;
    box.box.insertTextAtCaret (juce::String::repeatedString ("w", 1000));

    const auto lines = box.charactersPerLine();
    ASSERT_GE (lines.size(), 2u);

    // The text area is the box less its borders and indents; every full line holds the same
    // number of 5-pixel characters, which is the most that fit.
    const auto full = lines.front();
    EXPECT_GT (full * 5, box.box.getWidth() - 20);
    EXPECT_LE (full * 5, box.box.getWidth());

    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ (lines[i], full) << "line " << i;

    EXPECT_EQ (lines.back(), 1000 - full * (int) (lines.size() - 1));
}

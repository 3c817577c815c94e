// Each piece of JUCE's private behaviour that the program relies on (listed, with what relies on it,
// in src/support/JucePrivateReliance.md), checked as JUCE behaves: a test here fails when JUCE
// changes under the program. The window layer's needs the test run's display.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST (JucePrivateReliance, FreeTypeFacesNumberTheirGlyphsByCharacterCode)
{
    juce::Font font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getTypefacePtr()->getGlyphPositions ("Ab9", glyphs, offsets);

    ASSERT_EQ (glyphs.size(), 3);
    EXPECT_EQ (glyphs[0], (int) 'A');
    EXPECT_EQ (glyphs[1], (int) 'b');
    EXPECT_EQ (glyphs[2], (int) '9');
}

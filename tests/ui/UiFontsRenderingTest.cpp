// Text drawn with the interface fonts, probed pixel by pixel: every character must be a real
// glyph, Chinese ones included, never the missing-glyph box that a Latin face draws for them.

#include "ui/UiFonts.h"

#include "ui/FontFaceFacts.h"
#include "ui/GlyphFallbackTypeface.h"
#include "UiFontsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    const auto sample = juce::String::fromUTF8 ("中 EN 已安装 · ✓");
    constexpr float height = 32.0f;
    constexpr juce::juce_wchar missingEverywhere = 0x10fffd; // a private-use character no face maps

    /** Which pixels of a glyph carry ink, with the glyph drawn alone, its left edge and baseline
        moved to a fixed point, so glyphs from different layouts can be compared. */
    struct Ink
    {
        std::vector<bool> pixels;
        int count = 0;
    };

    Ink inkOf (const juce::PositionedGlyph& glyph)
    {
        constexpr int size = 96;
        juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());

        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            g.addTransform (juce::AffineTransform::translation (16.0f - glyph.getLeft(), 72.0f - glyph.getBaselineY()));
            glyph.draw (g);
        }

        Ink ink;
        ink.pixels.resize ((size_t) (size * size));

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 127)
                {
                    ink.pixels[(size_t) (y * size + x)] = true;
                    ++ink.count;
                }

        return ink;
    }

    /** The share of inked pixels two glyphs have in common (1 for the same glyph). */
    double overlap (const Ink& a, const Ink& b)
    {
        int both = 0, either = 0;

        for (size_t i = 0; i < a.pixels.size(); ++i)
        {
            both += a.pixels[i] && b.pixels[i] ? 1 : 0;
            either += a.pixels[i] || b.pixels[i] ? 1 : 0;
        }

        return either == 0 ? 1.0 : (double) both / (double) either;
    }

    juce::GlyphArrangement layOut (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 3.25f, 40.0f);
        return glyphs;
    }

    Ink inkOfCharacter (const juce::Font& font, juce::juce_wchar character)
    {
        auto glyphs = layOut (font, juce::String::charToString (character));
        return inkOf (glyphs.getGlyph (0));
    }

    /** The fonts an interface font is compared against, made without the fallback layer: the
        embedded face alone, and the Chinese face alone at the height that gives it the embedded
        face's em. */
    struct References
    {
        juce::Font embedded, chinese;
    };

    float emPerHeightOf (const juce::File& fontFile)
    {
        juce::MemoryBlock bytes;
        fontFile.loadFileAsData (bytes);
        const auto facts = FontFaceFacts::read (bytes.getData(), bytes.getSize(), false);
        return facts.has_value() ? facts->emPerHeight() : 0.0f;
    }

    References referencesFor (UiFontStyle style, float fontHeight)
    {
        static const auto embeddedEm = emPerHeightOf (UiFontsTestSupport::embeddedFontFile ("Lato-Regular.ttf"));
        static const auto chineseEm = emPerHeightOf (UiFontsTestSupport::systemChineseFont());

        return { juce::Font (getEmbeddedTypeface (style)).withHeight (fontHeight),
                 juce::Font (loadSystemCjkTypeface()).withHeight (fontHeight * embeddedEm / chineseEm) };
    }

    void expectRealGlyphs (UiFontStyle style)
    {
        const juce::Font font (makeUiFont (height, style));
        const auto references = referencesFor (style, height);

        const auto box = inkOfCharacter (references.embedded, missingEverywhere);
        ASSERT_GT (box.count, 20) << "the embedded face's missing-glyph box should have ink";

        // Each character of the sample and the face it must come from.
        const auto latin = references.embedded;
        const auto chinese = references.chinese;
        const std::pair<juce::juce_wchar, const juce::Font*> expected[] = {
            { 0x4e2d, &chinese }, { ' ', nullptr }, { 'E', &latin }, { 'N', &latin }, { ' ', nullptr },
            { 0x5df2, &chinese }, { 0x5b89, &chinese }, { 0x88c5, &chinese }, { ' ', nullptr },
            { 0x00b7, &latin }, { ' ', nullptr }, { 0x2713, &chinese },
        };

        auto glyphs = layOut (font, sample);
        ASSERT_EQ (glyphs.getNumGlyphs(), (int) std::size (expected));

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            const auto [character, source] = expected[i];
            ASSERT_EQ (glyphs.getGlyph (i).getCharacter(), character);

            if (source == nullptr)
                continue;

            SCOPED_TRACE (juce::String::charToString (character).toStdString());

            const auto ink = inkOf (glyphs.getGlyph (i));
            EXPECT_GT (ink.count, 10);
            EXPECT_GT (overlap (ink, inkOfCharacter (*source, character)), 0.95);

            if (source == &chinese)
            {
                EXPECT_LT (overlap (ink, box), 0.5) << "drawn as the missing-glyph box";
            }
        }
    }

    bool chineseFaceIsInstalled()
    {
        return loadSystemCjkTypeface() != nullptr;
    }
} // namespace

//==============================================================================
TEST (UiFontsRendering, MixedTextHasRealChineseGlyphsInTheRegularWeight)
{
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";
    expectRealGlyphs (UiFontStyle::regular);
}

TEST (UiFontsRendering, MixedTextHasRealChineseGlyphsInTheMediumWeight)
{
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";
    expectRealGlyphs (UiFontStyle::medium);
}

TEST (UiFontsRendering, MixedTextHasRealChineseGlyphsInTheSemiboldWeight)
{
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";
    expectRealGlyphs (UiFontStyle::semibold);
}

TEST (UiFontsRendering, TheEmbeddedFaceAloneDrawsTheMissingGlyphBoxForChinese)
{
    // What the fallback layer is for, and proof that the probe above tells a box from a glyph.
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";
    const auto references = referencesFor (UiFontStyle::regular, height);
    const auto box = inkOfCharacter (references.embedded, missingEverywhere);

    for (const auto character : { 0x4e2d, 0x5df2, 0x5b89, 0x88c5, 0x2713 })
    {
        const auto drawnByEmbeddedFace = inkOfCharacter (references.embedded, (juce::juce_wchar) character);
        EXPECT_GT (overlap (drawnByEmbeddedFace, box), 0.95) << std::hex << character;
        EXPECT_LT (overlap (drawnByEmbeddedFace, inkOfCharacter (references.chinese, (juce::juce_wchar) character)), 0.5) << std::hex << character;
    }
}

TEST (UiFontsRendering, AChineseCharacterIsOneEmOfTheEmbeddedFaceWide)
{
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";

    // Lato's em equals its ascent plus descent, so at any height one em is that many pixels wide;
    // an ideograph is one em wide in every Chinese face.
    for (const auto size : { 11.0f, 14.0f, 32.0f })
    {
        const juce::Font font (makeUiFont (size, UiFontStyle::medium));
        EXPECT_NEAR (font.getStringWidthFloat (juce::String::fromUTF8 ("中")), size, size * 0.01f);
        EXPECT_NEAR (font.getStringWidthFloat (juce::String::fromUTF8 ("已安装")), 3.0f * size, size * 0.03f);
    }
}

TEST (UiFontsRendering, LatinTextKeepsTheEmbeddedFacesMetricsAndKerning)
{
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";
    const juce::Font font (makeUiFont (20.0f, UiFontStyle::semibold));
    const auto references = referencesFor (UiFontStyle::semibold, 20.0f);

    for (const auto* text : { "AVAST Tempo", "Sample rate: 44100 Hz", "Loading waveform\xe2\x80\xa6" })
    {
        const auto s = juce::String::fromUTF8 (text);
        EXPECT_FLOAT_EQ (font.getStringWidthFloat (s), references.embedded.getStringWidthFloat (s)) << text;
    }

    EXPECT_FLOAT_EQ (font.getAscent(), references.embedded.getAscent());
    EXPECT_FLOAT_EQ (font.getDescent(), references.embedded.getDescent());
}

TEST (UiFontsRendering, MixedTextLaysOutOneGlyphPerCharacterWithRunsPlacedEndToEnd)
{
    ASSERT_TRUE (chineseFaceIsInstalled()) << "needs fonts-wqy-microhei";
    const juce::Font font (makeUiFont (20.0f));
    const auto references = referencesFor (UiFontStyle::regular, 20.0f);

    const auto text = juce::String::fromUTF8 ("AV中文AV");
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);

    ASSERT_EQ (glyphs.size(), 6);
    ASSERT_EQ (offsets.size(), 7);

    const auto latinRun = references.embedded.getStringWidthFloat ("AV"); // kerned within the run
    const auto chineseRun = references.chinese.getStringWidthFloat (juce::String::fromUTF8 ("中文"));

    EXPECT_NEAR (offsets[2], latinRun, 0.01f);
    EXPECT_NEAR (offsets[4], latinRun + chineseRun, 0.01f);
    EXPECT_NEAR (offsets[6], 2.0f * latinRun + chineseRun, 0.01f);
    EXPECT_NEAR (font.getStringWidthFloat (text), offsets[6], 0.01f);

    EXPECT_EQ (glyphs[0] & GlyphFallbackTypeface::fallbackGlyphFlag, 0);
    EXPECT_NE (glyphs[2] & GlyphFallbackTypeface::fallbackGlyphFlag, 0);
    EXPECT_EQ (glyphs[5] & GlyphFallbackTypeface::fallbackGlyphFlag, 0);
}

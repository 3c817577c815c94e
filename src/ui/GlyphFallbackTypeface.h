#pragma once

#include "ui/FontFaceFacts.h"

#include <juce_graphics/juce_graphics.h>

/** A typeface that draws each character from a primary face when that face holds it and from a
    fallback face otherwise, so that one font sets mixed Latin and Chinese text with real glyphs.

    JUCE 7's FreeType typefaces have no per-glyph fallback: a Latin face draws its missing-glyph box
    for every Chinese character. This typeface splits a text into runs by which face holds each
    character, lays every run out with its own face (keeping the primary face's kerning within a
    run) and scales the fallback face's glyphs so that both faces share one em; line metrics
    (ascent, descent, points) are the primary face's, and so are the family and style names, so a
    font on this typeface reads like one on the primary face.

    Glyph numbers of the fallback face carry fallbackGlyphFlag, which keeps them apart from the
    primary face's numbers (JUCE 7's FreeType faces number glyphs by character code) in layouts
    and in the renderer's glyph cache.

    Thread rule: as every JUCE typeface, it may be used from any thread that draws; it holds no
    state of its own beyond what it was made with.
*/
class GlyphFallbackTypeface : public juce::Typeface
{
public:
    static constexpr int fallbackGlyphFlag = 1 << 30;

    /** primaryCharacters are the characters the primary face holds; fallbackScale enlarges the
        fallback face's glyphs and advances (the primary's em per height divided by the
        fallback's). */
    GlyphFallbackTypeface (juce::Typeface::Ptr primary,
                           FontFaceFacts::CharacterSet primaryCharacters,
                           juce::Typeface::Ptr fallback,
                           float fallbackScale);

    juce::Typeface::Ptr getPrimary() const { return primary; }
    juce::Typeface::Ptr getFallback() const { return fallback; }
    float getFallbackScale() const noexcept { return fallbackScale; }

    /** True when the character is drawn from the primary face. */
    bool isFromPrimary (juce::juce_wchar character) const noexcept { return primaryCharacters.contains (character); }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    bool isAllFromPrimary (const juce::String& text) const noexcept;

    /** Calls visit (run, fromFallback) for each stretch of characters that one face draws. */
    template <typename Visitor>
    void forEachRun (const juce::String& text, Visitor&& visit) const;

    const juce::Typeface::Ptr primary, fallback;
    const FontFaceFacts::CharacterSet primaryCharacters;
    const float fallbackScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlyphFallbackTypeface)
};

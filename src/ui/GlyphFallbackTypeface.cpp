/*
 * Implements the two-face typeface by sending each stretch of text to the face that holds its
 * characters. forEachRun splits a string by membership in primaryCharacters. Width and layout
 * measure each run with its own face and scale fallback results by fallbackScale. Fallback glyph
 * numbers carry fallbackGlyphFlag, so outline and edge-table requests can be routed back to the
 * face they came from. Strings drawn wholly by the primary skip the split.
 */
#include "ui/GlyphFallbackTypeface.h"

// A non-positive scale is replaced by 1, so fallback glyphs are never collapsed or flipped.
GlyphFallbackTypeface::GlyphFallbackTypeface (juce::Typeface::Ptr primaryFace,
                                              FontFaceFacts::CharacterSet primaryFaceCharacters,
                                              juce::Typeface::Ptr fallbackFace,
                                              float scaleOfFallback)
    : juce::Typeface (primaryFace->getName(), primaryFace->getStyle())
    , primary (std::move (primaryFace))
    , fallback (std::move (fallbackFace))
    , primaryCharacters (std::move (primaryFaceCharacters))
    , fallbackScale (scaleOfFallback > 0.0f ? scaleOfFallback : 1.0f)
{
    jassert (primary != nullptr && fallback != nullptr);
}

float GlyphFallbackTypeface::getAscent() const { return primary->getAscent(); }
float GlyphFallbackTypeface::getDescent() const { return primary->getDescent(); }
float GlyphFallbackTypeface::getHeightToPointsFactor() const { return primary->getHeightToPointsFactor(); }
bool GlyphFallbackTypeface::isHinted() const { return primary->isHinted(); }

bool GlyphFallbackTypeface::isAllFromPrimary (const juce::String& text) const noexcept
{
    // Any character missing from the set sends the text down the run-splitting path. An empty set
    // makes every character missing.
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (! primaryCharacters.contains (t.getAndAdvance()))
            return false;

    return true;
}

template <typename Visitor>
void GlyphFallbackTypeface::forEachRun (const juce::String& text, Visitor&& visit) const
{
    auto runStart = text.getCharPointer();

    while (! runStart.isEmpty())
    {
        const auto fromFallback = ! primaryCharacters.contains (*runStart);
        auto runEnd = runStart;

        // A run ends at the first character held by the other face. E.g. "ab中c" yields "ab"
        // (primary), "中" (fallback) and "c" (primary).
        while (! runEnd.isEmpty() && primaryCharacters.contains (*runEnd) != fromFallback)
            ++runEnd;

        visit (juce::String (runStart, runEnd), fromFallback);
        runStart = runEnd;
    }
}

float GlyphFallbackTypeface::getStringWidth (const juce::String& text)
{
    if (isAllFromPrimary (text))
        return primary->getStringWidth (text);

    float width = 0.0f;

    forEachRun (text, [&] (const juce::String& run, bool fromFallback)
    {
        // Fallback widths are measured in the fallback's em and scaled to the primary's.
        width += fromFallback ? fallback->getStringWidth (run) * fallbackScale
                              : primary->getStringWidth (run);
    });

    return width;
}

void GlyphFallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    if (isAllFromPrimary (text))
    {
        primary->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    // The offsets hold a leading 0 and then, for each glyph, the x where it ends. Each run appends
    // its own ends shifted by x.
    xOffsets.add (0.0f);
    float x = 0.0f;
    juce::Array<int> runGlyphs;
    juce::Array<float> runOffsets;

    forEachRun (text, [&] (const juce::String& run, bool fromFallback)
    {
        runGlyphs.clearQuick();
        runOffsets.clearQuick();

        auto& face = fromFallback ? *fallback : *primary;
        face.getGlyphPositions (run, runGlyphs, runOffsets);

        const auto scale = fromFallback ? fallbackScale : 1.0f;
        const auto flag = fromFallback ? fallbackGlyphFlag : 0;

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (runGlyphs.getUnchecked (i) | flag);
            // Entry i + 1 of a run's offsets is where its glyph i ends. E.g. a primary run ending
            // at 11, followed by a fallback glyph 10 wide at scale 1.2, puts that glyph's end at
            // 11 + 12 = 23.
            xOffsets.add (x + runOffsets[i + 1] * scale);
        }

        if (! runGlyphs.isEmpty())
            x = xOffsets.getLast();
    });
}

bool GlyphFallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // Glyph numbers without the flag came from the primary and pass through unchanged.
    if ((glyphNumber & fallbackGlyphFlag) == 0)
        return primary->getOutlineForGlyph (glyphNumber, path);

    if (! fallback->getOutlineForGlyph (glyphNumber & ~fallbackGlyphFlag, path))
        return false;

    // The outline is enlarged to the primary's em, just as its advances were in getGlyphPositions.
    path.applyTransform (juce::AffineTransform::scale (fallbackScale));
    return true;
}

juce::EdgeTable* GlyphFallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if ((glyphNumber & fallbackGlyphFlag) == 0)
        return primary->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

    // The scale is applied before the caller's transform, and the height passed on grows by the
    // same factor.
    return fallback->getEdgeTableForGlyph (glyphNumber & ~fallbackGlyphFlag,
                                           juce::AffineTransform::scale (fallbackScale).followedBy (transform),
                                           fontHeight * fallbackScale);
}

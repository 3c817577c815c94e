#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

/** What the interface needs to know about the first face of a font file, read with FreeType
    straight from its bytes: whether the face is usable at all, its em against the height JUCE
    normalises its glyphs to, and (when asked for) which characters it maps.

    JUCE 7 dereferences a null face when it is handed bytes that are no font, so font bytes are
    checked here before they ever reach juce::Typeface::createSystemTypefaceFor.
*/
struct FontFaceFacts
{
    /** The characters a face maps to a glyph of its own (not to its missing-glyph box). */
    class CharacterSet
    {
    public:
        void add (juce::juce_wchar character);

        bool contains (juce::juce_wchar character) const noexcept
        {
            const auto c = static_cast<std::uint32_t> (character);
            return (c >> 6) < bits.size() && (bits[c >> 6] & (std::uint64_t { 1 } << (c & 63))) != 0;
        }

        bool isEmpty() const noexcept { return bits.empty(); }

    private:
        std::vector<std::uint64_t> bits;
    };

    juce::String familyName, styleName;
    int unitsPerEm = 0;
    int ascender = 0;   ///< font units above the baseline (positive)
    int descender = 0;  ///< font units below the baseline (negative)
    CharacterSet characters;

    /** One em as a share of ascender - descender: JUCE 7's FreeType faces scale every glyph so
        that this span is 1, so two faces drawn at one font height have ems in this ratio. */
    float emPerHeight() const noexcept;

    /** The facts of face 0 of the font in these bytes, or nothing when FreeType cannot open it as
        a scalable face with a family name, a character map and sane metrics. The bytes are only
        read during the call. */
    static std::optional<FontFaceFacts> read (const void* data, size_t size, bool withCharacters);
};

/*
 * Opens font bytes with FreeType, rejects a face 0 that JUCE's FreeType typeface could not use,
 * and copies its names, em size, vertical extent and, on request, its Unicode coverage into a
 * FontFaceFacts. ScopedFreeTypeFace frees the library and face on every return path, and
 * CharacterSet is a bitmap with one bit per code point.
 */
#include "ui/FontFaceFacts.h"

#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
    /** A FreeType library and one face for the length of a read. */
    class ScopedFreeTypeFace
    {
    public:
        ScopedFreeTypeFace (const void* data, size_t size)
        {
            if (FT_Init_FreeType (&library) != 0)
            {
                library = nullptr;
                return;
            }

            // FreeType reads the caller's bytes in place, so they must outlive this object.
            if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) != 0)
                face = nullptr;
        }

        ~ScopedFreeTypeFace()
        {
            if (face != nullptr)
                FT_Done_Face (face);

            if (library != nullptr)
                FT_Done_FreeType (library);
        }

        FT_Face get() const noexcept { return face; }

    private:
        FT_Library library = nullptr;
        FT_Face face = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedFreeTypeFace)
    };
} // namespace

void FontFaceFacts::CharacterSet::add (juce::juce_wchar character)
{
    const auto c = static_cast<std::uint32_t> (character);

    // Values above the last Unicode code point are dropped, which caps the bitmap at 17408 words.
    if (c > 0x10ffff)
        return;

    // Word c / 64 holds bit c % 64. So 'A' (65) sets bit 1 of word 1, and the vector grows with
    // zeros as needed.
    if ((c >> 6) >= bits.size())
        bits.resize ((c >> 6) + 1, 0);

    bits[c >> 6] |= std::uint64_t { 1 } << (c & 63);
}

float FontFaceFacts::emPerHeight() const noexcept
{
    const auto height = ascender - descender;
    // E.g. 2048 units per em over a height of 1900 - (-500) = 2400 gives about 0.853. A
    // non-positive height gives 1.
    return height > 0 ? static_cast<float> (unitsPerEm) / static_cast<float> (height) : 1.0f;
}

std::optional<FontFaceFacts> FontFaceFacts::read (const void* data, size_t size, bool withCharacters)
{
    // FreeType takes the size as an FT_Long, so larger buffers are refused rather than truncated.
    if (data == nullptr || size == 0 || size > static_cast<size_t> (std::numeric_limits<FT_Long>::max()))
        return std::nullopt;

    const ScopedFreeTypeFace scopedFace (data, size);
    const auto face = scopedFace.get();

    // What JUCE's FreeType typeface relies on without checking: a face, a character map to
    // select, outlines, a family name, and ascender - descender to divide by.
    if (face == nullptr
        || (face->face_flags & FT_FACE_FLAG_SCALABLE) == 0
        || face->num_charmaps <= 0
        || face->charmaps == nullptr
        || face->family_name == nullptr
        || *face->family_name == 0
        || face->units_per_EM == 0
        || face->ascender - face->descender <= 0)
        return std::nullopt;

    FontFaceFacts facts;
    facts.familyName = juce::String::fromUTF8 (face->family_name);
    facts.styleName = face->style_name != nullptr ? juce::String::fromUTF8 (face->style_name) : juce::String();
    facts.unitsPerEm = face->units_per_EM;
    facts.ascender = face->ascender;
    facts.descender = face->descender;

    // When not asked, or when the face has no Unicode map, the set stays empty.
    if (withCharacters && FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0)
    {
        FT_UInt glyphIndex = 0;

        for (auto c = FT_Get_First_Char (face, &glyphIndex); glyphIndex != 0; c = FT_Get_Next_Char (face, c, &glyphIndex))
            facts.characters.add (static_cast<juce::juce_wchar> (c));
    }

    return facts;
}

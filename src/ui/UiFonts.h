#pragma once

#include "support/JuceCompat.h"

/** The weight of the embedded interface face. Any other value reads as regular. */
enum class UiFontStyle : juce::int32
{
    regular = 0,   ///< 400
    medium = 1,    ///< 500
    semibold = 2   ///< 600
};

/** The process-wide typefaces: made once on first use and shared by every font made from them.
    Filled on the message thread only. */
struct UiFontCache
{
    juce::Typeface::Ptr regular, medium, semibold, systemCjk;
};

/** The one cache of the process, made on first use and released when JUCE shuts down (in a
    plug-in, after the host has deleted the last instance); the next font request fills it again. */
UiFontCache& getUiFontCache();

/** The font of ordinary interface text; height in pixels, already scaled.

    Characters the embedded face lacks (every Chinese one, and signs such as a check mark) come
    from the system's Chinese face, scaled to the same em: make every interface font here, Chinese
    text included, and keep the typeface of the result (a font whose style flags are changed
    afterwards, as by Font::boldened, is looked up by family name and loses the Chinese glyphs). */
juce::FontOptions makeUiFont (float height, UiFontStyle style = UiFontStyle::regular);

/** makeUiFont with semibold for true and regular for false. */
juce::FontOptions makeUiFontBold (float height, bool bold);

UiFontStyle styleForBold (bool bold);

/** A font on the system's Chinese typeface, for text whose Chinese and digit glyphs must come from
    one face (the big bar number, the interface-language button). */
juce::FontOptions makeCjkFont (float height);

/** The embedded face of a weight, falling back semibold -> medium -> regular; may be empty. */
juce::Typeface::Ptr getEmbeddedTypeface (UiFontStyle style);

/** The system's Chinese typeface, searched until one is found; may be empty. */
juce::Typeface::Ptr loadSystemCjkTypeface();

/** A typeface from font bytes; empty for a null pointer or bytes that are no font. */
juce::Typeface::Ptr createTypefaceFromMemory (const void* data, size_t size);

/** A typeface from a font file; empty for an empty path, a folder, a missing, unreadable or
    empty file. */
juce::Typeface::Ptr loadTypefaceFromFile (const juce::File& file);

/** The interface face for a font that JUCE looks up by name: one whose style was changed after it
    was made (Font::boldened, Font::withStyle), or one JUCE's own widgets make on the default
    sans-serif name. For the embedded family and the default sans-serif name it gives the face
    makeUiFont would (bold and semibold styles the semibold weight, medium the medium one, every
    other style the regular one); for any other family nothing. Meant for the look-and-feel's
    getTypefaceForFont, so such fonts keep their Chinese glyphs. Message thread. */
juce::Typeface::Ptr findUiTypefaceForFont (const juce::Font& font);

/** The families asked for when a glyph is missing, in order; every font of makeUiFont carries
    them, for hosts whose font engine falls back by family. */
juce::StringArray uiFontFallbackFamilies();

/** Test seam: the embedded face of a weight is made from these bytes instead of the built-in ones
    (a null pointer restores them); they are read whenever that weight's face is made, so they must
    stay valid until the seam is reset. Empties that weight's slot, so the next request makes it
    again. Message thread, before fonts of that weight are in use. */
void setEmbeddedFaceBytesForTesting (UiFontStyle style, const void* data, size_t size);

#pragma once

// The few JUCE 8 names this code uses that Debian's JUCE 7.0.5 does not have yet. On JUCE 8
// everything here maps straight onto the framework's own API, so the calling code reads the same
// on both.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#if JUCE_MAJOR_VERSION < 8

namespace juce
{
    /** The font description of JUCE 8, reduced to what the interface needs. Converts to a Font,
        so `juce::Font (juce::FontOptions (...).withHeight (13.0f))` compiles on JUCE 7.
        Fallback names are kept for callers that inspect them; JUCE 7's FreeType faces have no
        per-glyph fallback, so Chinese text must be given a CJK face explicitly.
    */
    class FontOptions
    {
    public:
        FontOptions() = default;
        explicit FontOptions (float heightToUse) : height (heightToUse) {}
        FontOptions (const String& nameToUse, float heightToUse, int styleFlagsToUse)
            : name (nameToUse), height (heightToUse), styleFlags (styleFlagsToUse) {}
        FontOptions (const String& nameToUse, const String& styleToUse, float heightToUse)
            : name (nameToUse), style (styleToUse), height (heightToUse) {}
        /** On a typeface, whose family and style names the options take, as on JUCE 8. */
        explicit FontOptions (Typeface::Ptr typefaceToUse) : FontOptions() { *this = withTypeface (std::move (typefaceToUse)); }

        [[nodiscard]] FontOptions withName (const String& x) const         { return with (&FontOptions::name, x); }
        [[nodiscard]] FontOptions withStyle (const String& x) const        { return with (&FontOptions::style, x); }
        [[nodiscard]] FontOptions withTypeface (Typeface::Ptr x) const
        {
            auto o = *this;
            o.name = x != nullptr ? x->getName() : String();
            o.style = x != nullptr ? x->getStyle() : String();
            o.typeface = std::move (x);
            return o;
        }
        [[nodiscard]] FontOptions withFallbacks (const StringArray& x) const { return with (&FontOptions::fallbacks, x); }
        [[nodiscard]] FontOptions withFallbackEnabled (bool x = true) const { return with (&FontOptions::fallbackEnabled, x); }
        [[nodiscard]] FontOptions withHeight (float x) const               { auto o = *this; o.height = x; o.pointHeight = -1.0f; return o; }
        [[nodiscard]] FontOptions withPointHeight (float x) const          { auto o = *this; o.pointHeight = x; o.height = -1.0f; return o; }
        [[nodiscard]] FontOptions withKerningFactor (float x) const        { return with (&FontOptions::kerning, x); }
        [[nodiscard]] FontOptions withHorizontalScale (float x) const      { return with (&FontOptions::horizontalScale, x); }
        [[nodiscard]] FontOptions withUnderline (bool x = true) const      { return with (&FontOptions::underlined, x); }

        const String& getName() const noexcept              { return name; }
        const String& getStyle() const noexcept             { return style; }
        Typeface::Ptr getTypeface() const noexcept          { return typeface; }
        const StringArray& getFallbacks() const noexcept    { return fallbacks; }
        bool getFallbackEnabled() const noexcept            { return fallbackEnabled; }
        float getHeight() const noexcept                    { return height; }
        float getPointHeight() const noexcept               { return pointHeight; }
        float getKerningFactor() const noexcept             { return kerning; }
        float getHorizontalScale() const noexcept           { return horizontalScale; }
        bool getUnderline() const noexcept                  { return underlined; }

        operator Font() const
        {
            Font font = typeface != nullptr ? Font (typeface)
                                            : Font (name.isNotEmpty() ? name : Font::getDefaultSansSerifFontName(),
                                                    height > 0.0f ? height : 15.0f,
                                                    styleFlags);

            if (typeface == nullptr && style.isNotEmpty())
                font.setTypefaceStyle (style);

            if (pointHeight > 0.0f)
                font = font.withPointHeight (pointHeight);
            else if (height > 0.0f)
                font = font.withHeight (height);
            else
                font = font.withHeight (15.0f);

            if (kerning != 0.0f)
                font = font.withExtraKerningFactor (kerning);

            if (horizontalScale != 1.0f)
                font = font.withHorizontalScale (horizontalScale);

            font.setUnderline (underlined);
            return font;
        }

    private:
        template <typename Member, typename Value>
        FontOptions with (Member FontOptions::*member, Value&& value) const
        {
            auto copy = *this;
            copy.*member = std::forward<Value> (value);
            return copy;
        }

        String name, style;
        Typeface::Ptr typeface;
        StringArray fallbacks;
        bool fallbackEnabled = true;
        float height = -1.0f, pointHeight = -1.0f, kerning = 0.0f, horizontalScale = 1.0f;
        int styleFlags = Font::plain;
        bool underlined = false;
    };
} // namespace juce

#endif

namespace cw::compat
{
    /** Width of a single line of text in this font (GlyphArrangement::getStringWidth on JUCE 8). */
    inline float stringWidth (const juce::Font& font, const juce::String& text)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::GlyphArrangement::getStringWidth (font, text);
       #else
        return font.getStringWidthFloat (text);
       #endif
    }

    /** The framework's single-line JSON form (JSON::FormatOptions with no spacing on JUCE 8).
        JUCE 7 writes about 16 significant digits for doubles whatever the decimal places asked for.
    */
    inline juce::String jsonOnOneLine (const juce::var& value, int maximumDecimalPlaces = 15)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::JSON::toString (value, juce::JSON::FormatOptions{}.withSpacing (juce::JSON::Spacing::singleLine)
                                                                       .withMaxDecimalPlaces (maximumDecimalPlaces));
       #else
        return juce::JSON::toString (value, true, maximumDecimalPlaces);
       #endif
    }

    /** String::compareIgnoreCaseUpTo of JUCE 8: compares at most maxChars characters, ignoring case. */
    inline int compareIgnoreCaseUpTo (const juce::String& a, const juce::String& b, int maxChars)
    {
        return a.getCharPointer().compareIgnoreCaseUpTo (b.getCharPointer(), maxChars);
    }

    /** True on the message thread (the static test JUCE 7 offers for it). */
    inline bool isThisTheMessageThread()
    {
        return juce::MessageManager::existsAndIsCurrentThread();
    }
} // namespace cw::compat

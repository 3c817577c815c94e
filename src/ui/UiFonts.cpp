#include "ui/UiFonts.h"

// Placeholder faces until the embedded family is compiled in: every request gets the framework's
// default sans-serif face at the asked height.

UiFontCache& getUiFontCache()
{
    static auto* cache = new UiFontCache();
    return *cache;
}

UiFontStyle styleForBold (bool bold)
{
    return bold ? UiFontStyle::semibold : UiFontStyle::regular;
}

juce::FontOptions makeUiFont (float height, UiFontStyle style)
{
    return juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height,
                              style == UiFontStyle::semibold ? juce::Font::bold : juce::Font::plain);
}

juce::FontOptions makeUiFontBold (float height, bool bold)
{
    return makeUiFont (height, styleForBold (bold));
}

juce::FontOptions makeCjkFont (float height)
{
    return juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

juce::Typeface::Ptr getEmbeddedTypeface (UiFontStyle)
{
    return {};
}

juce::Typeface::Ptr loadSystemCjkTypeface()
{
    return {};
}

juce::Typeface::Ptr createTypefaceFromMemory (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    return juce::Typeface::createSystemTypefaceFor (data, size);
}

juce::Typeface::Ptr loadTypefaceFromFile (const juce::File&)
{
    return {};
}

#include "ui/UiFonts.h"

#include "support/platform/SystemFontFolders.h"
#include "ui/FontFaceFacts.h"
#include "ui/GlyphFallbackTypeface.h"

#include "CuewrightFontData.h"

#include <array>

namespace
{
    constexpr int regularSlot = 0, mediumSlot = 1, semiboldSlot = 2, noSlot = -1;

    struct FaceBytes
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    /** What the interface keeps beside the cache's slots to fold the Chinese face into the
        embedded ones. Message thread, like the slots. */
    struct FallbackState
    {
        std::array<std::optional<FaceBytes>, 3> injectedBytes;
        std::array<FontFaceFacts, 3> embeddedFacts;          // valid while the weight's slot is filled
        std::array<juce::Typeface::Ptr, 3> withChineseGlyphs; // the slot's face with the Chinese face folded in
        float chineseEmPerHeight = 1.0f;                     // of the face in the systemCjk slot
        bool chineseSearchedForUiFonts = false;
    };

    /** The typefaces and what goes with them, made on the first font request. Deleted when JUCE
        shuts down (in a plug-in: once the host has deleted the module's last instance), so a host
        that unloads the module keeps none of the font data; a later request makes them again. */
    class UiFontResources final : private juce::DeletedAtShutdown
    {
    public:
        UiFontResources() = default;
        ~UiFontResources() override { clearSingletonInstance(); }

        UiFontCache cache;
        FallbackState fallback;

        JUCE_DECLARE_SINGLETON (UiFontResources, false)
        JUCE_DECLARE_NON_COPYABLE (UiFontResources)
    };

    JUCE_IMPLEMENT_SINGLETON (UiFontResources)

    FallbackState& fallbackState()
    {
        return UiFontResources::getInstance()->fallback;
    }

    FaceBytes embeddedBytes (int slot)
    {
        if (const auto& injected = fallbackState().injectedBytes[(size_t) slot])
            return *injected;

        switch (slot)
        {
            case mediumSlot:   return { CuewrightFontData::LatoMedium_ttf, (size_t) CuewrightFontData::LatoMedium_ttfSize };
            case semiboldSlot: return { CuewrightFontData::LatoSemibold_ttf, (size_t) CuewrightFontData::LatoSemibold_ttfSize };
            default:           return { CuewrightFontData::LatoRegular_ttf, (size_t) CuewrightFontData::LatoRegular_ttfSize };
        }
    }

    juce::Typeface::Ptr& cacheSlot (int slot)
    {
        auto& cache = getUiFontCache();

        switch (slot)
        {
            case mediumSlot:   return cache.medium;
            case semiboldSlot: return cache.semibold;
            default:           return cache.regular;
        }
    }

    struct LoadedFace
    {
        juce::Typeface::Ptr typeface;
        FontFaceFacts facts;
    };

    /** A typeface and its facts from font bytes; no typeface for bytes FreeType cannot use. */
    LoadedFace loadFace (const void* data, size_t size, bool withCharacters)
    {
        auto facts = FontFaceFacts::read (data, size, withCharacters);

        if (! facts.has_value())
            return {};

        return { juce::Typeface::createSystemTypefaceFor (data, size), std::move (*facts) };
    }

    LoadedFace loadFaceFromFile (const juce::File& file)
    {
        // A missing path is neither a directory nor a file; both count as nothing to read.
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
            return {};

        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes) || bytes.isEmpty())
            return {};

        return loadFace (bytes.getData(), bytes.getSize(), false);
    }

    /** The slot's face, made from its bytes when the slot is empty (and tried again next time
        when that fails). */
    juce::Typeface::Ptr embeddedFaceInSlot (int slot)
    {
        auto& face = cacheSlot (slot);

        if (face == nullptr)
        {
            const auto bytes = embeddedBytes (slot);
            auto loaded = loadFace (bytes.data, bytes.size, true);
            face = loaded.typeface;

            if (face != nullptr)
                fallbackState().embeddedFacts[(size_t) slot] = std::move (loaded.facts);
        }

        return face;
    }

    /** The slot whose face a style gets: semibold falls back to medium, medium to regular. */
    int slotForStyle (UiFontStyle style)
    {
        switch (style)
        {
            case UiFontStyle::semibold:
                if (embeddedFaceInSlot (semiboldSlot) != nullptr)
                    return semiboldSlot;
                [[fallthrough]];

            case UiFontStyle::medium:
                if (embeddedFaceInSlot (mediumSlot) != nullptr)
                    return mediumSlot;
                [[fallthrough]];

            case UiFontStyle::regular:
            default:
                return embeddedFaceInSlot (regularSlot) != nullptr ? regularSlot : noSlot;
        }
    }

    /** The slot's face with the Chinese face's glyphs folded in, or nothing while no Chinese face
        is known. Fonts are made on every layout pass, so a failed search is not repeated here:
        makeCjkFont keeps searching, and once it finds a face the interface fonts use it too. */
    juce::Typeface::Ptr embeddedFaceWithChineseGlyphs (int slot)
    {
        auto& state = fallbackState();
        auto& mixed = state.withChineseGlyphs[(size_t) slot];

        if (mixed != nullptr)
            return mixed;

        if (getUiFontCache().systemCjk == nullptr && ! state.chineseSearchedForUiFonts)
        {
            state.chineseSearchedForUiFonts = true;
            loadSystemCjkTypeface();
        }

        const auto chinese = getUiFontCache().systemCjk;

        if (chinese == nullptr)
            return {};

        const auto& facts = state.embeddedFacts[(size_t) slot];
        mixed = new GlyphFallbackTypeface (cacheSlot (slot), facts.characters, chinese,
                                           facts.emPerHeight() / state.chineseEmPerHeight);
        return mixed;
    }

    juce::FontOptions optionsOnFamilyName (float height)
    {
        return juce::FontOptions ("Microsoft YaHei", height, juce::Font::plain);
    }
} // namespace

//==============================================================================
UiFontCache& getUiFontCache()
{
    return UiFontResources::getInstance()->cache;
}

UiFontStyle styleForBold (bool bold)
{
    return bold ? UiFontStyle::semibold : UiFontStyle::regular;
}

juce::StringArray uiFontFallbackFamilies()
{
    return { "Microsoft YaHei", "SimHei", "SimSun", "Arial Unicode MS" };
}

juce::FontOptions makeUiFont (float height, UiFontStyle style)
{
    if (const auto slot = slotForStyle (style); slot != noSlot)
    {
        auto face = embeddedFaceWithChineseGlyphs (slot);

        if (face == nullptr)
            face = cacheSlot (slot);

        static const auto fallbackFamilies = uiFontFallbackFamilies();

        return juce::FontOptions (face)
            .withHeight (height)
            .withFallbacks (fallbackFamilies)
            .withFallbackEnabled (true);
    }

    if (auto chinese = loadSystemCjkTypeface())
        return juce::FontOptions (chinese).withHeight (height);

    return optionsOnFamilyName (height);
}

juce::Typeface::Ptr findUiTypefaceForFont (const juce::Font& font)
{
    const auto& family = font.getTypefaceName();
    const auto regular = getEmbeddedTypeface (UiFontStyle::regular);

    if (family != juce::Font::getDefaultSansSerifFontName() && (regular == nullptr || family != regular->getName()))
        return {};

    const auto& style = font.getTypefaceStyle();
    const auto weight = style.containsIgnoreCase ("bold") || style.containsIgnoreCase ("semibold") ? UiFontStyle::semibold
                      : style.containsIgnoreCase ("medium")                                         ? UiFontStyle::medium
                                                                                                      : UiFontStyle::regular;

    return makeUiFont (font.getHeight(), weight).getTypeface();
}

juce::FontOptions makeUiFontBold (float height, bool bold)
{
    return makeUiFont (height, styleForBold (bold));
}

juce::FontOptions makeCjkFont (float height)
{
    if (auto chinese = loadSystemCjkTypeface())
        return juce::FontOptions (chinese).withHeight (height);

    return optionsOnFamilyName (height);
}

juce::Typeface::Ptr getEmbeddedTypeface (UiFontStyle style)
{
    const auto slot = slotForStyle (style);
    return slot != noSlot ? cacheSlot (slot) : juce::Typeface::Ptr();
}

juce::Typeface::Ptr loadSystemCjkTypeface()
{
    auto& cache = getUiFontCache();

    if (cache.systemCjk != nullptr)
        return cache.systemCjk;

    for (const auto& file : SystemFontFolders::chineseFontCandidates())
    {
        auto loaded = loadFaceFromFile (file);
        cache.systemCjk = loaded.typeface;

        if (cache.systemCjk != nullptr)
        {
            fallbackState().chineseEmPerHeight = loaded.facts.emPerHeight();
            break;
        }
    }

    return cache.systemCjk;
}

juce::Typeface::Ptr createTypefaceFromMemory (const void* data, size_t size)
{
    return loadFace (data, size, false).typeface;
}

juce::Typeface::Ptr loadTypefaceFromFile (const juce::File& file)
{
    return loadFaceFromFile (file).typeface;
}

void setEmbeddedFaceBytesForTesting (UiFontStyle style, const void* data, size_t size)
{
    const auto slot = style == UiFontStyle::medium ? mediumSlot
                    : style == UiFontStyle::semibold ? semiboldSlot
                                                     : regularSlot;
    auto& state = fallbackState();

    state.injectedBytes[(size_t) slot] = data != nullptr ? std::optional<FaceBytes> (FaceBytes { data, size })
                                                         : std::nullopt;
    state.embeddedFacts[(size_t) slot] = {};
    state.withChineseGlyphs[(size_t) slot] = nullptr;
    cacheSlot (slot) = nullptr;
}

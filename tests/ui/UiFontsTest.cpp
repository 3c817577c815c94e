/*
 * Checks how interface fonts are built. Each UI style is set in its own embedded weight of one
 * family. A weight whose bytes do not load falls back from semibold to medium to regular. A system
 * Chinese face is found by probing font folders, and fonts JUCE builds by name are mapped to these
 * faces. Tests replace embedded bytes with setEmbeddedFaceBytesForTesting and redirect the probed
 * folders with ScopedFontFolders, then read the results back through the font makers and the
 * shared cache. Once a Chinese face is known, a font's face may be wrapped in a
 * GlyphFallbackTypeface, so the helpers here unwrap it before comparing. Tests marked with the
 * wqy-microhei message need that package installed.
 */
#include "ui/UiFonts.h"

#include "ui/GlyphFallbackTypeface.h"
#include "UiFontsTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace UiFontsTestSupport;

namespace
{
    // Paths below a test font folder where install places a file. The second path only ever holds
    // a Lato file, so the face that comes back shows which path the probe took.
    const juce::String chinesePackagePath = "truetype/wqy/wqy-microhei.ttc";
    const juce::String secondChinesePackagePath = "truetype/wqy/wqy-zenhei.ttc";

    /** The embedded face a font is set in, looking through the Chinese fallback layer. */
    juce::Typeface::Ptr embeddedFaceOf (const juce::FontOptions& options)
    {
        auto face = options.getTypeface();

        // A font made by family name has no typeface; the null fails the cast and is returned
        // unchanged.
        if (auto* mixed = dynamic_cast<GlyphFallbackTypeface*> (face.get()))
            return mixed->getPrimary();

        return face;
    }

    juce::String styleOf (const juce::FontOptions& options)
    {
        const auto face = embeddedFaceOf (options);
        // The placeholder keeps EXPECT_EQ from dereferencing null and shows a missing face as a
        // readable mismatch.
        return face != nullptr ? face->getStyle() : juce::String ("<none>");
    }

    /** Bytes that look like nothing FreeType knows. */
    juce::MemoryBlock noFontBytes()
    {
        // 4096 bytes that are the same on every run, so a failure here reproduces exactly.
        juce::MemoryBlock bytes (4096);

        // Each byte is its index times a fixed constant, keeping only the low eight bits.
        for (size_t i = 0; i < bytes.getSize(); ++i)
            bytes[i] = static_cast<char> ((i * 7919) & 0xff);

        return bytes;
    }
} // namespace

//==============================================================================
TEST (UiFonts, EachStyleIsSetInItsOwnWeightOfTheEmbeddedFamily)
{
    // The two cast values lie outside the named styles; both are expected to come out in Regular,
    // like the default style.
    const struct
    {
        UiFontStyle style;
        const char* weight;
    } cases[] = {
        { UiFontStyle::regular, "Regular" },
        { UiFontStyle::medium, "Medium" },
        { UiFontStyle::semibold, "Semibold" },
        { static_cast<UiFontStyle> (7), "Regular" },
        { static_cast<UiFontStyle> (-1), "Regular" },
    };

    for (const auto& c : cases)
    {
        const auto options = makeUiFont (12.0f, c.style);
        EXPECT_EQ (embeddedFaceOf (options)->getName(), "Lato");
        EXPECT_EQ (styleOf (options), c.weight);
        // Pointer equality shows the font uses the cached face of that weight rather than a face
        // made for this call.
        EXPECT_EQ (embeddedFaceOf (options), getEmbeddedTypeface (c.style));
        // The requested size survives the trip through FontOptions into juce::Font unchanged.
        EXPECT_FLOAT_EQ (juce::Font (options).getHeight(), 12.0f);

        // Callers see the face's own names, as on a font made on the face itself.
        EXPECT_EQ (options.getName(), "Lato");
        EXPECT_EQ (options.getStyle(), c.weight);
    }
}

TEST (UiFonts, BoldIsSemiboldAndPlainIsRegular)
{
    // Bold maps to the semibold weight, not to a separate bold face.
    EXPECT_EQ (styleForBold (true), UiFontStyle::semibold);
    EXPECT_EQ (styleForBold (false), UiFontStyle::regular);
    EXPECT_EQ (styleOf (makeUiFontBold (16.0f, true)), "Semibold");
    EXPECT_EQ (styleOf (makeUiFontBold (16.0f, false)), "Regular");
    EXPECT_FLOAT_EQ (makeUiFontBold (16.0f, true).getHeight(), 16.0f);
}

TEST (UiFonts, EveryUiFontCarriesTheFourFallbackFamiliesInOrder)
{
    // StringArray equality compares element by element, so the order of the families is part of
    // what is checked.
    const juce::StringArray expected { "Microsoft YaHei", "SimHei", "SimSun", "Arial Unicode MS" };
    EXPECT_EQ (uiFontFallbackFamilies(), expected);

    for (const auto style : { UiFontStyle::regular, UiFontStyle::medium, UiFontStyle::semibold })
    {
        const auto options = makeUiFont (14.0f, style);
        EXPECT_EQ (options.getFallbacks(), expected);
        EXPECT_TRUE (options.getFallbackEnabled());
    }
}

TEST (UiFonts, EachFaceIsMadeOnceAndSharedByEveryFont)
{
    // Two sizes of one style must share one typeface object, because the face does not depend on
    // the height.
    const auto first = makeUiFont (12.0f, UiFontStyle::medium).getTypeface();
    const auto second = makeUiFont (30.0f, UiFontStyle::medium).getTypeface();

    EXPECT_EQ (first, second);
    // The cache slot for medium holds the very face that getEmbeddedTypeface hands out.
    EXPECT_EQ (getEmbeddedTypeface (UiFontStyle::medium), getUiFontCache().medium);
    EXPECT_EQ (getEmbeddedTypeface (UiFontStyle::medium), getEmbeddedTypeface (UiFontStyle::medium));
}

//==============================================================================
TEST (UiFonts, AWeightWhoseBytesAreNoFontFallsBackSemiboldToMediumToRegular)
{
    const auto bad = noFontBytes();

    // With semibold unreadable, its cache slot stays null and a semibold request drops one step,
    // to Medium.
    setEmbeddedFaceBytesForTesting (UiFontStyle::semibold, bad.getData(), bad.getSize());
    EXPECT_EQ (styleOf (makeUiFont (14.0f, UiFontStyle::semibold)), "Medium");
    EXPECT_EQ (getUiFontCache().semibold, nullptr);

    // Now medium is broken too, so semibold, medium and bold requests all land on Regular.
    setEmbeddedFaceBytesForTesting (UiFontStyle::medium, bad.getData(), bad.getSize());
    EXPECT_EQ (styleOf (makeUiFont (14.0f, UiFontStyle::semibold)), "Regular");
    EXPECT_EQ (styleOf (makeUiFont (14.0f, UiFontStyle::medium)), "Regular");
    EXPECT_EQ (styleOf (makeUiFontBold (14.0f, true)), "Regular");

    // A face made from truncated font bytes is refused too, rather than handed to the renderer.
    const auto semibold = embeddedFontBytes ("Lato-Semibold.ttf");
    // Only the first 2000 bytes of a real Lato file; medium is still broken from above, so the
    // result is again Regular.
    setEmbeddedFaceBytesForTesting (UiFontStyle::semibold, semibold.getData(), 2000);
    EXPECT_EQ (styleOf (makeUiFont (14.0f, UiFontStyle::semibold)), "Regular");
}

TEST (UiFonts, AFaceThatCouldNotBeMadeIsTriedAgainOnTheNextRequest)
{
    // Kept non-const so the same MemoryBlock can be overwritten with good bytes further down.
    auto bytes = noFontBytes();
    setEmbeddedFaceBytesForTesting (UiFontStyle::semibold, bytes.getData(), bytes.getSize());
    // The failed semibold attempt leaves its cache slot empty instead of recording the failure.
    EXPECT_EQ (styleOf (makeUiFont (14.0f, UiFontStyle::semibold)), "Medium");

    // The same bytes, mended in place: the empty slot is filled on the next request.
    const auto semibold = embeddedFontBytes ("Lato-Semibold.ttf");
    // The assignment resizes the block to the file's length, so its data and new size are handed
    // over again.
    bytes = semibold;
    setEmbeddedFaceBytesForTesting (UiFontStyle::semibold, bytes.getData(), bytes.getSize());
    // The retry succeeds, which shows an empty slot is rebuilt on request rather than left empty
    // for good.
    EXPECT_EQ (styleOf (makeUiFont (14.0f, UiFontStyle::semibold)), "Semibold");
}

TEST (UiFonts, WithoutEmbeddedFacesUiFontsUseTheChineseFaceElseTheFamilyName)
{
    const auto bad = noFontBytes();

    // All three embedded weights are broken, so there is no embedded face to fall back to.
    for (const auto style : { UiFontStyle::regular, UiFontStyle::medium, UiFontStyle::semibold })
        setEmbeddedFaceBytesForTesting (style, bad.getData(), bad.getSize());

    // Even after the semibold, medium, regular chain, no face is left.
    EXPECT_EQ (getEmbeddedTypeface (UiFontStyle::semibold), nullptr);

    {
        // Empty test folders, so the probe finds no Chinese face either.
        const ScopedFontFolders noChineseFont;
        const auto byName = makeUiFont (13.0f, UiFontStyle::medium);

        EXPECT_EQ (byName.getTypeface(), nullptr);
        // The font names the first fallback family, has no typeface, is not bold although medium
        // was asked for, and carries no fallback list of its own.
        EXPECT_EQ (byName.getName(), "Microsoft YaHei");
        EXPECT_FLOAT_EQ (byName.getHeight(), 13.0f);
        EXPECT_FALSE (juce::Font (byName).isBold());
        EXPECT_TRUE (byName.getFallbacks().isEmpty());
    }

    const ScopedFontFolders folders;
    // Now a real Chinese face sits at the first probed path.
    folders.install (systemChineseFont(), chinesePackagePath);

    const auto onChineseFace = makeUiFont (13.0f, UiFontStyle::medium);
    // ASSERT because the remaining checks need that face to exist.
    ASSERT_NE (onChineseFace.getTypeface(), nullptr) << "needs fonts-wqy-microhei";
    // The Chinese face itself is the font's typeface, unwrapped, and it is the one stored in the
    // cache.
    EXPECT_EQ (onChineseFace.getTypeface(), getUiFontCache().systemCjk);
    EXPECT_EQ (onChineseFace.getName(), "WenQuanYi Micro Hei");
    EXPECT_FLOAT_EQ (onChineseFace.getHeight(), 13.0f);
    EXPECT_TRUE (onChineseFace.getFallbacks().isEmpty());
}

TEST (UiFonts, BytesThatAreNoUsableFontGiveNoTypeface)
{
    const auto bad = noFontBytes();
    const auto regular = embeddedFontBytes ("Lato-Regular.ttf");

    // A null pointer with a size, a real pointer with zero size, patterned bytes and a 12-byte
    // prefix of a real font each give null.
    EXPECT_EQ (createTypefaceFromMemory (nullptr, 100), nullptr);
    EXPECT_EQ (createTypefaceFromMemory (regular.getData(), 0), nullptr);
    EXPECT_EQ (createTypefaceFromMemory (bad.getData(), bad.getSize()), nullptr);
    EXPECT_EQ (createTypefaceFromMemory (regular.getData(), 12), nullptr);

    const auto face = createTypefaceFromMemory (regular.getData(), regular.getSize());
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Lato");
}

TEST (UiFonts, FontFilesThatCannotBeReadAreSkippedSilently)
{
    // A fixed folder name under the temp directory; createDirectory leaves an existing folder as
    // it is.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("font-files");
    folder.createDirectory();

    const auto empty = folder.getChildFile ("empty.ttf");
    empty.create();
    const auto garbage = folder.getChildFile ("garbage.ttf");
    const auto bad = noFontBytes();
    garbage.replaceWithData (bad.getData(), bad.getSize());
    const auto unreadable = folder.getChildFile ("unreadable.ttf");
    embeddedFontFile ("Lato-Regular.ttf").copyFileTo (unreadable);
    // chmod 0 clears every permission bit, so opening the file fails for any user other than root.
    unreadable.setReadOnly (true);
    ::chmod (unreadable.getFullPathName().toRawUTF8(), 0);

    // An empty File, a directory, a missing path, a zero-length file and garbage bytes each give
    // null.
    EXPECT_EQ (loadTypefaceFromFile (juce::File()), nullptr);
    EXPECT_EQ (loadTypefaceFromFile (folder), nullptr);
    EXPECT_EQ (loadTypefaceFromFile (folder.getChildFile ("missing.ttf")), nullptr);
    EXPECT_EQ (loadTypefaceFromFile (empty), nullptr);
    EXPECT_EQ (loadTypefaceFromFile (garbage), nullptr);

    if (::geteuid() != 0) // root reads every file
    {
        EXPECT_EQ (loadTypefaceFromFile (unreadable), nullptr);
    }

    // A readable, valid file does load, so the nulls above come from the files and not from the
    // loader.
    const auto lato = loadTypefaceFromFile (embeddedFontFile ("Lato-Medium.ttf"));
    ASSERT_NE (lato, nullptr);
    EXPECT_EQ (lato->getStyle(), "Medium");
}

//==============================================================================
TEST (UiFonts, TheChineseFaceIsTheFirstFileInProbeOrderThatLoads)
{
    const ScopedFontFolders folders;
    // Both files load, but the Chinese face sits at the earlier probed path and is expected to
    // win.
    folders.install (embeddedFontFile ("Lato-Regular.ttf"), secondChinesePackagePath);
    folders.install (systemChineseFont(), chinesePackagePath);

    const auto face = loadSystemCjkTypeface();
    ASSERT_NE (face, nullptr) << "needs fonts-wqy-microhei";
    EXPECT_EQ (face->getName(), "WenQuanYi Micro Hei");
    // The face the probe returns is also stored in the shared cache.
    EXPECT_EQ (getUiFontCache().systemCjk, face);
}

TEST (UiFonts, ALaterFileInProbeOrderIsTakenWhenTheEarlierOnesAreMissing)
{
    const ScopedFontFolders folders;
    // Only the later path has a file; any loadable face is accepted there, even one without
    // Chinese glyphs.
    folders.install (embeddedFontFile ("Lato-Regular.ttf"), secondChinesePackagePath);

    const auto face = loadSystemCjkTypeface();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Lato");
}

TEST (UiFonts, TheFileOrderWinsOverTheFolderOrder)
{
    // Two folders: the later path is filled in folder 0 and the earlier path in folder 1.
    const ScopedFontFolders folders (2);
    folders.install (embeddedFontFile ("Lato-Regular.ttf"), secondChinesePackagePath, 0);
    folders.install (systemChineseFont(), chinesePackagePath, 1);

    const auto face = loadSystemCjkTypeface();
    ASSERT_NE (face, nullptr) << "needs fonts-wqy-microhei";
    // The earlier path wins even though it is in the second folder, so path order takes precedence
    // over folder order.
    EXPECT_EQ (face->getName(), "WenQuanYi Micro Hei");
}

TEST (UiFonts, AFolderNamedLikeAFontFileIsSkipped)
{
    const ScopedFontFolders folders;
    // A directory at the first path does not load (see the directory case above), so the probe
    // moves on.
    folders.folder().getChildFile (chinesePackagePath).createDirectory();
    folders.install (embeddedFontFile ("Lato-Semibold.ttf"), secondChinesePackagePath);

    const auto face = loadSystemCjkTypeface();
    ASSERT_NE (face, nullptr);
    // The Semibold style shows the Lato file at the second path was taken.
    EXPECT_EQ (face->getStyle(), "Semibold");
}

TEST (UiFonts, WithNoChineseFontTheCjkFontNamesTheFamilyAndTheNextCallSearchesAgain)
{
    const ScopedFontFolders folders;

    // With no Chinese font, the font is made by family name and the cache stays null, so the miss
    // is not remembered.
    const auto byName = makeCjkFont (40.0f);
    EXPECT_EQ (byName.getTypeface(), nullptr);
    EXPECT_EQ (byName.getName(), "Microsoft YaHei");
    EXPECT_FLOAT_EQ (byName.getHeight(), 40.0f);
    EXPECT_FALSE (juce::Font (byName).isBold());
    EXPECT_EQ (getUiFontCache().systemCjk, nullptr);

    folders.install (systemChineseFont(), chinesePackagePath);

    // The file installed in between is found, which shows each call searches again while nothing
    // is cached.
    const auto found = makeCjkFont (40.0f);
    ASSERT_NE (found.getTypeface(), nullptr) << "needs fonts-wqy-microhei";
    EXPECT_EQ (found.getName(), "WenQuanYi Micro Hei");
    EXPECT_FLOAT_EQ (found.getHeight(), 40.0f);
    // The face comes with neutral kerning and scaling and no extra fallback families.
    EXPECT_FLOAT_EQ (found.getKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (found.getHorizontalScale(), 1.0f);
    EXPECT_TRUE (found.getFallbacks().isEmpty());
}

TEST (UiFonts, TheChineseFaceOnceFoundIsKept)
{
    const ScopedFontFolders folders;
    folders.install (systemChineseFont(), chinesePackagePath);

    const auto face = loadSystemCjkTypeface();
    ASSERT_NE (face, nullptr) << "needs fonts-wqy-microhei";

    // Deleting the files does not matter: the cached face is returned without probing again.
    folders.folder().deleteRecursively();
    EXPECT_EQ (loadSystemCjkTypeface(), face);
    EXPECT_EQ (makeCjkFont (20.0f).getTypeface(), face);
}

TEST (UiFonts, UiFontsTakeTheChineseGlyphsFromAChineseFaceFoundLater)
{
    const ScopedFontFolders folders;

    // Interface fonts search once; a miss leaves them on the embedded face alone.
    const auto before = makeUiFont (14.0f);
    EXPECT_EQ (before.getTypeface(), getEmbeddedTypeface (UiFontStyle::regular));

    // A Chinese face appears after the first UI font was made, yet the next UI font is still the
    // plain embedded face.
    folders.install (systemChineseFont(), chinesePackagePath);
    EXPECT_EQ (makeUiFont (14.0f).getTypeface(), getEmbeddedTypeface (UiFontStyle::regular));

    // The Chinese face found by a later search serves them from then on.
    ASSERT_NE (makeCjkFont (14.0f).getTypeface(), nullptr) << "needs fonts-wqy-microhei";
    // From here on, UI fonts wrap the embedded regular face with the cached Chinese face as its
    // fallback.
    auto* mixed = dynamic_cast<GlyphFallbackTypeface*> (makeUiFont (14.0f).getTypeface().get());
    ASSERT_NE (mixed, nullptr);
    EXPECT_EQ (mixed->getPrimary(), getEmbeddedTypeface (UiFontStyle::regular));
    EXPECT_EQ (mixed->getFallback(), getUiFontCache().systemCjk);
}

TEST (UiFonts, FontsJuceLooksUpByNameGetTheInterfaceFaceOfTheirWeight)
{
    const ScopedFontFolders folders;
    folders.install (systemChineseFont(), chinesePackagePath);

    // Each case pairs a font as JUCE builds it with the face the lookup should return.
    const struct
    {
        juce::Font font;
        juce::Typeface::Ptr expected;
    } cases[] = {
        { juce::Font (makeUiFont (14.0f)).boldened(), makeUiFont (14.0f, UiFontStyle::semibold).getTypeface() },
        { juce::Font (makeUiFont (14.0f, UiFontStyle::semibold)).italicised(), makeUiFont (14.0f).getTypeface() }, // JUCE names it "Italic"
        { juce::Font (makeUiFont (14.0f)).withTypefaceStyle ("Medium"), makeUiFont (14.0f, UiFontStyle::medium).getTypeface() },
        { juce::Font (14.0f, juce::Font::bold), makeUiFont (14.0f, UiFontStyle::semibold).getTypeface() },
        { juce::Font (14.0f, juce::Font::italic), makeUiFont (14.0f).getTypeface() },
        { juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain), nullptr },
    };

    // Fonts in JUCE's default family with bold or italic map to the same faces as UI fonts.
    // Another family name such as DejaVu Sans gets null, so it is left for JUCE to resolve.
    for (const auto& c : cases)
    {
        // The trace prints the family and style of a failing case.
        SCOPED_TRACE ((c.font.getTypefaceName() + " " + c.font.getTypefaceStyle()).toStdString());
        EXPECT_EQ (findUiTypefaceForFont (c.font), c.expected);
    }

    // With the Chinese face installed, a plain default-family font resolves to the wrapped face.
    ASSERT_NE (dynamic_cast<GlyphFallbackTypeface*> (findUiTypefaceForFont (juce::Font (14.0f)).get()), nullptr)
        << "needs fonts-wqy-microhei";
}

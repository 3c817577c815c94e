// What the window and the processor share across a process (typefaces, decoded textures, the halo of
// the primary button, the logo, the decoded speech pack) lives while JUCE runs and is released when
// JUCE shuts down. In a plug-in that is the moment the host has deleted the module's last instance:
// a host that unloads the module then keeps none of it, and a debug build's leak checks, which run
// when the module's statics go, find nothing left over. A new instance after that builds the caches
// again.

#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/gtest/TestScreens.h"
#include "cues/SpeechPackRegistry.h"
#include "ui/EmbeddedImages.h"
#include "ui/Logo.h"
#include "ui/UiFonts.h"

#include <gtest/gtest.h>

namespace
{
/** Opens a window on a new processor, paints it on both pages and waits for the speech pack, so
    that every shared cache is filled; then closes the window and deletes the processor as a host
    deletes its last instance. */
void openPaintAndCloseAnInstance()
{
    HeadlessEditor window;
    window.snapshot();
    ASSERT_TRUE (MessagePump::runUntil ([] { return SpeechPackRegistry::isLoadFinished(); }, 20000));
}

/** What a plug-in's JUCE does once the host has deleted the module's last instance, and what it
    does when the host makes a new one. */
void shutDownJuceAsAfterTheLastInstance() { juce::shutdownJuce_GUI(); }
void initialiseJuceAsForANewInstance() { juce::initialiseJuce_GUI(); }

// JUCE started again connects to the X server again, as a plug-in's JUCE does in a host: the test has
// an X server of its own to find.
const TestScreens::Declaration screen ("SharedResourcesLifetime", {});
} // namespace

TEST (SharedResourcesLifetime, TheCachesAreReleasedWhenJuceShutsDownAfterTheLastInstanceAndMadeAgainForTheNext)
{
    TemporaryUserFolders folders;

    openPaintAndCloseAnInstance();

    // Each of these now holds one reference of its own, beside the cache's.
    const auto regular = getEmbeddedTypeface (UiFontStyle::regular);
    const auto semibold = getEmbeddedTypeface (UiFontStyle::semibold);
    const auto chinese = loadSystemCjkTypeface();
    const auto texture = getEmbeddedImage (EmbeddedImageId::panelStandard);
    const auto entryNames = SpeechPackRegistry::instance().getEntryNames();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (semibold, nullptr);
    ASSERT_TRUE (texture.isValid());
    ASSERT_NE (getLogoDrawable(), nullptr);

    // Kept while JUCE runs: a window opened again finds them made.
    EXPECT_GT (regular->getReferenceCount(), 1);
    EXPECT_GT (texture.getReferenceCount(), 1);
    EXPECT_TRUE (SpeechPackRegistry::isLoadFinished());

    shutDownJuceAsAfterTheLastInstance();

    EXPECT_EQ (regular->getReferenceCount(), 1) << "the regular face is still cached";
    EXPECT_EQ (semibold->getReferenceCount(), 1) << "the semibold face is still cached";

    if (chinese != nullptr)
        EXPECT_EQ (chinese->getReferenceCount(), 1) << "the Chinese face is still cached";

    EXPECT_EQ (texture.getReferenceCount(), 1) << "the decoded texture is still cached";
    EXPECT_FALSE (SpeechPackRegistry::isLoadFinished()) << "the speech pack is still held";

    initialiseJuceAsForANewInstance();
    openPaintAndCloseAnInstance();

    EXPECT_NE (getEmbeddedTypeface (UiFontStyle::regular), regular) << "the face was not made again";
    EXPECT_NE (getEmbeddedTypeface (UiFontStyle::regular), nullptr);
    EXPECT_TRUE (getEmbeddedImage (EmbeddedImageId::panelStandard).isValid());
    EXPECT_NE (getEmbeddedImage (EmbeddedImageId::panelStandard).getPixelData(), texture.getPixelData()) << "the texture was not decoded again";
    EXPECT_NE (getLogoDrawable(), nullptr);
    EXPECT_TRUE (SpeechPackRegistry::isLoadFinished());
    EXPECT_EQ (SpeechPackRegistry::instance().getEntryNames(), entryNames) << "the speech pack was not read again";
}

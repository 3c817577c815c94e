// The waveform view on its own: load states and the reveal on a test clock, painting probed pixel
// by pixel, the drag threshold and what a drag or a double click hands on.

#include "cues/CueFiles.h"
#include "editor/WaveformView.h"
#include "harness/LongCueTrack.h"
#include "harness/MessagePump.h"
#include "harness/SyntheticMouseEvent.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/ThumbnailTestData.h"
#include "harness/WaveformViewTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Together these describe the audio loadAudio puts in the thumbnail: 192000 samples at 48 kHz.
constexpr double rate = 48000.0;
constexpr juce::int64 fourSeconds = 4 * 48000;

// Takes the largest of the red, green and blue differences and ignores alpha. The probes compare
// this against a small tolerance to allow for anti-aliasing and blending.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

/** Pixels in the area that differ from `colour` by more than the tolerance. */
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    // The area is half-open: getRight and getBottom are excluded, so { 0, 0, 492, 30 } covers rows
    // 0 to 29.
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), colour) > tolerance)
                ++count;

    return count;
}

// `downAt` is where the button went down and `at` is where the mouse is now. The view measures
// drag distance between the two, so a test sets the distance simply by offsetting `at`.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> downAt, juce::Point<float> at, bool dragged, int clicks = 1)
{
    return SyntheticMouseEvent{ at, downAt, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), clicks, dragged }.on (component);
}

// `now` is a fake millisecond clock that the view reads through setClock, so timing depends only
// on advance. Members are built in declaration order and destroyed in reverse, so the view is
// built after the thumbnail it draws and destroyed before it.
struct WaveformViewTest : ::testing::Test
{
    TemporaryUserFolders folders;
    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache{ 1 };
    juce::AudioThumbnail thumbnail{ 512, formats, cache };
    juce::uint32 now = 5000;
    WaveformView view{ thumbnail };
    juce::Array<juce::File> offered; ///< files handed to the external drag

    WaveformViewTest()
    {
        // The pixel coordinates probed in the painting tests assume this 492 × 112 size.
        view.setBounds (0, 0, 492, 112);
        WaveformViewTestAccess::setClock (view, [this]
                                          { return now; });
        // Drags are recorded into `offered` instead of starting a real desktop drag, so a test can
        // check which file would have been handed out.
        WaveformViewTestAccess::setExternalDragStarter (view, [this] (const juce::File& file)
                                                        { offered.add (file); });
    }

    juce::File writeCueTrack (int number = 3, const juce::String& content = "RIFF cue track")
    {
        const auto track = cueFileForNumber (number);
        track.getParentDirectory().createDirectory();
        track.replaceWithText (content);
        return track;
    }

    /** Cue audio loaded: the thumbnail holds four seconds of a quiet band. */
    void loadAudio (bool thumbnailComplete = true)
    {
        // In the incomplete case only a quarter of the samples (48000) is filled, so the thumbnail
        // does not report itself fully loaded. The two updates then start a load and end it with
        // audio, passing the thumbnail's own completeness as the last flag.
        fillThumbnail (thumbnail, rate, fourSeconds, 0.3f, thumbnailComplete ? -1 : fourSeconds / 4);
        view.updateLoadState (true, false, false);
        view.updateLoadState (false, true, thumbnail.isFullyLoaded());
    }

    void advance (juce::uint32 milliseconds)
    {
        // The clock moves first and the tick comes after, so each call is exactly one timer tick
        // at the new time, with no real timer needed.
        now += milliseconds;
        view.timerCallback();
    }

    juce::Image render()
    {
        // The image is cleared, and paintEntireComponent draws the view with its children so that
        // pixels can be read back.
        juce::Image image (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        return image;
    }

    const ThemePalette& palette() const { return view.getPalette(); }
};
} // namespace

//==============================================================================
TEST_F (WaveformViewTest, ALoadTurnsTheSpinnerFromPhaseZeroAndASecondLoadKeepsItsPhase)
{
    // A 16 ms timer drives both the spinner and the reveal.
    view.updateLoadState (true, false, false);
    EXPECT_TRUE (view.isLoading());
    EXPECT_TRUE (view.isTimerRunning());
    EXPECT_EQ (view.getTimerInterval(), 16);
    EXPECT_EQ (WaveformViewTestAccess::spinnerPhase (view), 0.0f);

    // Two ticks from phase 0 reach 0.44, so the spinner advances 0.22 per tick.
    view.timerCallback();
    view.timerCallback();
    EXPECT_NEAR (WaveformViewTestAccess::spinnerPhase (view), 0.44f, 1.0e-6f);

    // A load that starts while one is running keeps the spinner's phase rather than jumping back
    // to 0.
    view.updateLoadState (true, false, false);
    EXPECT_NEAR (WaveformViewTestAccess::spinnerPhase (view), 0.44f, 1.0e-6f);
    EXPECT_TRUE (view.isTimerRunning());
}

TEST_F (WaveformViewTest, ALoadThatEndsWithoutAudioStopsTheSpinner)
{
    view.updateLoadState (true, false, false);
    view.updateLoadState (false, false, false);

    EXPECT_FALSE (view.isLoading());
    EXPECT_FALSE (view.isAwaitingThumbnail());
    EXPECT_FALSE (view.isFading());
    EXPECT_FALSE (view.isTimerRunning());
}

TEST_F (WaveformViewTest, ACompleteLoadRevealsTheWaveformOverOneSecondOfTheClock)
{
    loadAudio();
    ASSERT_TRUE (view.isFading());
    // The reveal is linear in clock time over 1000 ms: 250 ms gives 0.25 and 999 ms gives 0.999.
    // Only the last millisecond ends the fade and stops the timer.
    EXPECT_EQ (view.getFadeProgress(), 0.0f);
    EXPECT_TRUE (view.isTimerRunning());

    advance (250);
    EXPECT_NEAR (view.getFadeProgress(), 0.25f, 1.0e-6f);
    EXPECT_TRUE (view.isFading());

    advance (749);
    EXPECT_NEAR (view.getFadeProgress(), 0.999f, 1.0e-6f);
    EXPECT_TRUE (view.isTimerRunning());

    advance (1);
    EXPECT_EQ (view.getFadeProgress(), 1.0f);
    EXPECT_FALSE (view.isFading());
    EXPECT_FALSE (view.isTimerRunning());
}

TEST_F (WaveformViewTest, TheRevealIsTimedAcrossTheMillisecondCountersWrap)
{
    // This is 256 ms before the 32-bit counter wraps. Adding 0x100 + 244 = 500 ms lands the
    // counter at 244, and the progress must still read 500 / 1000 = 0.5, so the elapsed time has
    // to be taken across the wrap.
    now = 0xffffff00u;
    loadAudio();

    advance (0x100 + 244); // the counter wraps to 244

    EXPECT_NEAR (view.getFadeProgress(), 0.5f, 1.0e-6f);
}

TEST_F (WaveformViewTest, AnIncompleteThumbnailKeepsTheSpinnerUntilItsChangeMessageSaysItIsComplete)
{
    loadAudio (false);
    EXPECT_TRUE (view.isAwaitingThumbnail());
    EXPECT_FALSE (view.isFading());
    EXPECT_TRUE (view.isTimerRunning());

    // Calling the callback directly stands in for the thumbnail's change message. The view checks
    // the thumbnail itself, so a message alone does not end the wait.
    view.changeListenerCallback (&thumbnail); // a part more arrived, still not complete
    EXPECT_TRUE (view.isAwaitingThumbnail());

    fillThumbnail (thumbnail, rate, fourSeconds, 0.3f);
    view.changeListenerCallback (&thumbnail);

    EXPECT_FALSE (view.isAwaitingThumbnail());
    EXPECT_TRUE (view.isFading());
    EXPECT_EQ (view.getFadeProgress(), 0.0f);
}

TEST_F (WaveformViewTest, TheThumbnailsOwnChangeMessageEndsTheWait)
{
    loadAudio (false);
    fillThumbnail (thumbnail, rate, fourSeconds, 0.3f); // posts the change message

    // Here the message arrives through the message loop, which is pumped until the reveal has
    // begun.
    EXPECT_TRUE (MessagePump::runUntil ([this]
                                        { return view.isFading(); }));
}

TEST_F (WaveformViewTest, ALoadThatStartsDuringTheRevealResetsIt)
{
    loadAudio();
    advance (300);
    ASSERT_TRUE (view.isFading());

    // A new load during the reveal clears the fade back to 0 and brings back the loading state and
    // timer.
    view.updateLoadState (true, true, true);

    EXPECT_FALSE (view.isFading());
    EXPECT_EQ (view.getFadeProgress(), 0.0f);
    EXPECT_TRUE (view.isLoading());
    EXPECT_TRUE (view.isTimerRunning());
}

TEST_F (WaveformViewTest, AFullyLoadedFlagThatTheThumbnailDoesNotConfirmStartsNoReveal)
{
    // The flag claims the thumbnail is fully loaded, but the thumbnail holds only a quarter. The
    // view neither waits nor reveals.
    fillThumbnail (thumbnail, rate, fourSeconds, 0.3f, fourSeconds / 4);
    view.updateLoadState (false, true, true);

    EXPECT_FALSE (view.isAwaitingThumbnail());
    EXPECT_FALSE (view.isFading());
}

TEST_F (WaveformViewTest, DetachingStopsTheTimerAndClearsTheLoadFlags)
{
    view.updateLoadState (true, false, false);
    view.detachFromThumbnail();

    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_FALSE (view.isLoading());
    EXPECT_FALSE (view.isFading());
}

//==============================================================================
TEST_F (WaveformViewTest, TheStandardThemeDrawsNoGridAndTheTacticalGridStartsAt28)
{
    // Mode 0 is Standard and mode 1 Tactical. A grid pixel is the well overlaid with the divider
    // at alpha 0x38. Lines fall at 28, 56 and 84 but not at 0, and the plain neighbours at 27 and
    // 29 make a line one pixel wide.
    for (const auto mode : { 0, 1 })
    {
        view.setThemeMode (mode);
        const auto image = render();
        const auto well = palette().well;
        const auto grid = well.overlaidWith (palette().divider.withAlpha ((juce::uint8) 0x38));
        const auto tactical = mode == 1;

        SCOPED_TRACE (tactical ? "Tactical" : "Standard");
        EXPECT_LE (channelDistance (image.getPixelAt (0, 3), well), 2) << "no line at 0";
        EXPECT_LE (channelDistance (image.getPixelAt (3, 0), well), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (27, 3), well), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (28, 3), tactical ? grid : well), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (29, 3), well), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (56, 3), tactical ? grid : well), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (3, 28), tactical ? grid : well), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (3, 84), tactical ? grid : well), 2);
    }
}

TEST_F (WaveformViewTest, WithoutAudioTheViewSaysNoWaveformYetInTheMiddle)
{
    const auto image = render();
    const auto well = palette().well;

    // The message sits in the middle band, rows 40 to 71, and the top and bottom 30-pixel bands
    // stay plain well.
    EXPECT_GT (pixelsUnlike (image, { 150, 40, 192, 32 }, well), 20);
    EXPECT_EQ (pixelsUnlike (image, { 0, 0, 492, 30 }, well), 0);
    EXPECT_EQ (pixelsUnlike (image, { 0, 82, 492, 30 }, well), 0);
}

TEST_F (WaveformViewTest, WhileLoadingTheTextStandsInTheBottomStripBelowTheSpinner)
{
    // Scale 1 keeps the layout in unscaled pixels, so the numbers below hold.
    view.setScale (1.0f);
    view.updateLoadState (true, false, false);
    const auto image = render();
    const auto well = palette().well;

    // The strip is the bottom 26 pixels; the spinner's area (0.75 of the 90 pixels above the text's
    // 22, centred) ends near y = 79.
    EXPECT_GT (pixelsUnlike (image, { 0, 86, 492, 26 }, well), 20) << "the text";
    // The gap from row 81 to 85, between the spinner and the text, must stay empty, as must the 55
    // columns left of the spinner.
    EXPECT_EQ (pixelsUnlike (image, { 0, 81, 492, 5 }, well), 0);
    EXPECT_GT (pixelsUnlike (image, { 61, 11, 370, 68 }, well), 50) << "the spinner";
    EXPECT_EQ (pixelsUnlike (image, { 0, 0, 55, 80 }, well), 0);
}

TEST_F (WaveformViewTest, AViewLowerThanTheTextShowsTheLoadingTextOverItsWholeHeight)
{
    view.setScale (1.0f);
    view.setSize (492, 18); // below 22 x scale: the spinner's area has no height
    view.updateLoadState (true, false, false);

    const auto image = render();
    EXPECT_GT (pixelsUnlike (image, { 0, 0, 492, 18 }, palette().well), 20);
}

TEST_F (WaveformViewTest, TheRevealGrowsTheWaveformFromTheLeftAndTheHintComesOnlyAtItsEnd)
{
    writeCueTrack();
    view.setFilePath (cueFileForNumber (3).getFullPathName());
    loadAudio();

    // Row 56 is the view's vertical middle. The hint area lies in the bottom right corner.
    const auto middle = 56;
    const auto hintArea = juce::Rectangle<int> (246, 90, 240, 16);
    const auto well = palette().well;

    advance (500); // eased: 1 - 0.5^3 = 0.875 of 488 pixels, so up to x = 2 + 427
    auto image = render();
    // x = 420 is inside the grown part and x = 440 is beyond its edge at 429.
    EXPECT_LE (channelDistance (image.getPixelAt (420, middle), palette().waveform), 8);
    EXPECT_LE (channelDistance (image.getPixelAt (440, middle), well), 2);
    EXPECT_EQ (pixelsUnlike (image, hintArea, well), 0) << "no hint during the reveal";

    advance (500);
    image = render();
    // At full progress the waveform reaches x = 488, while column 1 stays well, inside the 2-pixel
    // margin.
    EXPECT_LE (channelDistance (image.getPixelAt (488, middle), palette().waveform), 8);
    EXPECT_LE (channelDistance (image.getPixelAt (1, middle), well), 2) << "the waveform keeps a 2 pixel margin";
    EXPECT_GT (pixelsUnlike (image, hintArea, well), 20) << "the hint once the reveal is complete";
}

TEST_F (WaveformViewTest, NoHintWithoutACueFile)
{
    // Even after the full reveal, no hint is drawn when the path names a file that does not exist.
    view.setFilePath (cueFileForNumber (3).getFullPathName()); // never written
    loadAudio();
    advance (1000);

    EXPECT_EQ (pixelsUnlike (render(), { 246, 90, 240, 16 }, palette().well), 0);
}

//==============================================================================
TEST_F (WaveformViewTest, TheCurrentCueFileIsTheStoredPathWhenItExistsElseTheProvidersFile)
{
    // The lookup order is the stored path if that file exists, then the provider, and an empty
    // File when neither gives one.
    const auto track = writeCueTrack (3);
    const auto provided = writeCueTrack (4);

    EXPECT_EQ (WaveformViewTestAccess::currentCueFile (view), juce::File());

    view.setFileProvider ([provided]
                          { return provided; });
    EXPECT_EQ (WaveformViewTestAccess::currentCueFile (view), provided);

    view.setFilePath (track.getFullPathName());
    EXPECT_EQ (WaveformViewTestAccess::currentCueFile (view), track);

    // A missing file, a folder and a relative path are all rejected, so each falls back to the
    // provider's file.
    for (const auto& path : { cueFileForNumber (9).getFullPathName(), track.getParentDirectory().getFullPathName(), juce::String ("relative/x.wav") })
    {
        view.setFilePath (path);
        EXPECT_EQ (WaveformViewTestAccess::currentCueFile (view), provided) << path;
    }
}

TEST_F (WaveformViewTest, ADragThatMoves7PixelsStartsNothingAndOneThatMoves8OffersTheCopyOncePerPress)
{
    const auto track = writeCueTrack();
    view.setFilePath (track.getFullPathName());
    view.setVoiceWord ("female");

    const juce::Point<float> down (100.0f, 50.0f);
    view.mouseDown (mouseEvent (view, down, down, false));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (7.0f, 0.0f), true));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (4.9f, 4.9f), true)); // 6.93 rounds to 7
    EXPECT_TRUE (offered.isEmpty());

    // The distance counts in any direction, so 8 pixels straight up is enough to start the drag.
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (0.0f, -8.0f), true));
    ASSERT_EQ (offered.size(), 1);
    // What is offered is the drag copy named from the track and the voice word, with the same
    // content, never the track itself.
    EXPECT_EQ (offered[0], makeDragTempFile (track, "female"));
    EXPECT_NE (offered[0], track);
    EXPECT_EQ (offered[0].loadFileAsString(), track.loadFileAsString());

    // Once a press has started a drag, further movement offers nothing more.
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (40.0f, 0.0f), true));
    EXPECT_EQ (offered.size(), 1) << "one drag per press";

    view.mouseUp (mouseEvent (view, down, down + juce::Point<float> (40.0f, 0.0f), true));
    // A release followed by a new press re-arms the drag. That drag gets a fresh name, and the
    // earlier copy is not removed.
    view.mouseDown (mouseEvent (view, down, down, false));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (9.0f, 0.0f), true));
    ASSERT_EQ (offered.size(), 2);
    EXPECT_NE (offered[1], offered[0]) << "every drag hands out a name of its own";
    EXPECT_EQ (offered[1].loadFileAsString(), track.loadFileAsString());
    EXPECT_TRUE (offered[0].existsAsFile()) << "what the first drag handed out stays";
}

TEST_F (WaveformViewTest, ALongTracksDragWaitsForItsCopyAsksForItOnceAndStartsWhenItIsThere)
{
    // A long track's copy must be made ahead of time. Without it, dragging past the threshold
    // offers nothing and calls the missing-copy callback once for the press, however many drag
    // events follow.
    const auto track = writeLongCueTrack (3);

    int asked = 0;
    view.setFilePath (track.getFullPathName());
    view.setVoiceWord ("male");
    view.setOnDragCopyMissing ([&asked] { ++asked; });

    const juce::Point<float> down (100.0f, 50.0f);
    view.mouseDown (mouseEvent (view, down, down, false));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (10.0f, 0.0f), true));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (20.0f, 0.0f), true));
    EXPECT_TRUE (offered.isEmpty());
    EXPECT_EQ (asked, 1) << "once a press";

    ASSERT_TRUE (prepareDragCopies (track)); // what the owner has done off the message thread
    // Once the copy exists, the next drag event in the same press offers it without asking again,
    // and its size matches the track's.
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (30.0f, 0.0f), true));
    ASSERT_EQ (offered.size(), 1);
    EXPECT_EQ (offered[0].getSize(), track.getSize());
    EXPECT_EQ (asked, 1);
}

TEST_F (WaveformViewTest, WithoutACueFileADragStartsNothing)
{
    // The path is never written and the provider gives an empty File, so there is no cue file and
    // no drag starts.
    view.setFilePath (cueFileForNumber (3).getFullPathName());
    view.setFileProvider ([]
                          { return juce::File(); });

    const juce::Point<float> down (100.0f, 50.0f);
    view.mouseDown (mouseEvent (view, down, down, false));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (30.0f, 0.0f), true));

    EXPECT_TRUE (offered.isEmpty());
    EXPECT_FALSE (WaveformViewTestAccess::dragStarted (view));
}

TEST_F (WaveformViewTest, WhenNoCopyCanBeMadeNoDragStartsAndTheRenderedWavIsNeverOffered)
{
    const auto track = writeCueTrack();
    view.setFilePath (track.getFullPathName());
    // A plain file occupies the drag folder's path under the home's .cache, so no copy can be made
    // and makeDragCopy returns an empty File. The drag then offers nothing at all rather than the
    // track itself.
    folders.home().getChildFile (".cache/Cuewright").replaceWithText ("a file where the drag folder belongs");

    EXPECT_EQ (WaveformViewTestAccess::makeDragCopy (view), juce::File());

    const juce::Point<float> down (100.0f, 50.0f);
    view.mouseDown (mouseEvent (view, down, down, false));
    view.mouseDrag (mouseEvent (view, down, down + juce::Point<float> (30.0f, 0.0f), true));
    EXPECT_TRUE (offered.isEmpty());
    EXPECT_FALSE (WaveformViewTestAccess::dragStarted (view));
}

TEST_F (WaveformViewTest, ADragLeavesCopiesOfEarlierRendersInTheDragFolder)
{
    // The copy's name carries the track's modification time in milliseconds. A re-render with a
    // later time therefore gets a new name, and the first copy keeps the first render's content.
    const auto track = writeCueTrack (3, "first render");
    ASSERT_TRUE (track.setLastModificationTime (juce::Time (2026, 3, 1, 9, 0, 0, 0)));
    view.setFilePath (track.getFullPathName());
    view.setVoiceWord ("male");
    const auto first = WaveformViewTestAccess::makeDragCopy (view);

    track.replaceWithText ("second render");
    ASSERT_TRUE (track.setLastModificationTime (juce::Time (2026, 3, 1, 9, 1, 0, 0)));
    const auto second = WaveformViewTestAccess::makeDragCopy (view);

    EXPECT_NE (first, second);
    EXPECT_EQ (first.loadFileAsString(), "first render");
    EXPECT_EQ (second.loadFileAsString(), "second render");
    EXPECT_EQ (second.getFileName(), "drag_Cuewrigth_cue_3_male_t" + juce::String (track.getLastModificationTime().toMilliseconds()) + ".wav");
}

TEST_F (WaveformViewTest, ADoubleClickRevealsOnlyAnExistingCueFile)
{
    int reveals = 0;
    // The callback runs only for a cue file that exists on disk. An empty callback is simply
    // skipped.
    view.setOnReveal ([&reveals]
                      { ++reveals; });
    const juce::Point<float> at (10.0f, 10.0f);

    view.setFilePath (cueFileForNumber (3).getFullPathName());
    view.mouseDoubleClick (mouseEvent (view, at, at, false, 2));
    EXPECT_EQ (reveals, 0);

    writeCueTrack (3);
    view.mouseDoubleClick (mouseEvent (view, at, at, false, 2));
    EXPECT_EQ (reveals, 1);

    view.setOnReveal ({});
    view.mouseDoubleClick (mouseEvent (view, at, at, false, 2)); // nothing to call: nothing happens
    EXPECT_EQ (reveals, 1);
}

TEST_F (WaveformViewTest, AWaveformShownWhileTheTrackLoadsIsNotRevealedAgainWhenTheLoadEnds)
{
    // -1 fills the whole thumbnail, as loadAudio's complete case does.
    fillThumbnail (thumbnail, rate, fourSeconds, 0.3f, -1);
    view.updateLoadState (true, false, false);
    view.updateLoadState (false, true, true); // the waveform is complete, the buffer still loads
    ASSERT_TRUE (view.isFading());
    advance (1000);
    ASSERT_FALSE (view.isFading());

    // Ending the load again, once the reveal has finished, leaves the progress at 1 instead of
    // starting over. Only the start of a new load, true then false, arms another reveal.
    view.updateLoadState (false, true, true); // the buffer is filled
    EXPECT_FALSE (view.isFading());
    EXPECT_FLOAT_EQ (view.getFadeProgress(), 1.0f);

    // A new track's load starts a new reveal.
    view.updateLoadState (true, false, false);
    view.updateLoadState (false, true, true);
    EXPECT_TRUE (view.isFading());
}

#include "editor/WaveformView.h"

#include "cues/CueFiles.h"
#include "support/InterfaceLabels.h"
#include "ui/BusySpinner.h"
#include "ui/TextLineBreaking.h"
#include "ui/UiFonts.h"

#include <cmath>

namespace
{
constexpr int animationIntervalMs = 16;
constexpr float revealDurationMs = 1000.0f;
constexpr float spinnerStep = 0.22f;   ///< radians per tick of the loading spinner
constexpr int dragThresholdPixels = 7; ///< a press must move further than this to drag
constexpr int tacticalGridStep = 28;

bool isExistingFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

/** How a file is named to the platform's external drag. JUCE 7 on Linux writes a path into the
    XDND "text/uri-list" as "file://" + path without escaping anything, which is no valid URI
    for a path with a space, a "%" or a non-ASCII letter, and hosts that read URIs strictly
    refuse such a drop. A URI it is given is passed on unchanged, so it gets an escaped one. */
juce::String externalDragItem (const juce::File& file)
{
#if JUCE_LINUX
    return juce::URL (file).toString (false);
#else
    return file.getFullPathName();
#endif
}
} // namespace

WaveformView::WaveformView (juce::AudioThumbnail& thumbnailToShow)
    : thumbnail (thumbnailToShow), clock ([]
                                          { return juce::Time::getMillisecondCounter(); })
    , startExternalDrag ([this] (const juce::File& file)
                         {
                             // Move allowed: the target may take the file away, which is why it
                             // is handed a name of its own.
                             return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ externalDragItem (file) }, true, this); })
{
    thumbnail.addChangeListener (this);
}

WaveformView::~WaveformView()
{
    detachFromThumbnail();
}

void WaveformView::detachFromThumbnail()
{
    stopTimer();

    thumbnail.removeChangeListener (this); // harmless when already removed

    loading = false;
    fading = false;
}

void WaveformView::setFileProvider (std::function<juce::File()> provider) { fileProvider = std::move (provider); }
void WaveformView::setOnReveal (std::function<void()> function) { onReveal = std::move (function); }
void WaveformView::setOnDragCopyMissing (std::function<void()> function) { onDragCopyMissing = std::move (function); }
void WaveformView::setFilePath (const juce::String& path) { filePath = path; }
void WaveformView::setVoiceWord (const juce::String& word) { voiceWord = word; }

void WaveformView::setThemeMode (int mode)
{
    palette = makeThemePalette (mode);
    repaint();
}

void WaveformView::setScale (float newScale)
{
    scale = juce::jmax (newScale, 0.75f);
    repaint();
}

//==============================================================================
void WaveformView::updateLoadState (bool loadingNow, bool hasAudio, bool thumbnailFullyLoaded)
{
    const auto wasLoading = loading;
    loading = loadingNow;

    if (loadingNow)
    {
        awaitingThumbnail = false;
        revealed = false;
        fading = false;
        fadeProgress = 0.0f;

        // A spinner that already turns keeps its phase; a reveal in progress is dropped.
        if (! (wasLoading && isTimerRunning()))
        {
            if (! isTimerRunning())
                spinnerPhase = 0.0f;

            startTimer (animationIntervalMs);
        }

        repaint();
        return;
    }

    if (! hasAudio)
    {
        awaitingThumbnail = false;
        revealed = false;
        fading = false;
        fadeProgress = 0.0f;
        stopTimer();
        repaint();
        return;
    }

    awaitingThumbnail = ! thumbnailFullyLoaded;

    if (thumbnailFullyLoaded)
    {
        // The waveform shown while the playback buffer loaded stays as it is when the load ends.
        if (revealed)
            repaint();
        else if (thumbnail.isFullyLoaded())
            startFade();

        return;
    }

    revealed = false;

    if (! isTimerRunning())
    {
        spinnerPhase = 0.0f;
        startTimer (animationIntervalMs);
    }

    repaint();
}

void WaveformView::startFade()
{
    awaitingThumbnail = false;
    revealed = true;
    fading = true;
    fadeProgress = 0.0f;
    fadeStart = clock();
    startTimer (animationIntervalMs);
    repaint();
}

void WaveformView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (awaitingThumbnail && thumbnail.isFullyLoaded())
    {
        startFade();
        return;
    }

    if (! fading) // the reveal's timer repaints then
        repaint();
}

void WaveformView::timerCallback()
{
    if (loading || awaitingThumbnail)
    {
        spinnerPhase = std::fmod (spinnerPhase + spinnerStep, juce::MathConstants<float>::twoPi);
        repaint();
        return;
    }

    const auto elapsed = clock() - fadeStart; // unsigned: correct across the counter's wrap
    fadeProgress = juce::jlimit (0.0f, 1.0f, (float) elapsed / revealDurationMs);
    repaint();

    if (fadeProgress >= 1.0f)
    {
        fading = false;
        fadeProgress = 1.0f;
        stopTimer();
    }
}

//==============================================================================
juce::File WaveformView::currentCueFile() const
{
    // juce::File takes absolute paths only; a stored path of any other form names no file.
    if (filePath.isNotEmpty() && juce::File::isAbsolutePath (filePath))
        if (const juce::File file (filePath); file.existsAsFile())
            return file;

    if (fileProvider != nullptr)
        return fileProvider();

    return {};
}

juce::File WaveformView::makeDragCopy() const
{
    const auto source = currentCueFile();

    if (! isExistingFile (source))
        return {};

    return ::makeDragCopy (source, voiceWord);
}

//==============================================================================
void WaveformView::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
    dragCopyAsked = false;
}

void WaveformView::mouseDrag (const juce::MouseEvent& event)
{
    if (dragStarted || event.getDistanceFromDragStart() <= dragThresholdPixels)
        return;

    const auto file = makeDragCopy();

    if (! isExistingFile (file))
    {
        // A long track's copy is still being made (or was removed): have it made, and try again
        // as the mouse moves on.
        if (! dragCopyAsked && isExistingFile (currentCueFile()) && onDragCopyMissing != nullptr)
        {
            dragCopyAsked = true;
            onDragCopyMissing();
        }

        return;
    }

    dragStarted = true;

    // A name nobody was handed is not kept.
    if (! startExternalDrag (file))
        file.deleteFile();
}

void WaveformView::mouseUp (const juce::MouseEvent&)
{
    dragStarted = false;
}

void WaveformView::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onReveal != nullptr && isExistingFile (currentCueFile()))
        onReveal();
}

//==============================================================================
void WaveformView::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (palette.well);

    if (palette.isTactical())
    {
        g.setColour (palette.divider.withAlpha ((juce::uint8) 0x38));

        for (int x = tacticalGridStep; x < w; x += tacticalGridStep)
            g.fillRect (x, 0, 1, h);

        for (int y = tacticalGridStep; y < h; y += tacticalGridStep)
            g.fillRect (0, y, w, 1);
    }

    if (loading || awaitingThumbnail)
    {
        const auto textHeight = juce::jmin (22.0f * scale, (float) h);
        const auto above = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h - textHeight);
        const auto spinner = above.withSizeKeepingCentre (0.75f * above.getWidth(), 0.75f * above.getHeight());
        drawBusySpinner (g, palette, spinner.toNearestInt(), scale, 58.0f, spinnerPhase);

        const auto strip = juce::jmin (h, juce::roundToInt (26.0f * scale));
        g.setColour (palette.textMuted);
        g.setFont (juce::Font (makeUiFont (11.0f * scale, UiFontStyle::regular)));
        g.drawText (textLoadingWaveform(), 0, h - strip, w, strip, juce::Justification::centred, true);
        return;
    }

    const auto totalLength = thumbnail.getTotalLength();

    if (totalLength <= 0.0)
    {
        g.setColour (palette.textMuted);
        g.setFont (juce::Font (makeUiFont (13.0f, UiFontStyle::regular)));
        g.drawText (textNoWaveformYet(), getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    // Ease-out cubic: the waveform grows from the left, fast at first.
    const auto reveal = fading ? 1.0f - std::pow (1.0f - fadeProgress, 3.0f) : 1.0f;
    const juce::Rectangle<int> area (2, 2, juce::jmax (0, w - 4), juce::jmax (0, h - 4));

    if (! area.isEmpty())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (2, 2, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * reveal)), area.getHeight());
        g.setColour (palette.waveform);
        thumbnail.drawChannels (g, area, 0.0, totalLength, 1.0f);
    }

    if (reveal >= 1.0f && isExistingFile (currentCueFile()))
    {
        g.setColour (palette.textSecondary.withAlpha ((juce::uint8) 0xd9));
        g.setFont (juce::Font (makeUiFont (10.0f, UiFontStyle::regular)));
        TextLineBreaking::drawFittedText (g, textDragAudioHint(),
                                          juce::Rectangle<int> (6, 6, juce::jmax (0, w - 12), juce::jmax (0, h - 12)),
                                          juce::Justification::bottomRight,
                                          2);
    }
}

#include "editor/WaveformView.h"

#include "cues/CueFiles.h"
#include "ui/BusySpinner.h"
#include "ui/UiFonts.h"

WaveformView::WaveformView (juce::AudioThumbnail& thumbnailToShow)
    : thumbnail (thumbnailToShow)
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

void WaveformView::updateLoadState (bool loadingNow, bool hasAudio, bool thumbnailFullyLoaded)
{
    // TODO: the loading spinner, the wait for the thumbnail and the reveal.
    juce::ignoreUnused (loadingNow, hasAudio, thumbnailFullyLoaded);
}

void WaveformView::startFade()
{
    // TODO: begin the one-second reveal on the 16 ms timer.
}

juce::File WaveformView::currentCueFile() const
{
    // TODO: filePath when it names an existing file, else the provider's.
    return {};
}

juce::File WaveformView::makeDragCopy() const
{
    // TODO: a makeDragTempFile copy of the current cue file, else the file itself.
    return {};
}

//==============================================================================
void WaveformView::mouseDown (const juce::MouseEvent& event)
{
    juce::ignoreUnused (event);
    dragStarted = false;
}

void WaveformView::mouseDrag (const juce::MouseEvent& event)
{
    // TODO: past 7 pixels, an external drag of the drag copy, once per press.
    juce::ignoreUnused (event);
}

void WaveformView::mouseUp (const juce::MouseEvent& event)
{
    juce::ignoreUnused (event);
    dragStarted = false;
}

void WaveformView::mouseDoubleClick (const juce::MouseEvent& event)
{
    // TODO: onReveal when the current cue file exists.
    juce::ignoreUnused (event);
}

void WaveformView::paint (juce::Graphics& g)
{
    // TODO: well fill, Tactical grid, spinner or "No waveform yet" or the waveform and the hint.
    juce::ignoreUnused (g);
}

void WaveformView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // TODO: start the reveal when the awaited thumbnail is complete, else repaint.
    juce::ignoreUnused (source);
}

void WaveformView::timerCallback()
{
    // TODO: turn the spinner, or advance the reveal and stop at 1.
}

#pragma once

#include "ui/ThemePalette.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The rendered cue track: a loading spinner until its waveform is there (a new track's comes with
    the render, a restored track's once the cue audio is read), the waveform revealed left to right
    over one second, and a hint; dragging starts an external drag of a copy of the cue WAV, a double
    click reveals it in the file browser. Listens to the processor's thumbnail (not owned). Message
    thread only.
*/
class WaveformView : public juce::Component,
                     public juce::ChangeListener,
                     public juce::Timer
{
public:
    /** Registers the view as a change listener of the thumbnail. */
    explicit WaveformView (juce::AudioThumbnail& thumbnailToShow);

    /** Stops the timer, unregisters from the thumbnail, clears loading and fading. */
    ~WaveformView() override;

    void setFileProvider (std::function<juce::File()> provider);
    void setOnReveal (std::function<void()> function);
    /** Called (once a press) when a drag finds the track's drag copy not ready: the owner has it
        made off the message thread, and the drag starts once it is there. */
    void setOnDragCopyMissing (std::function<void()> function);
    void setFilePath (const juce::String& path);
    /** "male" or "female": used for the name of the drag copy. */
    void setVoiceWord (const juce::String& word);

    /** palette = makeThemePalette (mode), repaint. */
    void setThemeMode (int mode);
    /** max (value, 0.75), repaint. */
    void setScale (float newScale);

    /** Drives the display states from the processor's published figures: `loadingNow` while
        the waveform is still to come, `hasAudio` once there is a track whose waveform is shown or
        awaited. A waveform already revealed is not revealed again. */
    void updateLoadState (bool loadingNow, bool hasAudio, bool thumbnailFullyLoaded);

    /** Stops the timer, unregisters from the thumbnail and clears the load-state flags (the
        editor's destructor calls it before the processor shuts down). */
    void detachFromThumbnail();

    bool isLoading() const noexcept { return loading; }
    bool isAwaitingThumbnail() const noexcept { return awaitingThumbnail; }
    bool isFading() const noexcept { return fading; }
    float getFadeProgress() const noexcept { return fadeProgress; }
    const ThemePalette& getPalette() const noexcept { return palette; }
    float getScale() const noexcept { return scale; }
    const juce::String& getFilePath() const noexcept { return filePath; }
    const juce::String& getVoiceWord() const noexcept { return voiceWord; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

private:
    friend struct WaveformViewTestAccess;

    /** filePath when it names an existing file, else the provider's file, else none. */
    juce::File currentCueFile() const;

    /** A file to drag under a name no drag handed out before (the target may move it away or use
        it in place); none when no copy is ready or there is no source: the cue WAV itself is never
        dragged. */
    juce::File makeDragCopy() const;

    /** Starts the one-second reveal of a newly loaded waveform. */
    void startFade();

    juce::AudioThumbnail& thumbnail;
    std::function<juce::File()> fileProvider;
    std::function<void()> onReveal;
    juce::String filePath;
    juce::String voiceWord;
    bool dragStarted = false; ///< the current press has already started an external drag
    bool dragCopyAsked = false; ///< the current press has asked for the drag copy to be made
    std::function<void()> onDragCopyMissing;
    ThemePalette palette = makeThemePalette (0);
    bool loading = false;           ///< the processor is loading the cue audio
    bool awaitingThumbnail = false; ///< cue audio exists but the thumbnail is not complete
    bool fading = false;            ///< the reveal runs
    bool revealed = false;          ///< the waveform shown has had its reveal (a later update keeps it)
    float fadeProgress = 1.0f;      ///< 0..1 progress of the reveal
    float spinnerPhase = 0.0f;      ///< start angle (radians) of the loading spinner
    float scale = 1.0f;             ///< at least 0.75
    juce::uint32 fadeStart = 0;     ///< millisecond counter when the reveal began

    /** The millisecond counter the reveal is timed with: juce::Time::getMillisecondCounter, or a
        test's own clock. */
    std::function<juce::uint32()> clock;

    /** Hands one file to the platform's external file drag, or to a test that watches what is
        offered; false when no drag started. */
    std::function<bool (const juce::File&)> startExternalDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformView)
};

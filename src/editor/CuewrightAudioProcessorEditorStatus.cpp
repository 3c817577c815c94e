// The status refresh, the texts of the window, the generating display and the busy overlay.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/BusyOverlayFinish.h"
#include "editor/EditorLayoutHelpers.h"
#include "editor/EditorStatusTexts.h"
#include "editor/EditorThemeHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/EngineTexts.h"
#include "support/InterfaceLabels.h"
#include "support/UiLanguage.h"
#include "ui/UiFonts.h"

namespace
{
constexpr juce::uint32 generatingDisplayMinimumMs = 500;
constexpr juce::int32 busyOverlayMinimumMs = 300;
constexpr float spinnerStep = 0.22f;
constexpr float dimmedAlpha = 0.45f;

// States in which the timer advances animationTick and keeps its quick interval; refreshStatus
// also uses them to decide whether animationTick may keep counting.
bool isAnimatedState (WorkflowState state)
{
    return state == WorkflowState::RecordingActive || state == WorkflowState::Generating || state == WorkflowState::Error;
}

// Compares first, so an unchanged text leaves the label untouched; dontSendNotification keeps the
// label's listeners quiet either way.
void setTextQuietly (juce::Label& label, const juce::String& text)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);
}

void setToggleQuietly (juce::Button& toggle, bool on)
{
    if (toggle.getToggleState() != on)
        toggle.setToggleState (on, juce::dontSendNotification);
}

/** The keyboard focus lies in the slider (its text box or one of its buttons). */
bool hasFocusInside (const juce::Component& component)
{
    // The slider counts as focused when it holds the focus itself or when the focus lies in any
    // child, such as its text box.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == &component || component.isParentOf (focused));
}

// Decides in refreshStatus whether the display area needs repainting. A transport field that the
// display shows but that is not compared here would change on screen only when something else
// triggers a repaint.
bool sameTransport (const TransportDisplay& a, const TransportDisplay& b)
{
    return a.isPlaying == b.isPlaying && a.displayBar == b.displayBar && a.hostBar == b.hostBar
           && a.customStartApplied == b.customStartApplied && a.bpmText == b.bpmText && a.timeSigText == b.timeSigText
           && a.pastTimelineEnd == b.pastTimelineEnd && a.atProjectStart == b.atProjectStart
           && a.displayBarValid == b.displayBarValid && a.hasBpm == b.hasBpm && a.bpm == b.bpm;
}
} // namespace

// Called by the editor's timer at statusRefreshMs or idleStatusRefreshMs; it advances animations,
// ends the generating display when due, refreshes the status and picks the next interval.
void CuewrightAudioProcessorEditor::timerCallback()
{
    if (processor.isShuttingDown())
        return;

    processor.feedRecordPass ({}); // returns at once on the message thread

    const auto state = processor.getStatus().state;
    noteGenerationRunId (processor.getGenerationRunId());

    if (isAnimatedState (state) || isOverlayShowing())
        ++animationTick;

    const auto now = displayClock.now();
    // A run counts as finished once the processor's finished count has reached the run id last
    // seen. For example, with lastGenerationRunId 3 and 3 runs finished, done is true. A last id
    // of 0 means no run has been seen yet, so done stays false.
    const auto done = lastGenerationRunId != 0
                      && (juce::uint32) processor.getGenerationRunsFinished() >= (juce::uint32) lastGenerationRunId;
    auto animate = busyOverlayShown;

    // A value of 1 means the display was begun by beginGeneratingDisplay and has not yet been
    // ended here.
    if (generatingDisplay == 1)
    {
        // This is latched so that completion seen before the minimum time has passed is not lost
        // on later ticks.
        if (done)
            generationCompletionSeen = true;

        // Shown for at least 500 ms, and until the processor has counted the run as finished.
        if (generationCompletionSeen && now - generatingDisplayStart >= generatingDisplayMinimumMs)
        {
            // Clearing generatingDisplay lets the next refreshStatus hide the overlay, unless the
            // busy overlay is also up.
            generatingDisplay = 0;
            generationCompletionSeen = false;
        }
        else
        {
            animate = true;
        }
    }

    // The spinner turns only while the busy overlay is up or the generating display is held; its
    // phase is also handed to the overlay in layoutBusyOverlay.
    if (animate)
    {
        spinnerPhase += spinnerStep;
        generatingOverlay.setPhase (spinnerPhase);
        generatingOverlay.repaint();
    }

    refreshStatus();

    // A scrolled Settings page moves the focused control without a focus change.
    focusRing.update();

    // Quick while anything on show moves or the user is at work; otherwise only often enough to
    // notice the host starting to play (the audio thread cannot wake this window).
    const auto userActive = userActivitySeen && now - lastUserActivity < userActivityQuickMs;
    // Any single reason on this list keeps the quick interval; only when all of them are false
    // does the timer fall back to idleStatusRefreshMs.
    const auto moving = animate || isAnimatedState (state) || isOverlayShowing() || generatingDisplay != 0
                        || busyOverlayShown || processor.getTransportDisplay().isPlaying || userActive;
    const auto wantedMs = moving ? statusRefreshMs : idleStatusRefreshMs;

    // startTimer restarts the countdown, so it is called only when the interval actually changes,
    // never on every tick.
    if (getTimerInterval() != wantedMs)
        startTimer (wantedMs);
}

// Switches to the quick interval at once, without waiting for the next idle tick. timerCallback
// then keeps it for userActivityQuickMs after the last activity.
void CuewrightAudioProcessorEditor::noteUserActivity()
{
    lastUserActivity = displayClock.now();
    userActivitySeen = true;

    if (getTimerInterval() != statusRefreshMs)
        startTimer (statusRefreshMs);
}

// Pulls the processor's status and transport into every label, toggle, enable state and overlay of
// the window, then repaints the display area only if what it shows has changed. It is called by
// the timer, by applyTexts, from showBusyOverlay's posted message and after a MIDI import.
void CuewrightAudioProcessorEditor::refreshStatus()
{
    if (page == EditorPage::settings)
        settingsPanel.refreshFromProcessor();

    const auto status = processor.getStatus();
    const auto transport = processor.getTransportDisplay();
    const auto hostKind = processor.getHostKind();
    noteGenerationRunId (processor.getGenerationRunId());

    const auto& settings = status.settings;
    const auto mode = (juce::int32) settings.barReadingMode;
    // A barReadingMode of 1 selects item 2 (Tactical); every other mode selects item 1. These ids
    // match the items that applyTexts adds.
    const auto wantedModeItem = mode == 1 ? 2 : 1;

    if (readingModeBox.getSelectedId() != wantedModeItem)
        readingModeBox.setSelectedId (wantedModeItem, juce::dontSendNotification);

    // The reading mode also serves as the theme, so a changed mode reapplies the whole theme;
    // otherwise only the selector's colours are set again.
    if (mode == themeMode)
        updateReadingModeComboColours();
    else
        applyTheme (mode);

    const auto onWork = page == EditorPage::work;
    const auto overlayShowing = isOverlayShowing();

    setTextQuietly (statusMessageLabel, statusLineText (status, transport, hostKind));
    statusMessageLabel.setVisible (onWork);
    setTextQuietly (transportLabel, transportLineText (transport));
    transportLabel.setVisible (onWork);

    const auto headings = textReadoutHeadings (settings.barOptions.announceBars,
                                               settings.previewOptions.announceTimeSigPreview,
                                               settings.previewOptions.announceTempoPreview);
    setTextQuietly (readoutHeadingsLabel, headings);
    readoutHeadingsLabel.setVisible (onWork && headings.isNotEmpty());

    voicePackIndicator.setValue ((juce::int32) settings.speechVoicePack);
    announcementLanguageIndicator.setValue ((juce::int32) settings.announcementLanguage);
    voicePackIndicator.setVisible (onWork);
    announcementLanguageIndicator.setVisible (onWork);
    uiLanguageButton.setVisible (true);

    setTextQuietly (barDisplayLabel, barDisplayText (status, transport, hostKind, overlayShowing));

    projectBarLabel.setVisible (onWork && transport.customStartApplied);
    setTextQuietly (projectBarLabel, transport.customStartApplied ? textProjectBar (transport.hostBar) : juce::String());

    // The fitted font follows the new text.
    if (onWork && barNumberTop < barNumberBottom)
        layoutBarNumberDisplay (barNumberArea, barNumberTop, barNumberBottom);

    const auto state = status.state;
    const auto animated = isAnimatedState (state) || overlayShowing;

    // A new state restarts animationTick at 0, so its blink starts from the beginning of its
    // phase.
    if ((juce::int32) state != lastState)
        animationTick = 0;

    lastState = (juce::int32) state;

    if (! animated)
        animationTick = 0;

    setToggleQuietly (announceBarsToggle, settings.barOptions.announceBars);
    setToggleQuietly (tempoPreviewToggle, settings.previewOptions.announceTempoPreview);
    setToggleQuietly (timeSigPreviewToggle, settings.previewOptions.announceTimeSigPreview);

    // There are three cases: with no overlay, the generating overlay is hidden; with the
    // generating display alone, the spinner sits over the bar number; with the busy overlay, the
    // overlay covers the whole window through layoutBusyOverlay.
    if (! overlayShowing)
    {
        if (generatingOverlay.isVisible())
            generatingOverlay.setVisible (false);

        // A control that lost the focus to the overlay or by being disabled takes it back.
        if (! midiDropOverlay.isVisible())
            focusKeeper.giveFocusBackIfDue();
    }
    else if (generatingDisplay != 0 && ! busyOverlayShown)
    {
        if (generatingOverlay.getPalette().mode != palette.mode)
            generatingOverlay.setThemePalette (palette);

        if (generatingOverlay.getScale() != juce::jmax (scale, 0.75f))
            generatingOverlay.setScale (scale);

        generatingOverlay.setSpinnerArea (barDisplayLabel.getBounds());
        generatingOverlay.setSpinnerFontHeight (barFontHeight);

        if (! generatingOverlay.isVisible())
        {
            generatingOverlay.setVisible (true);
            generatingOverlay.toFront (false);
        }

        // Keyboard keys must not reach controls that the overlay covers.
        keepKeysOffCoveredControls();
    }
    else
    {
        layoutBusyOverlay();
    }

    // Enable states: nothing that changes settings or starts work while locked.
    const auto locked = state == WorkflowState::Generating || overlayShowing;
    // Generating is possible only from Recorded or Ready and never while locked.
    const auto canGenerate = ! locked && (state == WorkflowState::Recorded || state == WorkflowState::Ready);

    if (generateButton.isEnabled() != canGenerate)
    {
        generateButton.setEnabled (canGenerate);
        repaintStatusArea();
    }

    // Muting is allowed when cue audio is loaded or when the output WAV path names a file that
    // exists on disk.
    const auto hasCueFile = status.hasCueAudio
                            || (status.outputWavPath.isNotEmpty() && juce::File (status.outputWavPath).existsAsFile());
    muteToggle.setEnabled (! locked && hasCueFile);
    setToggleQuietly (muteToggle, status.previewMuted);

    // Clearing needs a timeline and is refused while a pass is being recorded.
    clearButton.setEnabled (status.hasTimeline && state != WorkflowState::RecordingActive && ! locked);

    // While locked, the tabs, the settings panel and every settings control are disabled together.
    for (auto* component : std::initializer_list<juce::Component*>{ &workTab, &settingsTab, &settingsPanel, &readingModeBox, &announceBarsToggle, &tempoPreviewToggle, &timeSigPreviewToggle, &useCustomStartBarToggle, &useCustomEndBarToggle })
        component->setEnabled (! locked);

    updateReadingModeComboColours();
    customStartBarSlider.setEnabled (! locked && useCustomStartBarToggle.getToggleState());
    customEndBarSlider.setEnabled (! locked && useCustomEndBarToggle.getToggleState());

    // The custom bar controls are brought up to date only when unlocked; while locked, only their
    // labels are dimmed to dimmedAlpha.
    if (! locked)
    {
        updateCustomStartBarControls();
        updateCustomEndBarControls();

        // A value the user is typing or stepping is not overwritten.
        const auto& bars = settings.barOptions;

        // If either slider holds the focus, neither slider nor toggle is synced from the settings
        // on this refresh.
        if (! hasFocusInside (customStartBarSlider) && ! hasFocusInside (customEndBarSlider))
        {
            if (useCustomStartBarToggle.getToggleState() != bars.useCustomStartBar)
            {
                useCustomStartBarToggle.setToggleState (bars.useCustomStartBar, juce::dontSendNotification);
                updateCustomStartBarControls();
            }

            if ((juce::int32) customStartBarSlider.getValue() != bars.customStartBar)
                customStartBarSlider.setValue ((double) bars.customStartBar, juce::dontSendNotification);

            if (useCustomEndBarToggle.getToggleState() != bars.useCustomEndBar)
            {
                useCustomEndBarToggle.setToggleState (bars.useCustomEndBar, juce::dontSendNotification);
                updateCustomEndBarControls();
            }

            if ((juce::int32) customEndBarSlider.getValue() != bars.customEndBar)
                customEndBarSlider.setValue ((double) bars.customEndBar, juce::dontSendNotification);
        }
    }
    else
    {
        for (auto* label : { &customStartBarLabel, &customStartBarPrefixLabel, &customStartBarSuffixLabel, &customEndBarLabel, &customEndBarPrefixLabel, &customEndBarSuffixLabel })
            label->setAlpha (dimmedAlpha);
    }

    waveformView.setVisible (onWork);

    if (waveformView.getFilePath() != status.outputWavPath)
        waveformView.setFilePath (status.outputWavPath);

    // The waveform view gets the word "female" only for the female voice pack; every other pack
    // gets "male".
    const juce::String voiceWord (settings.speechVoicePack == SpeechVoicePack::female ? "female" : "male");

    if (waveformView.getVoiceWord() != voiceWord)
        waveformView.setVoiceWord (voiceWord);

    // A complete waveform is shown while the playback buffer is still being filled.
    const auto waveformLoading = status.cueAudioLoading && ! status.cueWaveformReady;

    // The load state is passed on when the status revision moves or when the loading flag differs
    // from the view's own. This keeps the thumbnail check off the ticks on which nothing changed.
    if (status.revision != lastStatusRevision || waveformLoading != waveformView.isLoading())
    {
        lastStatusRevision = status.revision;
        waveformView.updateLoadState (waveformLoading, status.hasCueAudio || status.cueWaveformReady,
                                      processor.getThumbnail().isFullyLoaded());
    }

    // What the editor paints itself in the display (state lamp or tag, its blink) follows the state
    // and the transport: repaint it when they changed, not on every tick. A blinking lamp (an error,
    // a pass being recorded, the host playing a ready track) changes only with its lit and glowing
    // phase: that is compared rather than the tick, so a lamp that blinks once a second costs two
    // repaints a second, not fifteen.
    const auto look = stateDisplayLook (palette,
                                        lastState,
                                        animationTick,
                                        overlayShowing,
                                        transport,
                                        hostKind == HostKind::cubase,
                                        juce::Time::getMillisecondCounterHiRes());
    // Every value that the editor itself paints over the display is compared with the value it
    // last painted. The last-painted values are stored only when a repaint is actually issued
    // below.
    const auto displayChanged = ! sameTransport (transport, lastDisplayedTransport) || state != lastDisplayedState
                                || status.stateMessage != lastDisplayedMessage
                                || page != lastDisplayedPage || themeMode != lastDisplayedTheme || overlayShowing != lastDisplayedOverlay
                                || look.on != lastDisplayedLampOn || look.glow != lastDisplayedLampGlow;

    // Nothing is painted over the display while a dialog is up, but what changed under it (a label)
    // was repainted without the number, lamp and rule: once the dialog has gone the display is
    // repainted whole, even when it shows what it showed before the dialog.
    const auto underDialog = juce::Component::getCurrentlyModalComponent() != nullptr;

    // While a dialog is up, nothing is stored, so the flag forces one full repaint once the dialog
    // has gone.
    if (underDialog)
    {
        displayHiddenByDialog = true;
    }
    else if (displayChanged || displayHiddenByDialog)
    {
        displayHiddenByDialog = false;
        lastDisplayedTransport = transport;
        lastDisplayedState = state;
        lastDisplayedMessage = status.stateMessage;
        lastDisplayedPage = page;
        lastDisplayedTheme = themeMode;
        lastDisplayedOverlay = overlayShowing;
        lastDisplayedLampOn = look.on;
        lastDisplayedLampGlow = look.glow;
        repaint (displayArea);
    }
}

// Applies the current interface language to every text of the window, then refreshes and lays out
// again, because the widths of the captions follow the new texts.
void CuewrightAudioProcessorEditor::applyTexts()
{
    processor.relocalizeStateMessage();
    processor.followUiLanguage();

    workTab.setButtonText (textWorkTab());
    settingsTab.setButtonText (textSettingsTab());

    // The language button's label is drawn by the look-and-feel.
    uiLanguageButton.setButtonText ({});
    uiLanguageButton.setTooltip (textUiLanguageButton());
    muteToggle.setTooltip (textMutePreview());
    clearButton.setButtonText ({});
    generateButton.setButtonText (textGenerateCuesButton());

    setReadoutHeading (clearCaption, textClear());
    setReadoutHeading (readingCaption, textReadingHeading());
    setReadoutHeading (barCaption, textBarHeading());
    setReadoutHeading (timeSigCaption, textTimeSigHeading());
    setReadoutHeading (tempoCaption, textTempoHeading());

    // Clearing the selector also clears its selection, so the id is kept and set again without a
    // notification after items 1 and 2 are added back.
    const auto selectedMode = readingModeBox.getSelectedId();
    readingModeBox.clear (juce::dontSendNotification);
    readingModeBox.addItem (textStandardMode(), 1);
    readingModeBox.addItem (textTacticalMode(), 2);
    readingModeBox.setSelectedId (selectedMode, juce::dontSendNotification);

    setPlainLabel (customStartBarLabel, textCustomStartBar(), 9.5f);
    setPlainLabel (customStartBarPrefixLabel, textCustomStartBarPrefix(), 11.76f);
    setPlainLabel (customStartBarSuffixLabel, textCustomStartBarSuffix(), 11.76f);
    setPlainLabel (customEndBarLabel, textCustomEndBar(), 9.5f);
    setPlainLabel (customEndBarPrefixLabel, textCustomEndBarPrefix(), 11.76f);
    setPlainLabel (customEndBarSuffixLabel, textCustomEndBarSuffix(), 11.76f);

    settingsPanel.applyTexts();

    midiDropOverlay.setThemePalette (palette);
    midiDropOverlay.setScale (juce::jmax (scale, 0.75f));
    midiDropOverlay.repaint();

    // The layout justifies the captions and the language's prefix again.
    refreshStatus();
    // This runs after refreshStatus, so the layout sees the new texts and the visibility that the
    // refresh has set.
    resized();
    repaint();
}

// Starts the minimum display time and the spinner from zero; the completion seen for any earlier
// run is forgotten.
void CuewrightAudioProcessorEditor::beginGeneratingDisplay()
{
    generatingDisplay = 1;
    generatingDisplayStart = displayClock.now();
    generationCompletionSeen = false;
    spinnerPhase = 0.0f;
}

// Run id 0 stands for no run. Any other id that differs from the last one begins the display, so
// each run is noticed once, whether by the timer or by refreshStatus.
void CuewrightAudioProcessorEditor::noteGenerationRunId (juce::int32 runId)
{
    if (runId != 0 && runId != lastGenerationRunId)
    {
        lastGenerationRunId = runId;
        beginGeneratingDisplay();
    }
}

// Increasing busyRequestCount makes any delayed finish that is still waiting for an earlier
// request do nothing.
void CuewrightAudioProcessorEditor::showBusyOverlay()
{
    ++busyRequestCount;
    busyOverlayShown = true;
    busyStart = displayClock.now();
    spinnerPhase = 0.0f;
    layoutBusyOverlay();

    // The refresh comes from a later message and runs only if the overlay is still up and the
    // processor is not shutting down.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<CuewrightAudioProcessorEditor> (this)]
                                     {
                                         auto* editor = safeThis.getComponent();

                                         if (editor != nullptr && editor->busyOverlayShown && ! editor->processor.isShuttingDown())
                                             editor->refreshStatus(); });
}

void CuewrightAudioProcessorEditor::finishBusyOverlayThen (std::function<void()> followUp)
{
    // The sum and the difference are taken in unsigned 32-bit arithmetic and cast to a signed
    // value, so a clock that wraps still gives the right difference. For example, busyStart 1000
    // and now 1100 leave 300 - 100 = 200 ms to wait.
    const auto remaining = (juce::int32) (busyStart + (juce::uint32) busyOverlayMinimumMs - displayClock.now());

    if (remaining <= 0)
    {
        finishBusyOverlayNow (std::move (followUp));
        return;
    }

    // A newer request that shows the overlay meanwhile changes the count: this finish is dropped.
    BusyOverlayFinish finish{ juce::Component::SafePointer<CuewrightAudioProcessorEditor> (this), busyRequestCount, std::move (followUp) };

    displayClock.callAfterDelay (remaining, [finish]
                                 {
                                     auto* editor = finish.editor.getComponent();

                                     if (editor == nullptr || editor->busyRequestCount != finish.requestCount)
                                         return;

                                     // A follow-up that waited is dropped if the processor began
                                     // shutting down during the delay; the overlay is still
                                     // finished.
                                     editor->finishBusyOverlayNow (editor->processor.isShuttingDown() ? std::function<void()>() : finish.followUp); });
}

// Hides the busy overlay and runs the follow-up. If the overlay was already down, the follow-up
// still runs, and on that path without the shutdown check.
void CuewrightAudioProcessorEditor::finishBusyOverlayNow (std::function<void()> followUp)
{
    if (busyOverlayShown)
    {
        busyOverlayShown = false;

        // The overlay's own timer is stopped here; layoutBusyOverlay starts it.
        if (generatingOverlay.isTimerActive())
            generatingOverlay.setTimerActive (false);

        // The generating display keeps the overlay; the next refresh gives it the bar area again.
        if (generatingDisplay == 0 && generatingOverlay.isVisible())
        {
            generatingOverlay.setVisible (false);
            focusKeeper.giveFocusBackIfDue();
        }

        if (followUp != nullptr && ! processor.isShuttingDown())
            followUp();
    }
    else if (followUp != nullptr)
    {
        followUp();
    }
}

// Spreads the overlay over the whole window with the spinner in busySpinnerArea. Palette, scale,
// timer and visibility are changed only when they differ from what the overlay already has.
void CuewrightAudioProcessorEditor::layoutBusyOverlay()
{
    generatingOverlay.setBounds (getLocalBounds());

    if (generatingOverlay.getPalette().mode != palette.mode)
        generatingOverlay.setThemePalette (palette);

    if (generatingOverlay.getScale() != juce::jmax (scale, 0.75f))
        generatingOverlay.setScale (scale);

    generatingOverlay.setSpinnerFontHeight (barFontHeight);
    generatingOverlay.setSpinnerArea (busySpinnerArea());
    generatingOverlay.setPhase (spinnerPhase);

    if (! generatingOverlay.isTimerActive())
        generatingOverlay.setTimerActive (true);

    if (! generatingOverlay.isVisible())
    {
        generatingOverlay.setVisible (true);
        generatingOverlay.toFront (false);
    }

    keepKeysOffCoveredControls();
}

// On the Work page the spinner takes the bar number's place. Elsewhere it is centred in the window
// at the label's size, or at a size derived from the font when the label has none. For example,
// scale 1 and barFontHeight 40 give a height of 46 and a width of max(138, 120) = 138.
juce::Rectangle<int> CuewrightAudioProcessorEditor::busySpinnerArea() const
{
    const auto label = barDisplayLabel.getBounds();
    const auto labelHasSize = label.getWidth() > 0 && label.getHeight() > 0;

    if (page == EditorPage::work && barDisplayLabel.isVisible() && labelHasSize)
        return label;

    auto width = label.getWidth();
    auto height = label.getHeight();

    if (! labelHasSize)
    {
        height = juce::jmax (1, juce::roundToInt (scale * barFontHeight * 1.15f));
        width = juce::jmax (3 * height, juce::roundToInt (120.0f * scale));
    }

    return { (getWidth() - width) / 2, (getHeight() - height) / 2, width, height };
}

bool CuewrightAudioProcessorEditor::isOverlayShowing() const
{
    return generatingDisplay != 0 || busyOverlayShown;
}

// Sizes are given in units of a 512 x 98 header and scaled to the header's real size, then centred
// in the column's cell. For example, an upright toggle in a 1024-wide header is 60 wide. An
// orientation of 1 means upright; any other value means lying.
void CuewrightAudioProcessorEditor::placeHeaderToggle (const int& orientation, juce::Rectangle<int> header, int columnX, juce::Component& toggle)
{
    const auto cell = headerControlBounds (header, columnX, 68, orientation);
    const auto upright = orientation == 1;

    // 30 x 57 units upright, 62 x 28 lying
    const auto width = juce::roundToInt ((float) header.getWidth() / 512.0f * (upright ? 30.0f : 62.0f));
    const auto height = juce::roundToInt ((float) header.getHeight() / 98.0f * (upright ? 57.0f : 28.0f));
    toggle.setBounds (cell.getX() + cell.getWidth() / 2 - width / 2, cell.getY() + cell.getHeight() / 2 - height / 2, width, height);
}

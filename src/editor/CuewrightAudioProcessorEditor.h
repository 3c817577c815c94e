#pragma once

#include "editor/AnnouncementLanguageIndicator.h"
#include "editor/EditorPage.h"
#include "editor/EditorSizeConstrainer.h"
#include "editor/GeneratingOverlay.h"
#include "editor/HostSizeFollower.h"
#include "editor/MidiDropOverlay.h"
#include "editor/PendingMidiImport.h"
#include "editor/VoicePackIndicator.h"
#include "editor/WaveformView.h"
#include "engine/CueSettings.h"
#include "engine/MidiImport.h"
#include "engine/TransportDisplay.h"
#include "engine/WorkflowState.h"
#include "support/FeedbackReport.h"
#include "support/ReleaseFeed.h"
#include "ui/CuewrightLookAndFeel.h"
#include "ui/KeyboardFocusKeeper.h"
#include "ui/KeyboardFocusRing.h"
#include "ui/SettingsPanel.h"
#include "ui/ThemePalette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

class CuewrightAudioProcessor;

/** The plug-in window: the "Work" page (header controls, bar-number display, custom bar range,
    generate button, waveform) and the "Settings" page (SettingsPanel), on a 540 x 620 design canvas
    that scales with the window height.

    The editor is never notified by the processor: its timer polls the published status and
    transport copies and sets every text, enable state and overlay from them, every 66 ms while
    something moves (the host plays, a state animates, an overlay shows, the user just pressed
    something) and four times a second while nothing does. Every user action
    asks canStartAction first. Results of background requests come back through callbacks that
    hold a SafePointer to the editor and do nothing once it is gone.

    Everything here runs on the message thread. The implementation is split by concern:
    CuewrightAudioProcessorEditor.cpp (construction and destruction), ...EditorLayout.cpp (layout,
    pages, option-control helpers), ...EditorStatus.cpp (timer, refresh, texts, busy overlay),
    ...EditorActions.cpp (handlers and request results), ...EditorMidiDrop.cpp (drop target and
    import flow), ...EditorPainting.cpp (theme and painting), ...EditorKeys.cpp (keyboard).
*/
class CuewrightAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::FileDragAndDropTarget,
                                      public juce::Timer
{
public:
    /** Called only by the processor's createEditor. */
    explicit CuewrightAudioProcessorEditor (CuewrightAudioProcessor& processorToEdit);

    /** Unregisters, stops every timer, puts the processor into its shut-down state and dismisses a
        dialog shown over the window. */
    ~CuewrightAudioProcessorEditor() override;

    //==============================================================================
    // juce::Component (Painting, Layout)
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    /** Tab into the window's controls when the window itself has the focus; Space and Return press
        the focused control (Return on a button is the button's own). Nothing while an overlay
        covers the controls but Tab, which stays in the window. In a host, a key the window does not
        use goes to the host's window, and the host gets the keyboard back (EmbeddingHost). */
    bool keyPressed (const juce::KeyPress& key) override;
    /** While an overlay covers the controls, the focus goes from a control back to the window; it
        returns to the control when the overlay has gone (KeyboardFocusKeeper). */
    void keepKeysOffCoveredControls();
    /** A host area that changed size is followed by a rule size on the next turn (HostSizeFollower). */
    void parentSizeChanged() override;
    /** In an LV2 host, the window the editor now sits in carries the editor's size limits
        (HostSizeFollower). */
    void parentHierarchyChanged() override;

    // juce::FileDragAndDropTarget (MidiDrop)
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::Timer (Status): every 66 ms while something moves, every 250 ms while idle
    void timerCallback() override;

    static constexpr int statusRefreshMs = 66;      ///< while something moves
    static constexpr int idleStatusRefreshMs = 250; ///< while nothing does: notices the host starting
    static constexpr juce::uint32 userActivityQuickMs = 3000; ///< quick refreshes after a press

    /** Refreshes quickly for a while: the user pressed, dragged or typed something in the window. */
    void noteUserActivity();

    //==============================================================================
    // Layout and option controls (CuewrightAudioProcessorEditorLayout.cpp)

    /** Shows the Work or the Settings page; back on the Work page a pending voice-pack switch is
        applied. */
    void showPage (EditorPage newPage);
    /** Visibility of every Work-page control (not the titles, tabs, language button, mute toggle or
        the language indicator). */
    void setWorkPageVisible (bool visible);
    /** Lays out the options panel in `available` pixels of height and moves rest's top below it. */
    void layoutWorkOptions (juce::Rectangle<int> inner, juce::Rectangle<int>& rest, int available);
    void layoutCustomStartBarGroup (juce::Rectangle<int> group, int pad);
    void layoutCustomEndBarGroup (juce::Rectangle<int> group, int pad);
    /** Fits the bar-number font (58 to 96 design units) to "888" between top and bottom. */
    void layoutBarNumberDisplay (juce::Rectangle<int> area, int top, int bottom);
    void applyFonts();
    void setPlainLabel (juce::Label& label, const juce::String& text, float designHeight);
    void setReadoutHeading (juce::Label& label, const juce::String& text);
    /** Repaints the options panel (or the generate button) with the margin of its shadow. */
    void repaintStatusArea();
    void updateCustomStartBarControls();
    void updateCustomEndBarControls();
    void applyCustomStartBar();
    void applyCustomEndBar();
    void applyAnnounceBarsToggle();
    void applyPreviewToggles();

    //==============================================================================
    // Status and transport display (CuewrightAudioProcessorEditorStatus.cpp)

    /** Derives every text, enable state, toggle state and overlay of the Work page from the
        processor's published copies. */
    void refreshStatus();
    /** Every text again after an interface-language switch. */
    void applyTexts();
    void beginGeneratingDisplay();
    void noteGenerationRunId (juce::int32 runId);
    void showBusyOverlay();
    /** Ends the busy overlay no sooner than 300 ms after it was shown, then runs the follow-up. */
    void finishBusyOverlayThen (std::function<void()> followUp);
    void finishBusyOverlayNow (std::function<void()> followUp);
    void layoutBusyOverlay();
    juce::Rectangle<int> busySpinnerArea() const;
    /** The generating display or the busy overlay is up. */
    bool isOverlayShowing() const;
    /** Places a header switch (30 x 57 units upright, orientation 1; 62 x 28 lying) in its column. */
    void placeHeaderToggle (const int& orientation, juce::Rectangle<int> header, int columnX, juce::Component& toggle);

    //==============================================================================
    // Actions and request results (CuewrightAudioProcessorEditorActions.cpp)

    void onUseCustomStartBarClicked();
    void onUseCustomEndBarClicked();
    void onReadingModeChanged();
    void onVoicePackChosen (SpeechVoicePack voicePack);
    void onAnnouncementLanguageChosen (AnnouncementLanguage language);
    void onClearClicked();
    void onGenerateClicked();
    void onMuteToggled();
    /** The waveform view's file request: the processor's cue WAV. */
    juce::File cueFileForWaveform() const;
    /** The waveform view's reveal request: shows an existing cue WAV in the file browser. */
    void revealCueFile();
    /** The settings catalogue's double click: remembered until the Work page is shown again. */
    void onSwitchVoicePackRequested (SpeechVoicePack voicePack);
    void onSelectVoicePackRequested (SpeechVoicePack voicePack);
    void applyPendingVoicePack();
    void onUpdateCheckResult (UpdateCheckResult result);
    void startManualUpdateCheck();
    void requestFeedbackSubmission (const juce::String& description);
    void onFeedbackSubmitted (const FeedbackSubmitResult& result);

    //==============================================================================
    // MIDI drop and import flow (CuewrightAudioProcessorEditorMidiDrop.cpp)

    bool canAcceptMidiDrop() const;
    /** The first path in drop order that is an existing file ending in ".mid" or ".midi" (any
        case); empty when none. */
    static juce::String firstMidiFile (const juce::StringArray& files);
    /** The same for the files of the drag under way, examined once per drag (the framework asks
        on every move, and a drag may offer many thousands of paths). */
    const juce::String& midiFileOfDrag (const juce::StringArray& files);
    /** The drag ended: the next one is examined afresh. */
    void forgetDraggedFiles();
    void setMidiDropOverlayVisible (bool show);
    void requestMidiImport (const juce::String& path);
    /** Reads the file in the background and asks the import notice. `replacesSession`: the user
        agreed to replace the stored timeline; it is cleared only once the new one is applied. The
        import belongs to the session of this moment (the processor's session generation): a
        restore, a clear or a sample-rate change before it is applied abandons it. */
    void startMidiImport (const juce::String& path, bool replacesSession = false);
    /** Tells the user that an import was abandoned because the session was overtaken. */
    void showMidiImportOvertaken();
    void showMidiImportNotice (juce::int32 requestId);
    void onMidiImportNoticeResult (juce::int32 requestId, bool confirmed, bool optionTicked);
    void acceptImportNotice (juce::int32 requestId);
    void cancelMidiImport (juce::int32 requestId);
    void storeMidiImportResult (juce::int32 requestId, MidiImportResult result);
    void applyPendingMidiImportIfReady (juce::int32 requestId);
    /** Runs when the busy overlay ends after the join: applies the timeline or shows the error. */
    void finishMidiImport (PendingMidiImport record);

    //==============================================================================
    // Theme and painting (CuewrightAudioProcessorEditorPainting.cpp)

    /** Switches the theme to a BarReadingMode value (0 Standard, 1 Tactical). */
    void applyTheme (int mode);
    void applyLabelColours();
    void updateReadingModeComboColours();

private:
    friend struct EditorTestAccess;

    /** The title's text width in its font, with the label's insets. */
    int titleTextWidth() const;

    /** The Standard lamp or the Tactical tag of the state shown, with its blink phase. */
    void paintStateDisplay (juce::Graphics& g);

    //==============================================================================
    // Members in construction order (destruction runs in reverse).
    EditorSizeConstrainer sizeConstrainer; ///< outlives every other member: the corner grip and the peer point at it
    HostSizeFollower hostSizeFollower{ *this };
    CuewrightAudioProcessor& processor;
    CuewrightLookAndFeel lookAndFeel;
    ThemePalette palette = makeThemePalette (0);
    juce::int32 themeMode = 0;             ///< the BarReadingMode value whose theme is applied
    float scale = 1.0f;                    ///< window height / 620
    float barFontHeight = 58.0f;           ///< design height of the bar-number font
    juce::int32 barNumberAreaHeight = 130; ///< height of the band that holds the bar number
    juce::Rectangle<int> barNumberArea;    ///< the band the layout last gave the bar number
    juce::int32 barNumberTop = 0, barNumberBottom = 0;
    juce::TextButton workTab, settingsTab;
    SettingsPanel settingsPanel;
    juce::Label titleLabel, productNameLabel;
    juce::Label statusMessageLabel, transportLabel, readoutHeadingsLabel;
    VoicePackIndicator voicePackIndicator;
    AnnouncementLanguageIndicator announcementLanguageIndicator;
    juce::TextButton uiLanguageButton;
    juce::Label projectBarLabel, barDisplayLabel;
    juce::Label clearCaption, readingCaption, barCaption, timeSigCaption, tempoCaption;
    juce::TextButton clearButton;
    juce::ComboBox readingModeBox;
    juce::ToggleButton announceBarsToggle, tempoPreviewToggle, timeSigPreviewToggle;
    juce::TextButton generateButton;
    juce::ToggleButton useCustomStartBarToggle;
    juce::Label customStartBarLabel, customStartBarPrefixLabel;
    juce::Slider customStartBarSlider;
    juce::Label customStartBarSuffixLabel;
    juce::ToggleButton useCustomEndBarToggle;
    juce::Label customEndBarLabel, customEndBarPrefixLabel;
    juce::Slider customEndBarSlider;
    juce::Label customEndBarSuffixLabel;
    juce::ToggleButton muteToggle;
    WaveformView waveformView;
    GeneratingOverlay generatingOverlay;
    MidiDropOverlay midiDropOverlay;
    bool midiDragActive = false;         ///< a MIDI drag hovers over the window

    /** The files of the drag under way and what they hold. */
    struct DraggedFiles
    {
        juce::StringArray files;
        juce::String firstMidiFile;
        bool examined = false;
    };

    DraggedFiles draggedFiles;
    float spinnerPhase = 0.0f;           ///< start angle (radians) of the spinner arc
    juce::int32 lastStatusRevision = -1; ///< status revision last handed to the waveform view
    EditorPage page = EditorPage::work;
    juce::int32 generatingDisplay = 0;       ///< 1 while the generating display is shown
    juce::uint32 generatingDisplayStart = 0; ///< millisecond counter when it began
    juce::int32 lastGenerationRunId = 0;     ///< the processor's generationRunId last seen
    bool generationCompletionSeen = false;
    bool busyOverlayShown = false;
    juce::uint32 busyStart = 0;       ///< millisecond counter when the busy overlay was shown
    juce::int32 busyRequestCount = 0; ///< incremented by every showBusyOverlay
    juce::Rectangle<int> tabWellArea, displayArea, headerArea, waveformFrameArea, optionsPanelArea;
    juce::Rectangle<float> startGroupArea, endGroupArea;
    juce::int32 groupDividerX1 = 0, groupDividerX2 = 0;
    float groupDividerTop = 0.0f, groupDividerBottom = 0.0f;
    juce::Rectangle<int> stateLampArea; ///< where the state lamp or state tag is painted
    juce::int32 lastState = 0;          ///< the WorkflowState of the previous refresh
    juce::int32 animationTick = 0;      ///< ticks of the current state animation
    bool updateDialogShown = false;     ///< the automatic update check opened its dialog
    bool manualUpdateCheckRunning = false; ///< a manual update check waits for its result
    std::optional<PendingMidiImport> pendingImport;
    juce::int32 importRequestCounter = 0;            ///< source of MIDI import request ids
    std::optional<SpeechVoicePack> pendingVoicePack; ///< applied when the Work page is shown again

    // The last bar-number fit (message thread): the status refresh lays the number out on every
    // tick, and measuring the sample text ten times is needed only when the band, the scale or the
    // language changed.
    struct BarNumberFit
    {
        int availableWidth = -1, availableHeight = -1;
        float scale = 0.0f;
        juce::String sample;
        float fontHeight = 58.0f;
        juce::String measuredText; ///< the text whose height was measured last, at fontHeight * scale
        int measuredHeight = 0;
    };
    BarNumberFit barNumberFit;

    /** The millisecond clock and the delayed calls behind the minimum showing times of the
        generating display and the busy overlay; tests replace both. Message thread. */
    struct DisplayClock
    {
        std::function<juce::uint32()> now = [] { return juce::Time::getMillisecondCounter(); };
        std::function<void (int delayMs, std::function<void()> call)> callAfterDelay = [] (int delayMs, std::function<void()> call)
        { juce::Timer::callAfterDelay (delayMs, std::move (call)); };
    };
    DisplayClock displayClock;

    /** Hears presses, drags and wheel turns on any control of the window. */
    struct UserActivity final : juce::MouseListener
    {
        std::function<void()> onActivity;

        void mouseDown (const juce::MouseEvent&) override { onActivity(); }
        void mouseUp (const juce::MouseEvent&) override { onActivity(); }
        void mouseDrag (const juce::MouseEvent&) override { onActivity(); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { onActivity(); }
    };
    UserActivity userActivity;
    juce::uint32 lastUserActivity = 0; ///< displayClock time of the last press
    bool userActivitySeen = false;

    // What the display showed when it was last repainted (message thread): the refresh repaints
    // it only when one of them changed.
    TransportDisplay lastDisplayedTransport;
    WorkflowState lastDisplayedState = WorkflowState::Idle;
    juce::String lastDisplayedMessage;
    EditorPage lastDisplayedPage = EditorPage::work;
    juce::int32 lastDisplayedTheme = -1;
    bool lastDisplayedOverlay = false;
    bool lastDisplayedLampOn = false, lastDisplayedLampGlow = false; ///< the lamp's or tag's blink phase
    bool displayHiddenByDialog = false; ///< a dialog was up since the display was last repainted

    KeyboardFocusRing focusRing{ *this }; ///< drawn by paintOverChildren
    KeyboardFocusKeeper focusKeeper{ *this }; ///< the focus returns to a control after an overlay or its disabling

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuewrightAudioProcessorEditor)
};

/*
 * Gives tests reach into the private state of CuewrightAudioProcessorEditor. Each static function
 * takes an editor and returns a reference to the member of the same name, which compiles only
 * because the editor grants this struct access. Because the result is a reference, a test can read
 * the member or assign to it in place. An assignment goes straight into the editor with none of
 * the editor's own code running, so nothing it would normally recompute or repaint changes until
 * the test triggers that itself. paintStateDisplay instead forwards a call to a private painting
 * routine. The struct holds no state and is used only through its static functions.
 */
#pragma once

#include "editor/CuewrightAudioProcessorEditor.h"

/** Lets tests read and set the editor's members (children and display state), which are private
    to the editor. One accessor per member, named as the member. */
struct EditorTestAccess
{
    /* With an auto& return type, a member that is itself a reference yields a reference to the
       object it is bound to. */
    static auto& processor (CuewrightAudioProcessorEditor& e) { return e.processor; }
    static auto& lookAndFeel (CuewrightAudioProcessorEditor& e) { return e.lookAndFeel; }
    static auto& palette (CuewrightAudioProcessorEditor& e) { return e.palette; }
    static auto& themeMode (CuewrightAudioProcessorEditor& e) { return e.themeMode; }
    static auto& scale (CuewrightAudioProcessorEditor& e) { return e.scale; }
    static auto& barFontHeight (CuewrightAudioProcessorEditor& e) { return e.barFontHeight; }
    static auto& barNumberAreaHeight (CuewrightAudioProcessorEditor& e) { return e.barNumberAreaHeight; }
    static auto& barNumberArea (CuewrightAudioProcessorEditor& e) { return e.barNumberArea; }
    static auto& barNumberTop (CuewrightAudioProcessorEditor& e) { return e.barNumberTop; }
    static auto& barNumberBottom (CuewrightAudioProcessorEditor& e) { return e.barNumberBottom; }
    /* Child components come back by reference, so a test can call their methods as the editor's
       own code would. It can also check their bounds, text or visibility after a layout. */
    static auto& workTab (CuewrightAudioProcessorEditor& e) { return e.workTab; }
    static auto& settingsTab (CuewrightAudioProcessorEditor& e) { return e.settingsTab; }
    static auto& settingsPanel (CuewrightAudioProcessorEditor& e) { return e.settingsPanel; }
    static auto& titleLabel (CuewrightAudioProcessorEditor& e) { return e.titleLabel; }
    static auto& productNameLabel (CuewrightAudioProcessorEditor& e) { return e.productNameLabel; }
    static auto& statusMessageLabel (CuewrightAudioProcessorEditor& e) { return e.statusMessageLabel; }
    static auto& transportLabel (CuewrightAudioProcessorEditor& e) { return e.transportLabel; }
    static auto& readoutHeadingsLabel (CuewrightAudioProcessorEditor& e) { return e.readoutHeadingsLabel; }
    static auto& voicePackIndicator (CuewrightAudioProcessorEditor& e) { return e.voicePackIndicator; }
    static auto& announcementLanguageIndicator (CuewrightAudioProcessorEditor& e) { return e.announcementLanguageIndicator; }
    static auto& uiLanguageButton (CuewrightAudioProcessorEditor& e) { return e.uiLanguageButton; }
    static auto& projectBarLabel (CuewrightAudioProcessorEditor& e) { return e.projectBarLabel; }
    static auto& barDisplayLabel (CuewrightAudioProcessorEditor& e) { return e.barDisplayLabel; }
    static auto& clearCaption (CuewrightAudioProcessorEditor& e) { return e.clearCaption; }
    static auto& readingCaption (CuewrightAudioProcessorEditor& e) { return e.readingCaption; }
    static auto& barCaption (CuewrightAudioProcessorEditor& e) { return e.barCaption; }
    static auto& timeSigCaption (CuewrightAudioProcessorEditor& e) { return e.timeSigCaption; }
    static auto& tempoCaption (CuewrightAudioProcessorEditor& e) { return e.tempoCaption; }
    static auto& clearButton (CuewrightAudioProcessorEditor& e) { return e.clearButton; }
    static auto& readingModeBox (CuewrightAudioProcessorEditor& e) { return e.readingModeBox; }
    static auto& announceBarsToggle (CuewrightAudioProcessorEditor& e) { return e.announceBarsToggle; }
    static auto& tempoPreviewToggle (CuewrightAudioProcessorEditor& e) { return e.tempoPreviewToggle; }
    static auto& timeSigPreviewToggle (CuewrightAudioProcessorEditor& e) { return e.timeSigPreviewToggle; }
    static auto& generateButton (CuewrightAudioProcessorEditor& e) { return e.generateButton; }
    static auto& useCustomStartBarToggle (CuewrightAudioProcessorEditor& e) { return e.useCustomStartBarToggle; }
    static auto& customStartBarLabel (CuewrightAudioProcessorEditor& e) { return e.customStartBarLabel; }
    static auto& customStartBarPrefixLabel (CuewrightAudioProcessorEditor& e) { return e.customStartBarPrefixLabel; }
    static auto& customStartBarSlider (CuewrightAudioProcessorEditor& e) { return e.customStartBarSlider; }
    static auto& customStartBarSuffixLabel (CuewrightAudioProcessorEditor& e) { return e.customStartBarSuffixLabel; }
    static auto& useCustomEndBarToggle (CuewrightAudioProcessorEditor& e) { return e.useCustomEndBarToggle; }
    static auto& customEndBarLabel (CuewrightAudioProcessorEditor& e) { return e.customEndBarLabel; }
    static auto& customEndBarPrefixLabel (CuewrightAudioProcessorEditor& e) { return e.customEndBarPrefixLabel; }
    static auto& customEndBarSlider (CuewrightAudioProcessorEditor& e) { return e.customEndBarSlider; }
    static auto& customEndBarSuffixLabel (CuewrightAudioProcessorEditor& e) { return e.customEndBarSuffixLabel; }
    static auto& muteToggle (CuewrightAudioProcessorEditor& e) { return e.muteToggle; }
    static auto& waveformView (CuewrightAudioProcessorEditor& e) { return e.waveformView; }
    static auto& generatingOverlay (CuewrightAudioProcessorEditor& e) { return e.generatingOverlay; }
    static auto& midiDropOverlay (CuewrightAudioProcessorEditor& e) { return e.midiDropOverlay; }
    /* From here on, a member can be set to put the editor into a chosen state directly, instead of
       replaying the sequence of events that would lead there. Any repaint or relayout that state
       needs must then be triggered by the test. */
    static auto& midiDragActive (CuewrightAudioProcessorEditor& e) { return e.midiDragActive; }
    static auto& spinnerPhase (CuewrightAudioProcessorEditor& e) { return e.spinnerPhase; }
    static auto& lastStatusRevision (CuewrightAudioProcessorEditor& e) { return e.lastStatusRevision; }
    static auto& page (CuewrightAudioProcessorEditor& e) { return e.page; }
    static auto& generatingDisplay (CuewrightAudioProcessorEditor& e) { return e.generatingDisplay; }
    static auto& generatingDisplayStart (CuewrightAudioProcessorEditor& e) { return e.generatingDisplayStart; }
    static auto& lastGenerationRunId (CuewrightAudioProcessorEditor& e) { return e.lastGenerationRunId; }
    static auto& generationCompletionSeen (CuewrightAudioProcessorEditor& e) { return e.generationCompletionSeen; }
    static auto& busyOverlayShown (CuewrightAudioProcessorEditor& e) { return e.busyOverlayShown; }
    static auto& busyStart (CuewrightAudioProcessorEditor& e) { return e.busyStart; }
    static auto& busyRequestCount (CuewrightAudioProcessorEditor& e) { return e.busyRequestCount; }
    /* These hold whatever the editor's own code last stored, so they are read after the editor has
       been sized or laid out; the accessor itself computes nothing. */
    static auto& tabWellArea (CuewrightAudioProcessorEditor& e) { return e.tabWellArea; }
    static auto& displayArea (CuewrightAudioProcessorEditor& e) { return e.displayArea; }
    static auto& headerArea (CuewrightAudioProcessorEditor& e) { return e.headerArea; }
    static auto& waveformFrameArea (CuewrightAudioProcessorEditor& e) { return e.waveformFrameArea; }
    static auto& optionsPanelArea (CuewrightAudioProcessorEditor& e) { return e.optionsPanelArea; }
    static auto& startGroupArea (CuewrightAudioProcessorEditor& e) { return e.startGroupArea; }
    static auto& endGroupArea (CuewrightAudioProcessorEditor& e) { return e.endGroupArea; }
    static auto& groupDividerX1 (CuewrightAudioProcessorEditor& e) { return e.groupDividerX1; }
    static auto& groupDividerX2 (CuewrightAudioProcessorEditor& e) { return e.groupDividerX2; }
    static auto& groupDividerTop (CuewrightAudioProcessorEditor& e) { return e.groupDividerTop; }
    static auto& groupDividerBottom (CuewrightAudioProcessorEditor& e) { return e.groupDividerBottom; }
    static auto& stateLampArea (CuewrightAudioProcessorEditor& e) { return e.stateLampArea; }
    static auto& lastState (CuewrightAudioProcessorEditor& e) { return e.lastState; }
    static auto& animationTick (CuewrightAudioProcessorEditor& e) { return e.animationTick; }
    static auto& updateDialogShown (CuewrightAudioProcessorEditor& e) { return e.updateDialogShown; }
    static auto& manualUpdateCheckRunning (CuewrightAudioProcessorEditor& e) { return e.manualUpdateCheckRunning; }
    static auto& pendingImport (CuewrightAudioProcessorEditor& e) { return e.pendingImport; }
    static auto& importRequestCounter (CuewrightAudioProcessorEditor& e) { return e.importRequestCounter; }
    static auto& pendingVoicePack (CuewrightAudioProcessorEditor& e) { return e.pendingVoicePack; }

    /* Like every other accessor, this returns the member itself, so a test that replaces it
       changes what every later read by the editor sees. */
    static auto& displayClock (CuewrightAudioProcessorEditor& e) { return e.displayClock; }

    /* Runs only that one private painting routine, not the editor's paint pass or its children. A
       test can therefore draw it into an image of its own and inspect it in isolation. */
    static void paintStateDisplay (CuewrightAudioProcessorEditor& e, juce::Graphics& g) { e.paintStateDisplay (g); }
};

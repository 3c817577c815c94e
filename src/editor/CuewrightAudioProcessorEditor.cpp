// Construction and destruction of the plug-in window.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "engine/CuewrightAudioProcessor.h"
#include "support/DebugLog.h"
#include "support/UiLanguage.h"

CuewrightAudioProcessorEditor::CuewrightAudioProcessorEditor (CuewrightAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , processor (processorToEdit)
    , settingsPanel (processorToEdit)
    , waveformView (processorToEdit.getThumbnail())
{
    setLookAndFeel (&lookAndFeel);

    // TODO: tabs: texts, radio group 9101, "cwTabButton", onClick -> showPage.
    // TODO: titleLabel and productNameLabel ("Cuewright", configureLabel and fonts).
    // TODO: statusMessageLabel, transportLabel, readoutHeadingsLabel.
    // TODO: indicators: fonts, setBracketed on the language indicator, onChoice handlers.
    // TODO: uiLanguageButton: tooltip, "cwUiLanguageButton", onClick -> toggleUiLanguage.
    // TODO: projectBarLabel, barDisplayLabel (makeCjkFont (58)).
    // TODO: the five captions (setReadoutHeading).
    // TODO: custom start bar group (vertical switch style, labels, slider 1..9999 "cwSquareIncDec").
    // TODO: custom end bar group (slider 1..1 until the status refresh widens it).
    // TODO: waveformView file provider and reveal action.
    // TODO: clearButton ("cwSquareButton", disabled, onClick).
    // TODO: readingModeBox items, "cwReadingModeSelector", item 1 with async notification.
    // TODO: header switches on without notification, their handlers.
    // TODO: processor setBarReadingMode (standard), applyAnnounceBarsToggle, applyPreviewToggles.
    // TODO: generateButton ("cwPrimaryButton", onClick, onStateChange).
    // TODO: muteToggle ("cwMuteButton", tooltip, onStateChange -> setPreviewMuted).

    // The order is the z-order: later children lie above earlier ones.
    for (auto* child : std::initializer_list<juce::Component*>{ &workTab, &settingsTab, &settingsPanel })
        addAndMakeVisible (child);

    settingsPanel.setVisible (false);

    for (auto* child : std::initializer_list<juce::Component*>{
             &titleLabel, &productNameLabel, &statusMessageLabel, &transportLabel, &readoutHeadingsLabel, &voicePackIndicator, &announcementLanguageIndicator, &uiLanguageButton, &projectBarLabel, &barDisplayLabel, &clearCaption, &readingCaption, &barCaption, &timeSigCaption, &tempoCaption, &clearButton, &readingModeBox, &announceBarsToggle, &tempoPreviewToggle, &timeSigPreviewToggle, &useCustomStartBarToggle, &customStartBarLabel, &customStartBarPrefixLabel, &customStartBarSlider, &customStartBarSuffixLabel, &useCustomEndBarToggle, &customEndBarLabel, &customEndBarPrefixLabel, &customEndBarSlider, &customEndBarSuffixLabel, &generateButton, &muteToggle, &waveformView })
        addAndMakeVisible (child);

    addChildComponent (generatingOverlay);
    generatingOverlay.setSpinnerFontHeight (58.0f);
    addChildComponent (midiDropOverlay);
    midiDropOverlay.setThemePalette (palette);
    midiDropOverlay.setScale (scale);

    for (auto* child : getChildren())
        if (&child->getLookAndFeel() != &lookAndFeel)
            child->setLookAndFeel (&lookAndFeel);

    settingsPanel.applyLookAndFeel (&lookAndFeel);

    // TODO: settings panel callbacks (setOnCheckForUpdates, setOnSubmitReport,
    // setOnSwitchVoicePack, setOnSelectVoicePack).
    // TODO: applyTheme (0); updateCustomStartBarControls; updateCustomEndBarControls.

    setResizable (true, true);
    setResizeLimits (405, 465, 945, 1085);
    getConstrainer()->setFixedAspectRatio (540.0f / 620.0f);
    setSize (540, 620);

    startTimer (66);

    // TODO: setUiLanguageChangedListener -> applyTexts; applyTexts.
    // TODO: processor.requestUpdateCheck with a SafePointer callback -> onUpdateCheckResult.
    // Keep it off the network in tests: the processor's update checker asks the built-in feeds.
}

CuewrightAudioProcessorEditor::~CuewrightAudioProcessorEditor()
{
    setUiLanguageChangedListener ({});
    ++busyRequestCount; // a delayed busy finish still queued finds the count changed
    stopTimer();

    generatingOverlay.setTimerActive (false);
    generatingOverlay.setVisible (false);
    waveformView.detachFromThumbnail();

    // The processor's shut-down sequence, step by step.
    DebugLog::instance().append ("prepareForShutdown", "app");
    processor.stopAllWork();
    juce::PopupMenu::dismissAllActiveMenus();
    processor.getUpdateChecker().shutdown();
    processor.waitForBackgroundJobs (3000);

    // A dialog left open over the window must not outlive it.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal == this || isParentOf (modal) || dynamic_cast<juce::DialogWindow*> (modal) != nullptr)
            modal->exitModalState (0);

    finishBusyOverlayNow ({});

    // Nothing may refer to lookAndFeel once it is destroyed.
    for (auto* child : getChildren())
        if (child != &settingsPanel)
            child->setLookAndFeel (nullptr);

    settingsPanel.applyLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// Construction and destruction of the plug-in window.

#include "editor/CuewrightAudioProcessorEditor.h"

#include "editor/EditorLayoutHelpers.h"
#include "editor/EditorThemeHelpers.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/DebugLog.h"
#include "support/InterfaceLabels.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"
#include "ui/ComponentStyles.h"
#include "ui/KeyboardNavigation.h"
#include "ui/PluginDialogWindow.h"
#include "ui/UiFonts.h"

#include <algorithm>
#include <vector>

namespace
{
/** The editors open in this process, oldest first (message thread). A host may show several
    plug-in windows at once; each must follow an interface-language switch. */
std::vector<CuewrightAudioProcessorEditor*>& openEditors()
{
    static std::vector<CuewrightAudioProcessorEditor*> editors;
    return editors;
}

bool isOpen (CuewrightAudioProcessorEditor* editor)
{
    const auto& editors = openEditors();
    return std::find (editors.begin(), editors.end(), editor) != editors.end();
}

/** The language listener is one function for the process: it re-localises every open editor,
    and none is left once the last editor has gone. */
void registerLanguageListener()
{
    if (openEditors().empty())
    {
        setUiLanguageChangedListener ({});
        return;
    }

    setUiLanguageChangedListener ([]
                                  {
                                          const auto editors = openEditors();

                                          for (auto* editor : editors)
                                              if (isOpen (editor))
                                                  editor->applyTexts(); });
}

constexpr int tabRadioGroup = 9101;
constexpr float captionHeight = 9.5f;
constexpr float rowTextHeight = 11.76f;

void setUpBarSlider (juce::Slider& slider, int lastBar, std::function<void()> onValueChange)
{
    setBarSliderRange (slider, lastBar);
    slider.setValue (1.0, juce::dontSendNotification);
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 24, 14);
    setComponentStyle (slider, ComponentStyles::squareIncDec);
    slider.setScrollWheelEnabled (false);
    slider.onValueChange = std::move (onValueChange);
}
} // namespace

CuewrightAudioProcessorEditor::CuewrightAudioProcessorEditor (CuewrightAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , processor (processorToEdit)
    , settingsPanel (processorToEdit)
    , waveformView (processorToEdit.getThumbnail())
{
    setLookAndFeel (&lookAndFeel);

    // Page tabs
    workTab.setButtonText (textWorkTab());
    settingsTab.setButtonText (textSettingsTab());

    for (auto* tab : { &workTab, &settingsTab })
    {
        tab->setClickingTogglesState (true);
        tab->setRadioGroupId (tabRadioGroup, juce::dontSendNotification);
        setComponentStyle (*tab, ComponentStyles::tabButton);
    }

    workTab.setToggleState (true, juce::dontSendNotification);
    workTab.onClick = [this]
    { showPage (EditorPage::work); };
    settingsTab.onClick = [this]
    { showPage (EditorPage::settings); };

    // Titles: the product's name in both languages
    configureLabel (titleLabel, ProductInfo::name, 26.0f, juce::Justification::centredLeft);
    titleLabel.setFont (makeUiFont (26.0f, UiFontStyle::semibold));
    titleLabel.setMinimumHorizontalScale (1.0f);
    configureLabel (productNameLabel, ProductInfo::name, 10.0f, juce::Justification::centredLeft);
    productNameLabel.setFont (makeUiFont (10.0f));

    // Display rows
    configureLabel (statusMessageLabel, "-", 11.0f, juce::Justification::centred);
    configureLabel (transportLabel, "-", 12.0f, juce::Justification::centred);
    configureLabel (readoutHeadingsLabel, {}, 12.0f, juce::Justification::centred);

    // Header indicators
    voicePackIndicator.setFont (makeUiFont (9.0f));
    voicePackIndicator.onChoice = [this] (SpeechVoicePack voicePack)
    { onVoicePackChosen (voicePack); };
    announcementLanguageIndicator.setFont (makeUiFont (9.0f));
    announcementLanguageIndicator.setBracketed (true);
    announcementLanguageIndicator.onChoice = [this] (AnnouncementLanguage language)
    { onAnnouncementLanguageChosen (language); };

    uiLanguageButton.setButtonText ({});
    uiLanguageButton.setTooltip (textUiLanguageButton());
    setComponentStyle (uiLanguageButton, ComponentStyles::uiLanguageButton);
    uiLanguageButton.onClick = []
    { toggleUiLanguage(); };

    // Project bar and the big bar number
    configureLabel (projectBarLabel, {}, 10.0f, juce::Justification::centredRight);
    configureLabel (barDisplayLabel, {}, 58.0f, juce::Justification::centred);
    barDisplayLabel.setFont (makeCjkFont (58.0f));

    // Header captions
    setReadoutHeading (clearCaption, textClear());
    setReadoutHeading (readingCaption, textReadingHeading());
    setReadoutHeading (barCaption, textBarHeading());
    setReadoutHeading (timeSigCaption, textTimeSigHeading());
    setReadoutHeading (tempoCaption, textTempoHeading());

    // Custom start bar group
    useCustomStartBarToggle.setButtonText ({});
    setVerticalSwitchStyle (useCustomStartBarToggle, palette);
    useCustomStartBarToggle.setToggleState (false, juce::dontSendNotification);
    useCustomStartBarToggle.onStateChange = [this]
    { onUseCustomStartBarClicked(); };
    setPlainLabel (customStartBarLabel, textCustomStartBar(), captionHeight);
    customStartBarLabel.setJustificationType (juce::Justification::centred);
    setPlainLabel (customStartBarPrefixLabel, textCustomStartBarPrefix(), rowTextHeight);
    customStartBarPrefixLabel.setJustificationType (juce::Justification::centredRight);
    setPlainLabel (customStartBarSuffixLabel, textCustomStartBarSuffix(), rowTextHeight);
    setUpBarSlider (customStartBarSlider, 9999, [this]
                    { applyCustomStartBar(); });

    // Custom end bar group: the status refresh widens its range to the timeline
    useCustomEndBarToggle.setButtonText ({});
    setVerticalSwitchStyle (useCustomEndBarToggle, palette);
    useCustomEndBarToggle.setToggleState (false, juce::dontSendNotification);
    useCustomEndBarToggle.onStateChange = [this]
    { onUseCustomEndBarClicked(); };
    setPlainLabel (customEndBarLabel, textCustomEndBar(), captionHeight);
    customEndBarLabel.setJustificationType (juce::Justification::centred);
    setPlainLabel (customEndBarPrefixLabel, textCustomEndBarPrefix(), rowTextHeight);
    customEndBarPrefixLabel.setJustificationType (juce::Justification::centredRight);
    setPlainLabel (customEndBarSuffixLabel, textCustomEndBarSuffix(), rowTextHeight);
    setUpBarSlider (customEndBarSlider, 1, [this]
                    { applyCustomEndBar(); });

    waveformView.setFileProvider ([this]
                                  { return cueFileForWaveform(); });
    waveformView.setOnReveal ([this]
                              { revealCueFile(); });
    waveformView.setOnDragCopyMissing ([this]
                                       { processor.prepareCueTrackForDragging(); });

    clearButton.setButtonText ({});
    setComponentStyle (clearButton, ComponentStyles::squareButton);
    clearButton.setEnabled (false);
    clearButton.onClick = [this]
    { onClearClicked(); };

    // Opening the window shows the settings the session holds and changes none of them: a project
    // saved in Tactical mode or with cues switched off opens as it was saved, and its cue track is
    // not regenerated.
    const auto stored = processor.getStatus().settings;

    readingModeBox.addItem (textStandardMode(), 1);
    readingModeBox.addItem (textTacticalMode(), 2);
    setComponentStyle (readingModeBox, ComponentStyles::readingModeSelector);
    readingModeBox.onChange = [this]
    { onReadingModeChanged(); };
    readingModeBox.setSelectedId (stored.barReadingMode == BarReadingMode::tactical ? 2 : 1, juce::dontSendNotification);

    for (auto* toggle : { &announceBarsToggle, &timeSigPreviewToggle, &tempoPreviewToggle })
        toggle->setButtonText ({});

    announceBarsToggle.setToggleState (stored.barOptions.announceBars, juce::dontSendNotification);
    timeSigPreviewToggle.setToggleState (stored.previewOptions.announceTimeSigPreview, juce::dontSendNotification);
    tempoPreviewToggle.setToggleState (stored.previewOptions.announceTempoPreview, juce::dontSendNotification);

    announceBarsToggle.onStateChange = [this]
    { applyAnnounceBarsToggle(); };
    tempoPreviewToggle.onStateChange = [this]
    { applyPreviewToggles(); };
    timeSigPreviewToggle.onStateChange = [this]
    { applyPreviewToggles(); };

    generateButton.setButtonText (textGenerateCuesButton());
    setComponentStyle (generateButton, ComponentStyles::primaryButton);
    generateButton.onClick = [this]
    { onGenerateClicked(); };
    generateButton.onStateChange = [this]
    { repaintStatusArea(); };

    muteToggle.setButtonText ({});
    setComponentStyle (muteToggle, ComponentStyles::muteButton);
    muteToggle.setTooltip (textMutePreview());
    muteToggle.setToggleState (false, juce::dontSendNotification);
    muteToggle.onStateChange = [this]
    { onMuteToggled(); };

    // The order is the z-order: later children lie above earlier ones; the overlays above all.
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

    // Keys: the window holds the focus itself until Tab gives it to a control, so Space and Return
    // act only on a control the user tabbed to and sees ringed. Tab goes through the page as it
    // reads: tabs, header buttons, indicators, the header row, the two bar ranges, then the button
    // that generates with them; the Settings page's controls follow the tabs.
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    KeyboardNavigation::setTabOrder ({ &workTab,
                                       &settingsTab,
                                       &uiLanguageButton,
                                       &muteToggle,
                                       &voicePackIndicator,
                                       &announcementLanguageIndicator,
                                       &clearButton,
                                       &readingModeBox,
                                       &announceBarsToggle,
                                       &timeSigPreviewToggle,
                                       &tempoPreviewToggle,
                                       &useCustomStartBarToggle,
                                       &customStartBarSlider,
                                       &useCustomEndBarToggle,
                                       &customEndBarSlider,
                                       &generateButton,
                                       &settingsPanel });
    focusRing.setTakesFocusFromAncestors (true);

    settingsPanel.setOnCheckForUpdates ([this]
                                        { startManualUpdateCheck(); });
    settingsPanel.setOnSubmitReport ([this] (const juce::String& description)
                                     { requestFeedbackSubmission (description); });
    settingsPanel.setOnSwitchVoicePack ([this] (SpeechVoicePack voicePack)
                                        { onSwitchVoicePackRequested (voicePack); });
    settingsPanel.setOnSelectVoicePack ([this] (SpeechVoicePack voicePack)
                                        { onSelectVoicePackRequested (voicePack); });

    applyTheme ((int) stored.barReadingMode);
    updateCustomStartBarControls();
    updateCustomEndBarControls();

    // Size rules: 0.75 to 1.75 times the 540 x 620 design size, always in its ratio, within the
    // screen's work area, however the size is asked for (EditorSizeConstrainer, HostSizeFollower).
    setResizable (true, true);
    sizeConstrainer.setMeasuredComponent (this);
    sizeConstrainer.onImposedSize = [this]
    { hostSizeFollower.hostAreaChanged(); };
    sizeConstrainer.onGripSize = [this]
    { hostSizeFollower.gripResized(); };
    hostSizeFollower.setHostWindowNeedsAsking (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2);
    setConstrainer (&sizeConstrainer);
    setSize (540, 620);

    userActivity.onActivity = [this]
    { noteUserActivity(); };
    addMouseListener (&userActivity, true);
    startTimer (idleStatusRefreshMs);

    openEditors().push_back (this);
    registerLanguageListener();
    applyTexts();

    processor.requestUpdateCheck ([safeThis = juce::Component::SafePointer<CuewrightAudioProcessorEditor> (this)] (UpdateCheckResult result)
                                  {
                                      if (auto* editor = safeThis.getComponent())
                                          editor->onUpdateCheckResult (std::move (result)); });
}

CuewrightAudioProcessorEditor::~CuewrightAudioProcessorEditor()
{
    auto& editors = openEditors();
    editors.erase (std::remove (editors.begin(), editors.end(), this), editors.end());
    registerLanguageListener();
    ++busyRequestCount; // a delayed busy finish still queued finds the count changed
    stopTimer();
    removeMouseListener (&userActivity);

    generatingOverlay.setTimerActive (false);
    generatingOverlay.setVisible (false);
    waveformView.detachFromThumbnail();

    // The processor's shut-down sequence, step by step.
    DebugLog::instance().append ("prepareForShutdown", "app");
    processor.stopAllWork();
    juce::PopupMenu::dismissAllActiveMenus();
    processor.getUpdateChecker().shutdown();
    processor.waitForBackgroundJobs (3000);

    // A dialog this window opened must not outlive it; a host's modal window is none of ours.
    dismissDialogsOwnedBy (*this);

    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal == this || isParentOf (modal))
            modal->exitModalState (0);

    finishBusyOverlayNow ({});

    // Nothing may refer to lookAndFeel once it is destroyed.
    for (auto* child : getChildren())
        if (child != &settingsPanel && &child->getLookAndFeel() == &lookAndFeel)
            child->setLookAndFeel (nullptr);

    settingsPanel.applyLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

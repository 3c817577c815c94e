#pragma once

#include <juce_core/juce_core.h>

enum class AnnouncementLanguage : juce::int32;

/*  The labels, buttons, headings, hints and dialog texts of the window, its overlays and
    indicators, the settings page and the dialogs, each in English and Chinese.

    Built like the engine's texts (support/EngineTexts.h): every accessor asks isEnglishUi() each
    time it is called and builds its text from UTF-8 bytes, so views call them again whenever they
    set their texts (at construction and after a language switch). Arguments are inserted
    unchanged; numbers are written in decimal without grouping.

    Thread rule: every accessor may be called from any thread; they only read the stored interface
    language.
*/

//==============================================================================
// Editor window

juce::String textWorkTab();
juce::String textSettingsTab();
juce::String textGenerateCuesButton();
juce::String textMutePreview();
juce::String textClear();
juce::String textUiLanguageButton();
juce::String textReadingHeading();
juce::String textStandardMode();
juce::String textTacticalMode();
juce::String textCustomStartBar();
juce::String textCustomStartBarPrefix();
juce::String textCustomEndBar();
juce::String textCustomEndBarPrefix();
juce::String textBarHeading();
juce::String textTimeSigHeading();
juce::String textTempoHeading();
juce::String textPlaying();
juce::String textStopped();
juce::String textNotRecorded();
juce::String textPleasePlay();
juce::String textCurrentBarNotRecorded();
juce::String textAlreadyAtProjectStart();
juce::String textReady();
juce::String textNotReady();

/** Empty in English; the Chinese text after the bar number ("第" before it, "小节" after). */
juce::String textCustomStartBarSuffix();
juce::String textCustomEndBarSuffix();

/** "Bar 12"; in Chinese the number stands between "第 " and " 小节". */
juce::String textBarNumber (const juce::String& number);
juce::String textBarNumber (int number);

/** "Project bar: Bar 3"; in Chinese the bar stands between "工程小节：第 " and " 小节". */
juce::String textProjectBar (int bar);

/** The headings of the chosen transport readouts, in the order bar, time signature, tempo,
    joined by "  |  "; empty when none is chosen. */
juce::String textReadoutHeadings (bool bar, bool timeSig, bool tempo);

/** The product name shown in the header, the same in both languages. */
juce::String textProductName();

//==============================================================================
// Dialogs shown over the editor

juce::String textMidiImportNotice();
juce::String textMidiImportNoticeBody();
juce::String textDontShowAgainOnImport();
juce::String textContinueImport();
juce::String textCancel();
juce::String textReplaceRecordingData();
juce::String textReplaceTimelineQuestion();
juce::String textImport();
juce::String textMidiImport();
juce::String textIssueFeedback();
juce::String textDismiss();

//==============================================================================
// Waveform view, overlays and header indicators

juce::String textNoWaveformYet();
juce::String textLoadingWaveform();
juce::String textDragAudioHint();
juce::String textReleaseToImportMidi();
juce::String textMidiDropTempoHint();
juce::String textChineseLanguageName();

/** "English" in both interface languages. */
juce::String textEnglishLanguageName();

/** The badge of the announcement language: "EN" for English in both interface languages; for
    every other value "CN" in the English interface and "中文" in the Chinese one. */
juce::String textLanguageBadge (AnnouncementLanguage language);

//==============================================================================
// Settings page

juce::String textSystem();
juce::String textVoicePack();
juce::String textVoiceNameColumn();
juce::String textStatusColumn();
juce::String textSelected();
juce::String textCurrent();
juce::String textInstalled();
juce::String textNotInstalled();
juce::String textVoicePackHint();
juce::String textSoftwareUpdate();
juce::String textReportIssueTitle();
juce::String textFeedbackHint();
juce::String textFeedbackPlaceholder();
/** How much of the mail the description takes: used and maximum, counted as the mail link counts. */
juce::String textFeedbackMailSpace (juce::int64 used, int maximum);
juce::String textReportIssueButton();
juce::String textDescribeIssueFirst();
juce::String textSendButton();
juce::String textFeedbackCancelButton();
juce::String textDebugLog();
juce::String textBarColumn();
juce::String textRecordedTab();
juce::String textCueTextTab();
juce::String textNoPreviewDataYet();

juce::String textVersionLine (const juce::String& version);

/** The sample rate cut toward zero to a whole number of hertz (a rate that is not a finite number
    shows as 0). */
juce::String textSampleRateLine (double rate);

//==============================================================================
// Update dialogs

juce::String textSoftwareUpdateDialogTitle();
juce::String textUpdateCheckFailed();
juce::String textUpdateAvailable();
juce::String textSkipThisVersion();
juce::String textLater();
juce::String textDownloadNow();
juce::String textDownloadFailed();

juce::String textLatestVersion (const juce::String& version);

/** Current and latest version; when the release notes are not empty they follow after a blank
    line, in both languages. */
juce::String textVersionComparison (const juce::String& current, const juce::String& latest, const juce::String& notes);

/** These two end with the releases page address (a setting of the build) on a line of its own;
    a build without one names none. */
juce::String textCannotReachUpdateServer();
juce::String textCannotOpenBrowser();

/** Software Update in a build without a release-feed address. */
juce::String textNoUpdateSource();

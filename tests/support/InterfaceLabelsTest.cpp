/*
 * Checks every interface label against its exact UTF-8 bytes in English and in Chinese. A table
 * pairs each label's name with a call that produces it and its two expected texts. Two tests set
 * the language and walk the whole table, so a new label needs only a new row. The other tests
 * spell some texts as hex escape bytes, show that a language switch applies at the next call,
 * check that update messages drop the address when none is set, and show how the sample rate line
 * turns a fractional or non-finite rate into a whole number.
 */
#include "support/InterfaceLabels.h"

#include "engine/CueSettings.h"
#include "harness/ScopedProductAddresses.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
    /** The UTF-8 bytes of a text, for byte-exact comparisons and readable failure output. */
    std::string bytesOf (const juce::String& text)
    {
        // toStdString yields UTF-8, so equal results mean equal bytes, and a std::string is
        // something gtest can print in a failure message.
        return text.toStdString();
    }

    // One row of everyLabel: how to produce a label, and what it must read in each interface
    // language.
    struct Label
    {
        // Streamed with a failed check so the row can be found; composed rows add their case in
        // parentheses to tell apart calls to one function.
        const char* name;
        // Called afresh at each check so the result follows the language in force; a label
        // function with no arguments fits directly, while a composed text is wrapped in a lambda
        // that fixes its arguments.
        std::function<juce::String()> make;
        // Expected bytes per language; an empty string is a valid expectation, as for the bar
        // suffixes in English.
        std::string english, chinese;
    };

    // The tests run with the example addresses in force (the test runner sets them).
    const std::string releasesPage = ScopedProductAddresses::examples().releasesPage.toStdString();

    // Every label in both interface languages. Literals here are UTF-8, compared byte for byte.
    const Label everyLabel[] = {
        { "textWorkTab", textWorkTab, "Work", "工作" },
        { "textSettingsTab", textSettingsTab, "Settings", "设置" },
        { "textGenerateCuesButton", textGenerateCuesButton, "↻ Generate Cues", "↻ 生成报号" },
        { "textMutePreview", textMutePreview, "Mute Preview", "静音预览" },
        { "textClear", textClear, "Clear", "清除" },
        { "textUiLanguageButton", textUiLanguageButton, "UI Language: English\nClick to switch to 中文", "界面语言：中文\n点击切换到 English" },
        { "textReadingHeading", textReadingHeading, "Reading", "读法模式" },
        { "textStandardMode", textStandardMode, "Standard Mode", "标准模式" },
        { "textTacticalMode", textTacticalMode, "Tactical Mode", "战术模式" },
        { "textCustomStartBar", textCustomStartBar, "Custom Start Bar", "自定义起点" },
        { "textCustomStartBarPrefix", textCustomStartBarPrefix, "Bar", "第" },
        { "textCustomEndBar", textCustomEndBar, "Custom End Bar", "自定义终点" },
        { "textCustomEndBarPrefix", textCustomEndBarPrefix, "Bar", "第" },
        { "textBarHeading", textBarHeading, "Bar", "小节" },
        { "textTimeSigHeading", textTimeSigHeading, "Time Sig", "拍号" },
        { "textTempoHeading", textTempoHeading, "Tempo", "速度" },
        { "textPlaying", textPlaying, "Playing", "播放中" },
        { "textStopped", textStopped, "Stopped", "已停止" },
        { "textNotRecorded", textNotRecorded, "Not Recorded", "未录制" },
        { "textPleasePlay", textPleasePlay, "Please Play", "请播放" },
        { "textCurrentBarNotRecorded", textCurrentBarNotRecorded, "Current bar not recorded — clear and re-record", "当前小节未录制，请清空后重新录制" },
        { "textAlreadyAtProjectStart", textAlreadyAtProjectStart, "Already at project start — play through", "已经处于工程起点，请完整播放" },
        { "textReady", textReady, "Ready", "已就绪" },
        { "textNotReady", textNotReady, "Not Ready", "未就绪" },
        { "textMidiImportNotice", textMidiImportNotice, "MIDI Import Notice", "MIDI 导入提示" },
        { "textMidiImportNoticeBody", textMidiImportNoticeBody, "For best results, export project MIDI from your DAW's export settings first. Dragging timeline MIDI may produce inaccurate cues.\n\nThe file is being read in the background; confirm to start import and cue generation.", "建议优先在工程「导出设置」中完整导出工程 MIDI。直接拖动时间轴上的 MIDI 可能导致报号不准。\n\n文件已在后台读取，确认后将开始导入并生成报号。" },
        { "textDontShowAgainOnImport", textDontShowAgainOnImport, "Don't show again on import", "下次导入不再提示" },
        { "textContinueImport", textContinueImport, "Continue Import", "继续导入" },
        { "textCancel", textCancel, "Cancel", "取消" },
        { "textReplaceRecordingData", textReplaceRecordingData, "Replace Recording Data", "替换录制数据" },
        { "textReplaceTimelineQuestion", textReplaceTimelineQuestion, "Timeline data already exists. Importing MIDI will replace it and regenerate cues. Continue?", "当前已有时间轴数据。导入 MIDI 将替换现有数据并重新生成报号。确定继续？" },
        { "textImport", textImport, "Import", "导入" },
        { "textMidiImport", textMidiImport, "MIDI Import", "MIDI 导入" },
        { "textIssueFeedback", textIssueFeedback, "Issue Feedback", "问题反馈" },
        { "textDismiss", textDismiss, "Dismiss", "关闭" },
        { "textNoWaveformYet", textNoWaveformYet, "No waveform yet", "暂无波形" },
        { "textLoadingWaveform", textLoadingWaveform, "Loading waveform…", "波形加载中…" },
       #if JUCE_MAC
        { "textDragAudioHint", textDragAudioHint, "Drag audio into the project, or double-click to show in Finder", "拖动音频到工程 或 双击音频在 finder 中显示" },
       #else
        { "textDragAudioHint", textDragAudioHint, "Drag audio into the project, or double-click to show in the file manager", "拖动音频到工程 或 双击音频在文件管理器中显示" },
       #endif
        { "textReleaseToImportMidi", textReleaseToImportMidi, "Release to import MIDI", "松开以导入 MIDI" },
        { "textMidiDropTempoHint", textMidiDropTempoHint, "Tempo and time signature will be read from the file", "将从文件读取速度与拍号信息" },
        { "textChineseLanguageName", textChineseLanguageName, "Chinese", "中文" },
        { "textSystem", textSystem, "System", "系统" },
        { "textVoicePack", textVoicePack, "Voice Pack", "语音包" },
        { "textVoiceNameColumn", textVoiceNameColumn, "Voice Name", "音色名称" },
        { "textStatusColumn", textStatusColumn, "Status", "状态" },
        { "textSelected", textSelected, "Selected", "已选择" },
        { "textCurrent", textCurrent, "Current", "当前" },
        { "textInstalled", textInstalled, "Installed", "已安装" },
        { "textNotInstalled", textNotInstalled, "Not Installed", "未安装" },
        { "textVoicePackHint", textVoicePackHint, "Click a status cell to select; double-click to switch installed voices (return to Work to generate).", "单击状态栏选中，双击切换已安装音色（切换后返回工作页生成）" },
        { "textSoftwareUpdate", textSoftwareUpdate, "Software Update", "软件更新" },
        { "textReportIssueTitle", textReportIssueTitle, "Report Issue", "反馈问题" },
        { "textFeedbackHint", textFeedbackHint, "Describe your issue. Clicking \"Report Issue\" confirms before sending; logs are attached and local paths redacted.", "描述你遇到的问题，点击「反馈问题」前会确认内容；日志将直接填入邮件，本地路径已脱敏" },
        { "textFeedbackPlaceholder", textFeedbackPlaceholder, "e.g. bar 1 time signature preview is wrong…", "例：第 1 小节拍号预告不对…" },
        { "textReportIssueButton", textReportIssueButton, "Report Issue", "反馈问题" },
        { "textDescribeIssueFirst", textDescribeIssueFirst, "Please briefly describe the issue first.", "请先简要描述遇到的问题。" },
        { "textSendButton", textSendButton, "Send", "发送" },
        { "textFeedbackCancelButton", textFeedbackCancelButton, "Cancel", "取消" },
        { "textDebugLog", textDebugLog, "Debug Log", "调试日志" },
        { "textBarColumn", textBarColumn, "Bar", "小节" },
        { "textRecordedTab", textRecordedTab, "Recorded", "录制数据" },
        { "textCueTextTab", textCueTextTab, "Cue Text", "报号内容" },
        { "textNoPreviewDataYet", textNoPreviewDataYet, "No preview data yet", "暂无预览数据" },
        { "textSoftwareUpdateDialogTitle", textSoftwareUpdateDialogTitle, "Software Update", "软件更新" },
        { "textUpdateCheckFailed", textUpdateCheckFailed, "Update Check Failed", "更新检查失败" },
        { "textUpdateAvailable", textUpdateAvailable, "Update Available", "发现新版本" },
        { "textSkipThisVersion", textSkipThisVersion, "Skip This Version", "跳过此版本" },
        { "textLater", textLater, "Later", "稍后" },
        { "textDownloadNow", textDownloadNow, "Download Now", "立即下载" },
        { "textDownloadFailed", textDownloadFailed, "Download Failed", "下载失败" },
        // Empty in English, a suffix after the bar number in Chinese.
        { "textCustomStartBarSuffix", textCustomStartBarSuffix, "", "小节" },
        { "textCustomEndBarSuffix", textCustomEndBarSuffix, "", "小节" },

        // The same in both languages.
        { "textProductName", textProductName, "Cuewright", "Cuewright" },
        { "textEnglishLanguageName", textEnglishLanguageName, "English", "English" },

        // Composed texts.
        { "textBarNumber (text)", [] { return textBarNumber (juce::String ("12")); }, "Bar 12", "第 12 小节" },
        { "textBarNumber (int)", [] { return textBarNumber (12); }, "Bar 12", "第 12 小节" },
        { "textBarNumber (negative)", [] { return textBarNumber (-3); }, "Bar -3", "第 -3 小节" },
        { "textBarNumber (large)", [] { return textBarNumber (1234567); }, "Bar 1234567", "第 1234567 小节" },
        { "textProjectBar", [] { return textProjectBar (3); }, "Project bar: Bar 3", "工程小节：第 3 小节" },
        { "textVersionLine", [] { return textVersionLine ("1.5.0"); }, "Version: 1.5.0", "版本：1.5.0" },
        { "textSampleRateLine", [] { return textSampleRateLine (44100.9); }, "Sample rate: 44100 Hz", "采样率：44100 Hz" },
        { "textSampleRateLine (whole)", [] { return textSampleRateLine (48000.0); }, "Sample rate: 48000 Hz", "采样率：48000 Hz" },
        { "textLatestVersion", [] { return textLatestVersion ("1.5.0"); }, "You are on the latest version (1.5.0).", "当前已是最新版本（1.5.0）。" },
        { "textVersionComparison", [] { return textVersionComparison ("1.5.0", "1.6.0", {}); }, "Current version 1.5.0, latest version 1.6.0", "当前版本 1.5.0，最新版本 1.6.0" },
        { "textVersionComparison (notes)", [] { return textVersionComparison ("1.5.0", "1.6.0", juce::String::fromUTF8 ("Faster\n更快")); },
          "Current version 1.5.0, latest version 1.6.0\n\nFaster\n更快", "当前版本 1.5.0，最新版本 1.6.0\n\nFaster\n更快" },
        { "textCannotReachUpdateServer", textCannotReachUpdateServer,
          "Cannot reach update server. Please try again later or visit:\n" + releasesPage, "无法连接更新服务，请稍后重试或访问：\n" + releasesPage },
        { "textCannotOpenBrowser", textCannotOpenBrowser,
          "Cannot open browser. Please visit manually:\n" + releasesPage, "无法打开浏览器，请手动访问：\n" + releasesPage },
        { "textLanguageBadge (english)", [] { return textLanguageBadge (AnnouncementLanguage::english); }, "EN", "EN" },
        { "textLanguageBadge (chinese)", [] { return textLanguageBadge (AnnouncementLanguage::chinese); }, "CN", "中文" },
        { "textLanguageBadge (7)", [] { return textLanguageBadge (static_cast<AnnouncementLanguage> (7)); }, "CN", "中文" },
        { "textReadoutHeadings (none)", [] { return textReadoutHeadings (false, false, false); }, "", "" },
        { "textReadoutHeadings (bar)", [] { return textReadoutHeadings (true, false, false); }, "Bar", "小节" },
        { "textReadoutHeadings (tempo)", [] { return textReadoutHeadings (false, false, true); }, "Tempo", "速度" },
        { "textReadoutHeadings (bar, tempo)", [] { return textReadoutHeadings (true, false, true); }, "Bar  |  Tempo", "小节  |  速度" },
        { "textReadoutHeadings (time sig, tempo)", [] { return textReadoutHeadings (false, true, true); }, "Time Sig  |  Tempo", "拍号  |  速度" },
        { "textReadoutHeadings (all)", [] { return textReadoutHeadings (true, true, true); }, "Bar  |  Time Sig  |  Tempo", "小节  |  拍号  |  速度" },
    };
} // namespace

// Reads every row with English in force; EXPECT_EQ rather than ASSERT_EQ lets the loop go on, so
// one run reports every mismatching row by name.
TEST (InterfaceLabels, EveryLabelReadsAsWrittenInEnglish)
{
    // The language set here holds for every later call until it is changed, and other tests change
    // it, so each test sets the one it needs before reading any label.
    setUiLanguage (UiLanguage::english);

    for (const auto& label : everyLabel)
        EXPECT_EQ (bytesOf (label.make()), label.english) << label.name;
}

// The same table read in Chinese; rows whose two columns agree, such as the product name and the
// English badge, check that those texts do not change with the language.
TEST (InterfaceLabels, EveryLabelReadsAsWrittenInChinese)
{
    setUiLanguage (UiLanguage::chinese);

    for (const auto& label : everyLabel)
        EXPECT_EQ (bytesOf (label.make()), label.chinese) << label.name;
}

// The table's literals depend on this source file being read as UTF-8, while hex escapes set each
// byte directly, so if the source were misread the table tests and this one would disagree instead
// of both passing.
TEST (InterfaceLabels, NonAsciiTextsAreTheseUtf8Bytes)
{
    // English texts that still carry characters outside ASCII.
    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (bytesOf (textGenerateCuesButton()), "\xe2\x86\xbb Generate Cues");
    EXPECT_EQ (bytesOf (textCurrentBarNotRecorded()), "Current bar not recorded \xe2\x80\x94 clear and re-record");
    EXPECT_EQ (bytesOf (textUiLanguageButton()), "UI Language: English\nClick to switch to \xe4\xb8\xad\xe6\x96\x87");

    // Chinese texts, both fixed and composed with a number or a version.
    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (bytesOf (textGenerateCuesButton()), "\xe2\x86\xbb\x20\xe7\x94\x9f\xe6\x88\x90\xe6\x8a\xa5\xe5\x8f\xb7");
    EXPECT_EQ (bytesOf (textLoadingWaveform()), "\xe6\xb3\xa2\xe5\xbd\xa2\xe5\x8a\xa0\xe8\xbd\xbd\xe4\xb8\xad\xe2\x80\xa6");
    EXPECT_EQ (bytesOf (textProjectBar (3)), "\xe5\xb7\xa5\xe7\xa8\x8b\xe5\xb0\x8f\xe8\x8a\x82\xef\xbc\x9a\xe7\xac\xac\x20\x33\x20\xe5\xb0\x8f\xe8\x8a\x82");
    // The version is a separate literal because a hex escape runs on through every following hex
    // digit: written straight after the escape, the leading 1 of 1.5.0 would be taken into the
    // escape's value.
    EXPECT_EQ (bytesOf (textLatestVersion ("1.5.0")), "\xe5\xbd\x93\xe5\x89\x8d\xe5\xb7\xb2\xe6\x98\xaf\xe6\x9c\x80\xe6\x96\xb0\xe7\x89\x88\xe6\x9c\xac\xef\xbc\x88" "1.5.0" "\xef\xbc\x89\xe3\x80\x82");
    // Adjacent literals join into one string at compile time, so splitting the expected bytes
    // across lines adds no separator.
    EXPECT_EQ (bytesOf (textFeedbackHint()),
               "\xe6\x8f\x8f\xe8\xbf\xb0\xe4\xbd\xa0\xe9\x81\x87\xe5\x88\xb0\xe7\x9a\x84\xe9\x97\xae\xe9\xa2\x98\xef\xbc\x8c\xe7\x82\xb9\xe5\x87\xbb\xe3\x80\x8c"
               "\xe5\x8f\x8d\xe9\xa6\x88\xe9\x97\xae\xe9\xa2\x98\xe3\x80\x8d\xe5\x89\x8d\xe4\xbc\x9a\xe7\xa1\xae\xe8\xae\xa4\xe5\x86\x85\xe5\xae\xb9\xef\xbc\x9b"
               "\xe6\x97\xa5\xe5\xbf\x97\xe5\xb0\x86\xe7\x9b\xb4\xe6\x8e\xa5\xe5\xa1\xab\xe5\x85\xa5\xe9\x82\xae\xe4\xbb\xb6\xef\xbc\x8c\xe6\x9c\xac\xe5\x9c\xb0"
               "\xe8\xb7\xaf\xe5\xbe\x84\xe5\xb7\xb2\xe8\x84\xb1\xe6\x95\x8f");
}

// Labels are looked up at each call rather than fixed when first read: the same function gives the
// Chinese text and then, after a switch, the English one.
TEST (InterfaceLabels, LabelsFollowALanguageSwitchAtTheNextCall)
{
    setUiLanguage (UiLanguage::chinese);
    EXPECT_EQ (bytesOf (textWorkTab()), "工作");

    setUiLanguage (UiLanguage::english);
    EXPECT_EQ (bytesOf (textWorkTab()), "Work");
}

// With no product addresses in force, the two update messages that end with the releases page in
// the table end their sentence without any address, and textNoUpdateSource says the build looks
// for no new versions.
TEST (InterfaceLabels, WithoutReleasesPageTheUpdateMessagesNameNoAddress)
{
    // Puts ScopedProductAddresses::none() in force for the rest of this test in place of the
    // example addresses the table's expectations are built from.
    ScopedProductAddresses noAddresses (ScopedProductAddresses::none());

    // Both languages are checked, since each has its own wording for the form without an address.
    for (const auto language : { UiLanguage::english, UiLanguage::chinese })
    {
        setUiLanguage (language);
        EXPECT_EQ (bytesOf (textCannotReachUpdateServer()), language == UiLanguage::english ? "Cannot reach update server. Please try again later." : "无法连接更新服务，请稍后重试。");
        EXPECT_EQ (bytesOf (textCannotOpenBrowser()), language == UiLanguage::english ? "Cannot open browser." : "无法打开浏览器。");
        EXPECT_EQ (bytesOf (textNoUpdateSource()), language == UiLanguage::english ? "This build has no update source: it does not look for new versions."
                                                                                   : "此版本未设置更新来源，不会检查新版本。");
    }

    // The loop leaves Chinese in force, so English is set again before the test ends.
    setUiLanguage (UiLanguage::english);
}

TEST (InterfaceLabels, SampleRateLineCutsTowardZeroAndShowsNoNumberAsZero)
{
    setUiLanguage (UiLanguage::english);

    // An unnamed struct is enough, since the cases are used only by the loop below.
    const struct
    {
        double rate;
        // The whole expected English line, compared byte for byte.
        const char* text;
    } cases[] = {
        { 44100.9, "Sample rate: 44100 Hz" },
        { 0.99, "Sample rate: 0 Hz" },
        { -1.5, "Sample rate: -1 Hz" },
        { 192000.0, "Sample rate: 192000 Hz" },
        { std::numeric_limits<double>::quiet_NaN(), "Sample rate: 0 Hz" },
        { std::numeric_limits<double>::infinity(), "Sample rate: 0 Hz" },
        { 1.0e300, "Sample rate: 9000000000000000000 Hz" },
    };

    // c.rate is streamed with a failure so the input that failed, including nan or inf, is named
    // in the output.
    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (textSampleRateLine (c.rate)), c.text) << c.rate;
}

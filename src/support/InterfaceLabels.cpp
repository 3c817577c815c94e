/*
 * Supplies each interface text in Chinese or English by handing a pair of UTF-8 literals to
 * pickText, which picks one by the interface language at the moment of the call. Texts with an
 * argument are built from pieces around it through a Pieces object, so every piece of one text
 * shares a single reading of the language. Numbers are formatted by juce::String, so they come out
 * in decimal without grouping. The two update-server texts add the releases page from ProductInfo
 * only when it is not empty.
 */
#include "support/InterfaceLabels.h"

#include "engine/CueSettings.h"
#include "support/EngineTexts.h"
#include "support/ProductInfo.h"
#include "support/UiLanguage.h"

#include <cmath>

// Every literal in this file is UTF-8; pickText and the pieces below read it as such.

namespace
{
    /** Several pieces around an argument: the language is decided once, so that a switch on
        another thread can never give a text that is half English and half Chinese. */
    struct Pieces
    {
        // Read once, when the object is made; every later call of operator() on the same object
        // uses this value, so a language switch partway through building a text cannot change the
        // remaining pieces.
        bool english = isEnglishUi();

        // Returns the chosen literal decoded as UTF-8. Both arguments are always given, and only
        // the one for the current language is read.
        juce::String operator() (const char* chinese, const char* englishText) const
        {
            return juce::String::fromUTF8 (english ? englishText : chinese);
        }
    };
} // namespace

//==============================================================================
juce::String textWorkTab()                   { return pickText ("工作", "Work"); }
juce::String textSettingsTab()               { return pickText ("设置", "Settings"); }
juce::String textGenerateCuesButton()        { return pickText ("↻ 生成报号", "↻ Generate Cues"); }
juce::String textMutePreview()               { return pickText ("静音预览", "Mute Preview"); }
juce::String textClear()                     { return pickText ("清除", "Clear"); }
juce::String textUiLanguageButton()          { return pickText ("界面语言：中文\n点击切换到 English", "UI Language: English\nClick to switch to 中文"); }
juce::String textReadingHeading()            { return pickText ("读法模式", "Reading"); }
juce::String textStandardMode()              { return pickText ("标准模式", "Standard Mode"); }
juce::String textTacticalMode()              { return pickText ("战术模式", "Tactical Mode"); }
juce::String textCustomStartBar()            { return pickText ("自定义起点", "Custom Start Bar"); }
juce::String textCustomStartBarPrefix()      { return pickText ("第", "Bar"); }
juce::String textCustomEndBar()              { return pickText ("自定义终点", "Custom End Bar"); }
juce::String textCustomEndBarPrefix()        { return pickText ("第", "Bar"); }
juce::String textBarHeading()                { return pickText ("小节", "Bar"); }
juce::String textTimeSigHeading()            { return pickText ("拍号", "Time Sig"); }
juce::String textTempoHeading()              { return pickText ("速度", "Tempo"); }
juce::String textPlaying()                   { return pickText ("播放中", "Playing"); }
juce::String textStopped()                   { return pickText ("已停止", "Stopped"); }
juce::String textNotRecorded()               { return pickText ("未录制", "Not Recorded"); }
juce::String textPleasePlay()                { return pickText ("请播放", "Please Play"); }
juce::String textCurrentBarNotRecorded()     { return pickText ("当前小节未录制，请清空后重新录制", "Current bar not recorded — clear and re-record"); }
juce::String textAlreadyAtProjectStart()     { return pickText ("已经处于工程起点，请完整播放", "Already at project start — play through"); }
juce::String textReady()                     { return pickText ("已就绪", "Ready"); }
juce::String textNotReady()                  { return pickText ("未就绪", "Not Ready"); }

// Empty in English, where "Bar" comes before the number and nothing follows it; in Chinese "小节"
// closes the number that the prefix "第" opens.
juce::String textCustomStartBarSuffix() { return pickText ("小节", ""); }
juce::String textCustomEndBarSuffix()   { return pickText ("小节", ""); }

juce::String textBarNumber (const juce::String& number)
{
    // One Pieces for both sides of the number, so the opening and closing pieces always come from
    // the same language. The number goes in unchanged: "12" gives "Bar 12" in English and "第 12
    // 小节" in Chinese, and an empty string gives "Bar ".
    const Pieces piece;
    return piece ("第 ", "Bar ") + number + piece (" 小节", "");
}

juce::String textBarNumber (int number)
{
    // The int is written in decimal through juce::String, so -3 gives "Bar -3" and 1000 gives "Bar
    // 1000", with no digit grouping.
    return textBarNumber (juce::String (number));
}

juce::String textProjectBar (int bar)
{
    // For example, bar 3 gives "Project bar: Bar 3", or the Chinese prefix, then 3, then " 小节".
    const Pieces piece;
    return piece ("工程小节：第 ", "Project bar: Bar ") + juce::String (bar) + piece (" 小节", "");
}

juce::String textReadoutHeadings (bool bar, bool timeSig, bool tempo)
{
    // Headings are added in the fixed order bar, time signature, tempo, whatever order the flags
    // are checked in by the caller.
    juce::StringArray headings;

    if (bar)
        headings.add (textBarHeading());

    if (timeSig)
        headings.add (textTimeSigHeading());

    if (tempo)
        headings.add (textTempoHeading());

    // For example, (true, false, true) gives "Bar  |  Tempo". With no flag set the array stays
    // empty and the join gives an empty string.
    return headings.joinIntoString ("  |  ");
}

juce::String textProductName()
{
    // No pickText here, so the header shows the same name in both languages.
    return ProductInfo::name;
}

//==============================================================================
juce::String textMidiImportNotice()          { return pickText ("MIDI 导入提示", "MIDI Import Notice"); }
juce::String textMidiImportNoticeBody()      { return pickText ("建议优先在工程「导出设置」中完整导出工程 MIDI。直接拖动时间轴上的 MIDI 可能导致报号不准。\n\n文件已在后台读取，确认后将开始导入并生成报号。", "For best results, export project MIDI from your DAW's export settings first. Dragging timeline MIDI may produce inaccurate cues.\n\nThe file is being read in the background; confirm to start import and cue generation."); }
juce::String textDontShowAgainOnImport()     { return pickText ("下次导入不再提示", "Don't show again on import"); }
juce::String textContinueImport()            { return pickText ("继续导入", "Continue Import"); }
juce::String textCancel()                    { return pickText ("取消", "Cancel"); }
juce::String textReplaceRecordingData()      { return pickText ("替换录制数据", "Replace Recording Data"); }
juce::String textReplaceTimelineQuestion()   { return pickText ("当前已有时间轴数据。导入 MIDI 将替换现有数据并重新生成报号。确定继续？", "Timeline data already exists. Importing MIDI will replace it and regenerate cues. Continue?"); }
juce::String textImport()                    { return pickText ("导入", "Import"); }
juce::String textMidiImport()                { return pickText ("MIDI 导入", "MIDI Import"); }
juce::String textIssueFeedback()             { return pickText ("问题反馈", "Issue Feedback"); }
juce::String textDismiss()                   { return pickText ("关闭", "Dismiss"); }

//==============================================================================
juce::String textNoWaveformYet()             { return pickText ("暂无波形", "No waveform yet"); }
juce::String textLoadingWaveform()           { return pickText ("波形加载中…", "Loading waveform…"); }

// The hint names the program that double-click opens: Finder only exists on macOS.
juce::String textDragAudioHint()
{
   #if JUCE_MAC
    return pickText ("拖动音频到工程 或 双击音频在 finder 中显示", "Drag audio into the project, or double-click to show in Finder");
   #else
    return pickText ("拖动音频到工程 或 双击音频在文件管理器中显示", "Drag audio into the project, or double-click to show in the file manager");
   #endif
}

juce::String textReleaseToImportMidi()       { return pickText ("松开以导入 MIDI", "Release to import MIDI"); }
juce::String textMidiDropTempoHint()         { return pickText ("将从文件读取速度与拍号信息", "Tempo and time signature will be read from the file"); }
juce::String textChineseLanguageName()       { return pickText ("中文", "Chinese"); }

juce::String textEnglishLanguageName()
{
    // A plain ASCII literal, not passed through pickText, so both interface languages show
    // "English".
    return "English";
}

juce::String textLanguageBadge (AnnouncementLanguage language)
{
    // Only the english value gives "EN", and it does so in both interface languages. Every other
    // value, including any added to the enum later, falls through to the interface-dependent badge
    // below.
    if (language == AnnouncementLanguage::english)
        return "EN";

    return pickText ("中文", "CN");
}

//==============================================================================
juce::String textSystem()                    { return pickText ("系统", "System"); }
juce::String textVoicePack()                 { return pickText ("语音包", "Voice Pack"); }
juce::String textVoiceNameColumn()           { return pickText ("音色名称", "Voice Name"); }
juce::String textStatusColumn()              { return pickText ("状态", "Status"); }
juce::String textSelected()                  { return pickText ("已选择", "Selected"); }
juce::String textCurrent()                   { return pickText ("当前", "Current"); }
juce::String textInstalled()                 { return pickText ("已安装", "Installed"); }
juce::String textNotInstalled()              { return pickText ("未安装", "Not Installed"); }
juce::String textVoicePackHint()             { return pickText ("单击状态栏选中，双击切换已安装音色（切换后返回工作页生成）", "Click a status cell to select; double-click to switch installed voices (return to Work to generate)."); }
juce::String textSoftwareUpdate()            { return pickText ("软件更新", "Software Update"); }
juce::String textReportIssueTitle()          { return pickText ("反馈问题", "Report Issue"); }
juce::String textFeedbackHint()              { return pickText ("描述你遇到的问题，点击「反馈问题」前会确认内容；日志将直接填入邮件，本地路径已脱敏", "Describe your issue. Clicking \"Report Issue\" confirms before sending; logs are attached and local paths redacted."); }
juce::String textFeedbackPlaceholder()       { return pickText ("例：第 1 小节拍号预告不对…", "e.g. bar 1 time signature preview is wrong…"); }
juce::String textFeedbackMailSpace (juce::int64 used, int maximum)
{
    // The label alone is picked by language; the numbers and the " / " separator stay the same.
    // For example, used 1500 and maximum 12000 give "Mail space used: 1500 / 12000".
    return pickText ("邮件篇幅：", "Mail space used: ") + juce::String (used) + " / " + juce::String (maximum);
}

juce::String textReportIssueButton()         { return pickText ("反馈问题", "Report Issue"); }
juce::String textDescribeIssueFirst()        { return pickText ("请先简要描述遇到的问题。", "Please briefly describe the issue first."); }
juce::String textSendButton()                { return pickText ("发送", "Send"); }
juce::String textFeedbackCancelButton()      { return pickText ("取消", "Cancel"); }
juce::String textDebugLog()                  { return pickText ("调试日志", "Debug Log"); }
juce::String textBarColumn()                 { return pickText ("小节", "Bar"); }
juce::String textRecordedTab()               { return pickText ("录制数据", "Recorded"); }
juce::String textCueTextTab()                { return pickText ("报号内容", "Cue Text"); }
juce::String textNoPreviewDataYet()          { return pickText ("暂无预览数据", "No preview data yet"); }

juce::String textVersionLine (const juce::String& version)
{
    // The version string is appended unchanged, with nothing trimmed or checked.
    return pickText ("版本：", "Version: ") + version;
}

juce::String textSampleRateLine (double rate)
{
    // Cut toward zero. What is no finite number, or lies beyond what a 64-bit count holds, must
    // never reach the conversion to an integer.
    constexpr auto limit = 9.0e18;
    // NaN and the infinities give 0. Finite rates are first limited to plus or minus 9e18, which
    // lies inside the range of a 64-bit integer, so the cast is always defined. Then std::trunc
    // cuts toward zero: 44100.7 becomes 44100, -0.5 becomes 0, and 1e20 becomes
    // 9000000000000000000.
    const auto hertz = std::isfinite (rate) ? static_cast<juce::int64> (std::trunc (juce::jlimit (-limit, limit, rate)))
                                            : juce::int64 { 0 };

    // For example, 48000.0 gives "Sample rate: 48000 Hz". The unit is the same in both languages.
    return pickText ("采样率：", "Sample rate: ") + juce::String (hertz) + " Hz";
}

//==============================================================================
juce::String textSoftwareUpdateDialogTitle() { return pickText ("软件更新", "Software Update"); }
juce::String textUpdateCheckFailed()         { return pickText ("更新检查失败", "Update Check Failed"); }
juce::String textUpdateAvailable()           { return pickText ("发现新版本", "Update Available"); }
juce::String textSkipThisVersion()           { return pickText ("跳过此版本", "Skip This Version"); }
juce::String textLater()                     { return pickText ("稍后", "Later"); }
juce::String textDownloadNow()               { return pickText ("立即下载", "Download Now"); }
juce::String textDownloadFailed()            { return pickText ("下载失败", "Download Failed"); }

juce::String textLatestVersion (const juce::String& version)
{
    const Pieces piece;
    // Both parentheses come from one Pieces, so the English text closes with ")." and the Chinese
    // one with its own full-width bracket; a version of "x" gives "You are on the latest version
    // (x).".
    return piece ("当前已是最新版本（", "You are on the latest version (") + version + piece ("）。", ").");
}

juce::String textVersionComparison (const juce::String& current, const juce::String& latest, const juce::String& notes)
{
    const Pieces piece;
    // One Pieces for all four pieces, so a single text never mixes the two languages. Both
    // versions are inserted unchanged.
    auto text = piece ("当前版本 ", "Current version ") + current + piece ("，最新版本 ", ", latest version ") + latest;

    // The notes follow after a blank line only when they are not empty; otherwise the text ends
    // right after the latest version.
    if (notes.isNotEmpty())
        text << "\n\n" << notes;

    return text;
}

juce::String textCannotReachUpdateServer()
{
    // The page is read once and used both for the emptiness check and in the text. When it is
    // empty, the shorter text without an address line is returned.
    const auto page = ProductInfo::releasesPage();

    if (page.isEmpty())
        return pickText ("无法连接更新服务，请稍后重试。", "Cannot reach update server. Please try again later.");

    return pickText ("无法连接更新服务，请稍后重试或访问：\n", "Cannot reach update server. Please try again later or visit:\n") + page;
}

juce::String textCannotOpenBrowser()
{
    // Same pattern as the text above: with an empty page the text names no address and has no
    // trailing line.
    const auto page = ProductInfo::releasesPage();

    if (page.isEmpty())
        return pickText ("无法打开浏览器。", "Cannot open browser.");

    return pickText ("无法打开浏览器，请手动访问：\n", "Cannot open browser. Please visit manually:\n") + page;
}

juce::String textNoUpdateSource()
{
    return pickText ("此版本未设置更新来源，不会检查新版本。", "This build has no update source: it does not look for new versions.");
}

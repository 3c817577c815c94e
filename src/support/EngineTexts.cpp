/*
 * Builds every text the engine shows in English or Chinese, and rebuilds stored messages in the
 * current language. Each accessor picks a UTF-8 literal through pickText, which reads isEnglishUi
 * on every call, and converts it with fromUTF8. Pieces fixes the language once for texts joined
 * from several pieces around an argument. translateStatusMessage recognises a stored message in
 * three steps, and the first that matches wins. It first tries an ordered table of phrases naming
 * fixed texts, then the batch message with its quoted name, then a table of prefixes whose
 * remainder is carried into the rebuilt text. Anything else comes back as it was.
 */
#include "support/EngineTexts.h"

#include "engine/CueSettings.h"
#include "support/UiLanguage.h"

// Every literal in this file is UTF-8; juce::String's const char* constructor would take it for
// ASCII, so each one goes through fromUTF8.

namespace
{
    // A null pointer becomes an empty string here rather than being passed to fromUTF8; pickText
    // and Pieces rely on this for a null argument.
    juce::String utf8 (const char* text)
    {
        return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
    }

    /** Several pieces around an argument: decide the language once, so that a switch on another
        thread can never give a text that is half English and half Chinese. */
    struct Pieces
    {
        // Read once, when the Pieces object is constructed; every later call on the same object
        // uses this value even if the interface language changes meanwhile.
        bool english = isEnglishUi();

        // Returns one piece in the language fixed at construction; a null literal yields an empty
        // piece through utf8.
        juce::String operator() (const char* chinese, const char* englishText) const
        {
            return utf8 (english ? englishText : chinese);
        }
    };

    // Named constants because textClickGenerateCues and isClickGenerateCuesText must use exactly
    // the same bytes; editing one literal changes both the text and its recognition.
    constexpr const char* clickGenerateCuesChinese = "请点击「生成报号」";
    constexpr const char* clickGenerateCuesEnglish = "Click \"Generate Cues\"";

    // The number of feedback report files kept on disk; the report writer keeps the same count.
    constexpr int feedbackReportsKept = 10;
    // Counted in juce::String characters after trimming; a longer summary is cut to this many
    // characters and gets "..." appended.
    constexpr int feedbackSummaryMaximumLength = 180;
} // namespace

// The language is read on every call, so two calls made around a language switch may differ;
// callers joining several pieces use Pieces instead.
juce::String pickText (const char* chinese, const char* english)
{
    return utf8 (isEnglishUi() ? english : chinese);
}

//==============================================================================
juce::String textGeneratingSpeech()            { return pickText ("正在生成语音…", "Generating speech…"); }
// translateStatusMessage finds several of these texts again by phrases copied from their literals,
// so rewording one needs the same edit in phraseRules, or stored messages of that kind stay
// untranslated.
juce::String textGenerationComplete()          { return pickText ("生成完成，请播放", "Generation complete — press play"); }
juce::String textSpeechGenerationFailed()      { return pickText ("语音生成失败", "Speech generation failed"); }
juce::String textSampleRateDiffers()           { return pickText ("采样率与录制时不同，请重新录制", "Sample rate differs from recording — please re-record"); }
juce::String textSampleRateDiffersImportAgain() { return pickText ("采样率与导入 MIDI 时不同，请重新导入 MIDI 文件", "Sample rate differs from the MIDI import — please import the MIDI file again"); }
juce::String textSettingsUpdated()             { return pickText ("设置已更新，请点击「生成报号」重新生成", "Settings updated — click \"Generate Cues\" to regenerate"); }
juce::String textClickGenerateCues()           { return pickText (clickGenerateCuesChinese, clickGenerateCuesEnglish); }
juce::String textPlayStartToFinish()           { return pickText ("请从头到尾播放，或仅播放有修改的段落", "Play from start to finish, or play only the changed sections"); }
juce::String textRecording()                   { return pickText ("正在录制", "Recording"); }
juce::String textRecordingFailed()             { return pickText ("录制失败，请重新播放", "Recording failed — please play again"); }

// The 8 kHz and 768 kHz bounds are written into both literals rather than passed in, so a change
// to the accepted range needs an edit here too.
juce::String textRecordingSampleRateNotKept()
{
    return pickText ("未保留录制：工程采样率须在 8 kHz 至 768 kHz 之间",
                     "Recording not kept — the project's sample rate must lie between 8 kHz and 768 kHz");
}

juce::String textRecordingTooLongNotKept()
{
    return pickText ("未保留录制：工程过长或速度变化过多",
                     "Recording not kept — the project is too long or has too many tempo changes");
}
juce::String textTimelineImportedFromMidi()    { return pickText ("已从 MIDI 导入时间轴", "Timeline imported from MIDI"); }
juce::String textLoadedRecordingFromProject()  { return pickText ("已从工程加载录制数据", "Loaded recording data from project"); }
juce::String textExportMidiHint()              { return pickText ("请从 DAW 的导出菜单导出需要的 MIDI 文件", "Export the required MIDI file from your DAW's export menu"); }
juce::String textSpeechGeneratingImportLater() { return pickText ("正在生成语音，请稍后再导入", "Speech is generating — please import again later"); }

// Compares with both languages, so a message stored before a language switch is still recognised;
// the comparison is exact, so extra spaces or surrounding text make it false.
bool isClickGenerateCuesText (const juce::String& message)
{
    return message == utf8 (clickGenerateCuesChinese) || message == utf8 (clickGenerateCuesEnglish);
}

//==============================================================================
juce::String textMidiFileNotFound()            { return pickText ("找不到 MIDI 文件", "MIDI file not found"); }
juce::String textCannotReadMidiFile()          { return pickText ("无法读取 MIDI 文件", "Cannot read MIDI file"); }
juce::String textMidiFileEmpty()               { return pickText ("MIDI 文件为空", "MIDI file is empty"); }
juce::String textInvalidMidiFileFormat()       { return pickText ("MIDI 文件格式无效", "Invalid MIDI file format"); }
juce::String textSmpteMidiNotSupported()       { return pickText ("暂不支持 SMPTE 时间码格式的 MIDI", "MIDI with SMPTE timecode format is not supported yet"); }
juce::String textProjectSampleRateInvalid()    { return pickText ("工程采样率无效", "Project sample rate is invalid"); }
juce::String textCannotDeriveBarsFromMidi()    { return pickText ("无法从 MIDI 推导小节", "Cannot derive bars from MIDI"); }
juce::String textImportedTimelineInvalid()     { return pickText ("导入的时间轴无效", "Imported timeline is invalid"); }

juce::String textMidiImportOvertaken()
{
    return pickText ("导入期间工程已重新载入或采样率已改变，未导入任何内容，请重新拖入 MIDI 文件",
                     "The project was reloaded or its sample rate changed during the import — nothing was imported; please drop the MIDI file again");
}

// Each number is formatted once and used in either branch. Example: 64 and 50000 give "... (at
// most 64 per bar on average and 50000 in all)". The English literals are plain ASCII, so they are
// joined without fromUTF8.
juce::String textMidiTooManyTempoChanges (int maximumPerBar, juce::int64 maximumInAll)
{
    const juce::String perBar (maximumPerBar), inAll (maximumInAll);

    if (isEnglishUi())
        return "MIDI file has too many tempo changes (at most " + perBar + " per bar on average and " + inAll + " in all)";

    return utf8 ("MIDI 文件的速度变化过多（平均每小节最多 ") + perBar + utf8 (" 个，总共最多 ") + inAll + utf8 (" 个）");
}

// The minutes are split with integer division. Example: 811 gives 811 / 60 = 13 hours and 811 % 60
// = 31 minutes, with 44100 giving "at most 13 h 31 min at 44100 Hz".
juce::String textMidiTimelineTooLong (juce::int64 maximumMinutes, juce::int64 sampleRateHz)
{
    const juce::String hours (maximumMinutes / 60), minutes (maximumMinutes % 60), rate (sampleRateHz);

    if (isEnglishUi())
        return "MIDI timeline is too long to generate cues (at most " + hours + " h " + minutes + " min at " + rate + " Hz)";

    // The Chinese wording puts the rate before the duration, unlike the English one.
    return utf8 ("MIDI 时间轴过长，无法生成报号（") + rate + utf8 (" Hz 下最长 ") + hours + utf8 (" 小时 ") + minutes + utf8 (" 分钟）");
}

//==============================================================================
juce::String textSpeechPackCorrupt()            { return pickText ("语音资源包文件损坏或版本不兼容。", "Speech pack file is corrupt or version incompatible."); }
juce::String textCannotReadSpeechPack()         { return pickText ("无法读取语音资源包。", "Cannot read speech pack."); }
juce::String textSpeechLibraryNotLoaded()       { return pickText ("语音资源库未加载", "Speech library not loaded"); }
juce::String textSpeechManifestInvalid()        { return pickText ("语音清单格式无效", "Speech manifest format is invalid"); }
juce::String textSpeechManifestEmpty()          { return pickText ("语音清单为空", "Speech manifest is empty"); }
juce::String textSpeechManifestNoAudioEntries() { return pickText ("语音清单未包含任何音频条目", "Speech manifest contains no audio entries"); }

// Like every accessor that takes an argument here, its label must stay identical to its
// prefixRules entry, with the same colon, or translateStatusMessage no longer rebuilds such a
// message.
juce::String textSpeechPackNotFound (const juce::String& path)
{
    return pickText ("找不到语音资源包：", "Speech pack not found: ") + path;
}

juce::String textSpeechPackMissingData (const juce::String& entryName)
{
    return pickText ("语音包缺少清单或音频数据：", "Speech pack missing manifest or audio data: ") + entryName;
}

juce::String textSpeechPackDecodeFailed (const juce::String& detail)
{
    return pickText ("语音包解码失败：", "Speech pack decode failed: ") + detail;
}

juce::String textCannotRead (const juce::String& path)
{
    return pickText ("无法读取: ", "Cannot read: ") + path;
}

juce::String textMissingSpeechAsset (const juce::String& key)
{
    return pickText ("缺少语音资源: ", "Missing speech asset: ") + key;
}

juce::String textMissingSpeechFile (const juce::String& fileName)
{
    return pickText ("缺少语音文件: ", "Missing speech file: ") + fileName;
}

juce::String textSpeechManifestNotFound (const juce::String& path)
{
    return pickText ("找不到语音资源: ", "Speech manifest not found: ") + path;
}

// One Pieces keeps both halves in one language. The name stands in ASCII quotes in English and in
// 「」 in Chinese, which is where extractQuotedText looks for it when the message is translated
// back.
juce::String textSpeechPackLacksBatch (const juce::String& name)
{
    const Pieces piece;
    return piece ("发行版 speech.pak 未包含「", "Release speech.pak does not include \"")
         + name
         + piece ("」；请重新打包 speech.pak。", "\"; please rebuild speech.pak.");
}

//==============================================================================
juce::String textSpeechLibraryNotReady()   { return pickText ("语音资源库尚未就绪", "Speech library is not ready"); }
juce::String textInvalidTimelineLength()   { return pickText ("无效的时间轴长度或采样率", "Invalid timeline length or sample rate"); }
juce::String textCannotCreateOutputFile()  { return pickText ("无法创建输出文件", "Cannot create output file"); }
juce::String textCannotCreateAudioWriter() { return pickText ("无法创建音频写入器", "Cannot create audio writer"); }

juce::String textCannotSynthesizeCueSpeech (const juce::String& key)
{
    return pickText ("无法合成报号语音：", "Cannot synthesize cue speech: ") + key;
}

//==============================================================================
juce::String textFemaleVoice() { return pickText ("女声-Female", "Female"); }
juce::String textMaleVoice()   { return pickText ("男声-Orlenvik", "Male — Orlenvik"); }

juce::String textVoicePackName (SpeechVoicePack voicePack)
{
    return voicePack == SpeechVoicePack::female ? textFemaleVoice() : textMaleVoice();
}

//==============================================================================
juce::String textCannotWriteLogFile() { return pickText ("无法写入日志文件。", "Cannot write log file."); }

juce::String textMailClientOpened (const juce::String& reportPath)
{
    return pickText ("已打开邮件客户端，完整日志已填入邮件正文。本地副本：\n",
                     "Mail client opened with the full log in the message body. Local copy:\n")
         + reportPath;
}

// The address is appended after the clipboard note; an empty address leaves the sentence ending at
// its final word.
juce::String textCannotOpenMailClient (const juce::String& supportAddress)
{
    return pickText ("无法打开邮件客户端。日志已复制到剪贴板，请手动发送至 ",
                     "Cannot open mail client. Log copied to clipboard — please send manually to ")
         + supportAddress;
}

// The flag chooses between asking the user to paste from the clipboard and asking them to attach
// the saved copy; reportPath follows the line break in both.
juce::String textMailClientOpenedWithStartOfReport (const juce::String& reportPath, bool wholeReportOnClipboard)
{
    if (wholeReportOnClipboard)
        return pickText ("已打开邮件客户端，但报告过长，邮件正文只含开头部分。完整报告已复制到剪贴板，请粘贴到邮件中。本地副本：\n",
                         "Mail client opened with the start of the report: the whole report is too long for a mail link. "
                         "It is on the clipboard — please paste it into the mail. Local copy:\n")
             + reportPath;

    return pickText ("已打开邮件客户端，但报告过长，邮件正文只含开头部分。请将完整报告作为附件发送：\n",
                     "Mail client opened with the start of the report: the whole report is too long for a mail link. "
                     "Please attach the full copy:\n")
         + reportPath;
}

// Chooses the clipboard wording or the saved-copy wording; reportPath is appended after the line
// break either way.
juce::String textNoSupportAddressReportKept (const juce::String& reportPath, bool reportOnClipboard)
{
    if (reportOnClipboard)
        return pickText ("此版本未设置支持邮箱，未打开邮件。报告已复制到剪贴板。本地副本：\n",
                         "This build has no support address, so no mail was opened. The report is on the clipboard. Local copy:\n")
             + reportPath;

    return pickText ("此版本未设置支持邮箱，未打开邮件。报告已保存到：\n",
                     "This build has no support address, so no mail was opened. The report is saved at:\n")
         + reportPath;
}

juce::String textFeedbackPreview (const juce::String& description,
                                  const juce::String& supportAddress,
                                  bool includesTimeline)
{
    const Pieces piece;

    // Trimming comes before the length test, so surrounding whitespace does not count. Example: a
    // 200-character description becomes its first 180 characters plus "...", 183 in all.
    auto summary = description.trim();

    if (summary.length() > feedbackSummaryMaximumLength)
        summary = summary.substring (0, feedbackSummaryMaximumLength) + "...";

    // An empty address chooses the clipboard wording both for the opening line and for the later
    // line saying where the full log goes.
    const auto viaMail = supportAddress.isNotEmpty();
    juce::String text;

    if (viaMail)
        text << piece ("将发送以下内容至 ", "The following will be sent to ")
             << supportAddress
             << piece ("（本地路径已脱敏）：\n\n", " (local paths redacted):\n\n");
    else
        text << piece ("此版本未设置支持邮箱，将把以下内容复制到剪贴板（本地路径已脱敏）：\n\n",
                       "This build has no support address: the following will be copied to the clipboard (local paths redacted):\n\n");

    text << piece ("• 你的问题描述\n", "• Your issue description\n")
         << piece ("• 插件版本、宿主与系统信息\n", "• Plugin version, host, and system info\n")
         << piece ("• 当前走带与录制/生成状态\n", "• Current transport and record/generate state\n");

    if (includesTimeline)
        text << piece ("• 时间轴技术数据（小节/BPM/拍号，不含音频）\n", "• Timeline data (bars/BPM/time sig, no audio)\n");

    // feedbackReportsKept is streamed as a number between two translated pieces, so the count
    // appears in both languages from one constant.
    text << piece ("• 本次会话运行时日志\n\n", "• Runtime log from this session\n\n")
         << (viaMail ? piece ("完整日志将直接填入邮件正文（无需手动复制）。\n", "The full log will be inserted into the email body automatically.\n")
                     : piece ("完整报告将复制到剪贴板。\n", "The full report will be put on the clipboard.\n"))
         << piece ("不会包含：工程名、音频/MIDI、账户信息。\n", "Will not include: project names, audio/MIDI, or account info.\n")
         << piece ("本地仅保留最近 ", "Only the most recent ")
         << feedbackReportsKept
         << piece (" 份日志文件。\n\n", " log files are kept locally.\n\n")
         << piece ("问题摘要：\n", "Summary:\n")
         << summary;

    return text;
}

//==============================================================================
bool containsEitherPhrase (const juce::String& message, const char* chinesePhrase, const char* englishPhrase)
{
    // An empty phrase, including a null one that utf8 turns empty, counts as found. A table rule
    // with an empty phrase would therefore match every message and hide every rule after it.
    const auto contains = [&message] (const char* phrase)
    {
        const auto text = utf8 (phrase);
        return text.isEmpty() || message.contains (text);
    };

    // The Chinese phrase is tried first; either match is enough, and the result is the same
    // whichever one matched.
    return contains (chinesePhrase) || contains (englishPhrase);
}

std::optional<juce::String> textAfterPrefix (const juce::String& message, const char* chinesePrefix, const char* englishPrefix)
{
    // The Chinese prefix is tried first, so if a message began with both, the remainder after the
    // Chinese one would be returned.
    for (auto* prefix : { chinesePrefix, englishPrefix })
    {
        const auto text = utf8 (prefix);

        // length() counts characters, as substring does, so a multi-byte Chinese prefix is cut off
        // at the right place.
        if (message.startsWith (text))
            return message.substring (text.length());
    }

    return std::nullopt;
}

std::optional<juce::String> extractQuotedText (const juce::String& message)
{
    const auto between = [&message] (const juce::String& open, const juce::String& close) -> std::optional<juce::String>
    {
        const auto start = message.indexOf (open);

        if (start < 0)
            return std::nullopt;

        const auto contentStart = start + open.length();
        // The closing search starts after the opening mark, so with ASCII quotes one character
        // cannot serve as both ends.
        const auto end = message.indexOf (contentStart, close);

        if (end < 0)
            return std::nullopt;

        return message.substring (contentStart, end);
    };

    // ASCII quotes are preferred even when 「」 appear earlier. A message with a single ASCII quote
    // falls through to the 「」 search.
    if (auto quoted = between ("\"", "\""))
        return quoted;

    return between (utf8 ("「"), utf8 ("」"));
}

juce::String translateStatusMessage (const juce::String& message)
{
    // No rule below has an empty phrase or prefix, so an empty message would match nothing anyway;
    // returning early just skips the scans.
    if (message.isEmpty())
        return message;

    // A fixed text known by a phrase in each language. result rebuilds it in the current language
    // and drops whatever else the stored message held.
    struct PhraseRule
    {
        const char* chinese;
        const char* english;
        juce::String (*result)();
    };

    // Order matters: the first rule that matches wins (rule 4 must be seen before the looser
    // rule 5, the speech pack rules before the generic "cannot read" prefix).
    static const PhraseRule phraseRules[] = {
        { "无效的时间轴", "Invalid timeline", textInvalidTimelineLength },
        { "与录制时不同", "differs from recording", textSampleRateDiffers },
        { "与导入 MIDI 时不同", "differs from the MIDI import", textSampleRateDiffersImportAgain },
        { "采样率须在", "sample rate must lie between", textRecordingSampleRateNotKept },
        { "工程过长或速度变化过多", "too long or has too many tempo changes", textRecordingTooLongNotKept },
        { "录制失败", "Recording failed", textRecordingFailed },
        { "语音生成失败", "Speech generation failed", textSpeechGenerationFailed },
        { "语音生成", "generation failed", textSpeechGenerationFailed },
        { "清单格式无效", "manifest format is invalid", textSpeechManifestInvalid },
        { "清单为空", "manifest is empty", textSpeechManifestEmpty },
        { "未包含任何音频", "contains no audio entries", textSpeechManifestNoAudioEntries },
        { "资源库尚未就绪", "library is not ready", textSpeechLibraryNotReady },
        { "资源库未加载", "library not loaded", textSpeechLibraryNotLoaded },
        { "无法创建输出文件", "Cannot create output file", textCannotCreateOutputFile },
        { "无法创建音频写入", "Cannot create audio writer", textCannotCreateAudioWriter },
        { "无法读取语音资源包", "Cannot read speech pack", textCannotReadSpeechPack },
        { "文件损坏", "corrupt or version incompatible", textSpeechPackCorrupt },
    };

    // Phrase rules run before the prefix rules. A prefixed message whose argument happens to hold
    // one of these phrases therefore becomes that phrase's fixed text, and the argument is not
    // kept.
    for (const auto& rule : phraseRules)
        if (containsEitherPhrase (message, rule.chinese, rule.english))
            return rule.result();

    // The batch name travels inside the message; without it the text cannot be rebuilt.
    if (containsEitherPhrase (message, "发行版 speech.pak", "Release speech.pak does not include"))
        if (const auto name = extractQuotedText (message))
            return textSpeechPackLacksBatch (*name);

    // A message made of a fixed prefix and an argument; result receives the text after the prefix
    // and puts the current language's prefix in front of it.
    struct PrefixRule
    {
        const char* chinese;
        const char* english;
        juce::String (*result) (const juce::String&);
    };

    // Each prefix must match exactly, including the ASCII colon and space or the full-width colon
    // its accessor uses. The manifest rule cannot catch pack messages, because those have 包 where
    // the manifest prefix has its colon.
    static const PrefixRule prefixRules[] = {
        { "找不到语音资源: ", "Speech manifest not found: ", textSpeechManifestNotFound },
        { "缺少语音文件: ", "Missing speech file: ", textMissingSpeechFile },
        { "缺少语音资源: ", "Missing speech asset: ", textMissingSpeechAsset },
        { "无法读取: ", "Cannot read: ", textCannotRead },
        { "无法合成报号语音：", "Cannot synthesize cue speech: ", textCannotSynthesizeCueSpeech },
        { "找不到语音资源包：", "Speech pack not found: ", textSpeechPackNotFound },
        { "语音包解码失败：", "Speech pack decode failed: ", textSpeechPackDecodeFailed },
        { "语音包缺少清单或音频数据：", "Speech pack missing manifest or audio data: ", textSpeechPackMissingData },
    };

    // Example: "Cannot read: x.wav" with a Chinese interface leaves the remainder "x.wav" and
    // becomes textCannotRead ("x.wav") in Chinese.
    for (const auto& rule : prefixRules)
        if (const auto rest = textAfterPrefix (message, rule.chinese, rule.english))
            return rule.result (*rest);

    // Anything unmatched comes back unchanged. This includes argument texts with no rule here,
    // such as the MIDI limit messages and the feedback results.
    return message;
}

/*
 * Checks the engine's interface texts. pickText chooses the Chinese or English form by the
 * language set at the moment of each call. The text functions return fixed UTF-8 in each language,
 * compared byte for byte. textFeedbackPreview builds the text shown before feedback is sent.
 * translateStatusMessage takes a stored message in either language and rebuilds it in the current
 * one, by phrase rules, by prefix rules that keep the rest of the message, and by a rule that
 * needs a quoted name; anything else comes back unchanged. The language is global state, so every
 * test sets it before its first call.
 */
#include "support/EngineTexts.h"

#include "engine/CueSettings.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace
{
    // juce::String takes a plain char pointer as ASCII, so literals holding Chinese go through
    // fromUTF8.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    /** The UTF-8 bytes of a text, for byte-exact comparisons and readable failure output. */
    std::string bytesOf (const juce::String& text)
    {
        return text.toStdString();
    }

    // setUiLanguage changes state for every later call, so each test calls one of these before its
    // first check.
    void useEnglish() { setUiLanguage (UiLanguage::english); }
    void useChinese() { setUiLanguage (UiLanguage::chinese); }

    // One path is plain ASCII and one has non-ASCII characters and a space, so arguments are
    // carried through in both kinds.
    const juce::String somePath = "/home/ana/Documents/Cuewright/Resources/speech.pak";
    const juce::String chinesePath = juce::String::fromUTF8 ("/home/ana/文档/报号 1.pak");

    /** A stored message, made by the accessor that the system uses for it, so both of its
        language forms are known. */
    struct MessageCase
    {
        // Becomes the test's name through the instantiation below and is what PrintTo shows.
        const char* name;
        // Builds the message in the language set when it is called, so the translation test calls
        // it once per language.
        std::function<juce::String()> make;
    };

    // gtest finds this in the same namespace and prints the case's name rather than the bytes of a
    // std::function.
    void PrintTo (const MessageCase& messageCase, std::ostream* os) { *os << messageCase.name; }

    // The two batch entries differ only in the name, one ASCII and one Chinese, so a quoted name
    // must survive translation in both.
    const MessageCase everyRule[] = {
        { "rule01InvalidTimelineLength", [] { return textInvalidTimelineLength(); } },
        { "rule02SampleRateDiffers", [] { return textSampleRateDiffers(); } },
        { "rule02SampleRateDiffersImportAgain", [] { return textSampleRateDiffersImportAgain(); } },
        { "rule03RecordingFailed", [] { return textRecordingFailed(); } },
        { "rule04SpeechGenerationFailed", [] { return textSpeechGenerationFailed(); } },
        { "rule06ManifestInvalid", [] { return textSpeechManifestInvalid(); } },
        { "rule07ManifestEmpty", [] { return textSpeechManifestEmpty(); } },
        { "rule08ManifestNoAudioEntries", [] { return textSpeechManifestNoAudioEntries(); } },
        { "rule09LibraryNotReady", [] { return textSpeechLibraryNotReady(); } },
        { "rule10LibraryNotLoaded", [] { return textSpeechLibraryNotLoaded(); } },
        { "rule11CannotCreateOutputFile", [] { return textCannotCreateOutputFile(); } },
        { "rule12CannotCreateAudioWriter", [] { return textCannotCreateAudioWriter(); } },
        { "rule13CannotReadSpeechPack", [] { return textCannotReadSpeechPack(); } },
        { "rule14SpeechPackCorrupt", [] { return textSpeechPackCorrupt(); } },
        { "rule15SpeechPackLacksBatch", [] { return textSpeechPackLacksBatch ("tactical-digits"); } },
        { "rule15SpeechPackLacksChineseBatch", [] { return textSpeechPackLacksBatch (utf8 ("战术数字")); } },
        { "rule16ManifestNotFound", [] { return textSpeechManifestNotFound (somePath); } },
        { "rule17MissingSpeechFile", [] { return textMissingSpeechFile ("bar_12.wav"); } },
        { "rule18MissingSpeechAsset", [] { return textMissingSpeechAsset ("en/tactical/niner"); } },
        { "rule19CannotRead", [] { return textCannotRead (chinesePath); } },
        { "rule20CannotSynthesizeCueSpeech", [] { return textCannotSynthesizeCueSpeech ("zh/standard/12"); } },
        { "rule21SpeechPackNotFound", [] { return textSpeechPackNotFound (somePath); } },
        { "rule22SpeechPackDecodeFailed", [] { return textSpeechPackDecodeFailed ("bad zlib header"); } },
        { "rule23SpeechPackMissingData", [] { return textSpeechPackMissingData ("female/manifest.json"); } },
    };

    // Holds no state; each instance gets one entry of everyRule as its parameter.
    class EngineTextsTranslation : public ::testing::TestWithParam<MessageCase>
    {
    };
} // namespace

//==============================================================================
TEST (EngineTexts, PickTextFollowsTheInterfaceLanguageAtEveryCall)
{
    useEnglish();
    EXPECT_EQ (bytesOf (pickText ("你好", "Hello")), "Hello");

    useChinese();
    // The same call gives the other form once the language changes; nothing is cached between
    // calls.
    EXPECT_EQ (bytesOf (pickText ("你好", "Hello")), "\xe4\xbd\xa0\xe5\xa5\xbd");

    useEnglish();
    EXPECT_EQ (bytesOf (textRecording()), "Recording");
}

TEST (EngineTexts, PickTextTurnsAMissingTextIntoAnEmptyOne)
{
    useEnglish();
    // A null text for the chosen language gives an empty text; there is no fallback to the other
    // language.
    EXPECT_TRUE (pickText ("中文", nullptr).isEmpty());

    useChinese();
    EXPECT_TRUE (pickText (nullptr, "English").isEmpty());
}

TEST (EngineTexts, ChineseTextsAreByteExactUtf8)
{
    useChinese();
    EXPECT_EQ (bytesOf (textSpeechManifestEmpty()), "\xe8\xaf\xad\xe9\x9f\xb3\xe6\xb8\x85\xe5\x8d\x95\xe4\xb8\xba\xe7\xa9\xba");
    EXPECT_EQ (bytesOf (textGeneratingSpeech()), "\xe6\xad\xa3\xe5\x9c\xa8\xe7\x94\x9f\xe6\x88\x90\xe8\xaf\xad\xe9\x9f\xb3\xe2\x80\xa6");
    EXPECT_EQ (bytesOf (textMaleVoice()), "\xe7\x94\xb7\xe5\xa3\xb0\x2d\x4f\x72\x6c\x65\x6e\x76\x69\x6b");
    // The argument is appended unchanged after the prefix.
    EXPECT_EQ (bytesOf (textCannotRead ("/x")), "\xe6\x97\xa0\xe6\xb3\x95\xe8\xaf\xbb\xe5\x8f\x96\x3a\x20/x");

    // In Chinese the name stands between two pieces, inside corner brackets.
    EXPECT_EQ (bytesOf (textSpeechPackLacksBatch ("numbers")),
               "\xe5\x8f\x91\xe8\xa1\x8c\xe7\x89\x88\x20\x73\x70\x65\x65\x63\x68\x2e\x70\x61\x6b\x20\xe6\x9c\xaa\xe5\x8c\x85\xe5\x90\xab\xe3\x80\x8c"
               "numbers"
               "\xe3\x80\x8d\xef\xbc\x9b\xe8\xaf\xb7\xe9\x87\x8d\xe6\x96\xb0\xe6\x89\x93\xe5\x8c\x85\x20\x73\x70\x65\x65\x63\x68\x2e\x70\x61\x6b\xe3\x80\x82");
}

TEST (EngineTexts, EnglishTextsKeepTheirPunctuationAndArgumentsUnchanged)
{
    useEnglish();
    // In English the argument stands inside ASCII double quotes. Its own quote and its leading and
    // trailing spaces are neither escaped nor trimmed.
    EXPECT_EQ (bytesOf (textMaleVoice()), "Male \xe2\x80\x94 Orlenvik");
    EXPECT_EQ (bytesOf (textSettingsUpdated()), "Settings updated \xe2\x80\x94 click \"Generate Cues\" to regenerate");
    EXPECT_EQ (bytesOf (textSpeechPackLacksBatch (" a\"b ")), "Release speech.pak does not include \" a\"b \"; please rebuild speech.pak.");
    // The path comes after a line feed, on a line of its own.
    EXPECT_EQ (bytesOf (textMailClientOpened ("<documents>/r.txt")),
               "Mail client opened with the full log in the message body. Local copy:\n<documents>/r.txt");
}

TEST (EngineTexts, VoicePackNameIsFemaleOnlyForTheFemaleValue)
{
    useEnglish();
    EXPECT_EQ (textVoicePackName (SpeechVoicePack::female), textFemaleVoice());
    EXPECT_EQ (textVoicePackName (SpeechVoicePack::male), textMaleVoice());
    // Any value but female, out-of-range ones included, gives the male name.
    EXPECT_EQ (textVoicePackName (static_cast<SpeechVoicePack> (7)), textMaleVoice());
    EXPECT_EQ (textVoicePackName (static_cast<SpeechVoicePack> (-1)), textMaleVoice());

    useChinese();
    EXPECT_EQ (bytesOf (textVoicePackName (SpeechVoicePack::female)), "\xe5\xa5\xb3\xe5\xa3\xb0-Female");
}

//==============================================================================
TEST (EngineTexts, FeedbackPreviewListsWhatIsSentAndEndsWithTheSummary)
{
    useEnglish();
    // The blanks around the summary are trimmed; the ending checked below has none.
    const auto withTimeline = textFeedbackPreview ("  Cues are late  ", "support@example.org", true);
    const auto withoutTimeline = textFeedbackPreview ("Cues are late", "support@example.org", false);

    EXPECT_TRUE (withTimeline.startsWith ("The following will be sent to support@example.org (local paths redacted):\n\n"));
    EXPECT_TRUE (withTimeline.contains ("Only the most recent 10 log files are kept locally.\n\n"));
    EXPECT_TRUE (withTimeline.endsWith ("\n\nSummary:\nCues are late"));
    EXPECT_TRUE (withTimeline.contains ("Timeline data (bars/BPM/time sig, no audio)\n"));
    EXPECT_FALSE (withoutTimeline.contains ("Timeline data"));
    // Removing the timeline bullet line gives the text without the timeline exactly, so the flag
    // changes nothing else.
    EXPECT_EQ (withTimeline.replace (utf8 ("\xe2\x80\xa2 Timeline data (bars/BPM/time sig, no audio)\n"), {}), withoutTimeline);

    useChinese();
    const auto chinese = textFeedbackPreview (utf8 ("  延迟  "), "support@example.org", false);
    // substring counts characters, so 9 takes the eight-character lead and the space after it.
    EXPECT_EQ (bytesOf (chinese.substring (0, 9)), bytesOf (utf8 ("将发送以下内容至 ")));
    EXPECT_TRUE (chinese.contains (utf8 ("本地仅保留最近 10 份日志文件。\n\n")));
    EXPECT_TRUE (chinese.endsWith (utf8 ("问题摘要：\n延迟")));
}

TEST (EngineTexts, FeedbackPreviewCutsTheSummaryAfter180Characters)
{
    useEnglish();

    // Multi-byte characters: the limit counts characters, not bytes.
    const auto exact = juce::String::repeatedString (utf8 ("拍"), 180);
    const auto tooLong = exact + "x";

    // Each character of exact takes 3 bytes in UTF-8, so exact is 540 bytes but 180 characters and
    // is kept whole; 181 characters are cut to 180 and get "...".
    EXPECT_TRUE (textFeedbackPreview (exact, "a@b", false).endsWith ("Summary:\n" + exact));
    EXPECT_TRUE (textFeedbackPreview (tooLong, "a@b", false).endsWith ("Summary:\n" + exact + "..."));

    // Blanks around the description neither show nor count toward the limit.
    EXPECT_TRUE (textFeedbackPreview ("   " + exact + "\n\t ", "a@b", false).endsWith ("Summary:\n" + exact));
}

//==============================================================================
TEST (EngineTexts, PhraseTestAcceptsEitherLanguageAndTreatsEmptyPhrasesAsContained)
{
    const auto message = utf8 ("错误：语音清单为空 (manifest is empty)");

    // Either phrase found is enough.
    EXPECT_TRUE (containsEitherPhrase (message, "清单为空", "absent"));
    EXPECT_TRUE (containsEitherPhrase (message, "缺席", "manifest is empty"));
    // Matching is case-sensitive, so a phrase in other capitals does not count.
    EXPECT_FALSE (containsEitherPhrase (message, "缺席", "Manifest Is Empty"));
    EXPECT_TRUE (containsEitherPhrase (message, "", "absent"));
    // An empty phrase counts as contained, even in an empty message.
    EXPECT_TRUE (containsEitherPhrase ({}, "缺席", ""));
}

TEST (EngineTexts, PrefixTestTriesTheChinesePrefixFirst)
{
    // The Chinese prefix is tried first: "a" matches and leaves "bc", although "ab" would match
    // too.
    EXPECT_EQ (textAfterPrefix ("abc", "a", "ab"), juce::String ("bc"));
    EXPECT_EQ (textAfterPrefix ("abc", "x", "ab"), juce::String ("c"));
    // An empty Chinese prefix matches any text, so the whole text comes back.
    EXPECT_EQ (textAfterPrefix ("Cannot read: ", "", "Cannot read: "), juce::String ("Cannot read: "));
    EXPECT_EQ (bytesOf (*textAfterPrefix (utf8 ("无法读取: 路径"), "无法读取: ", "Cannot read: ")), bytesOf (utf8 ("路径")));
    // Neither prefix matches with a leading space, so there is no value.
    EXPECT_FALSE (textAfterPrefix (" Cannot read: x", "无法读取: ", "Cannot read: ").has_value());
}

TEST (EngineTexts, QuotedTextPrefersAsciiQuotesThenCornerBrackets)
{
    struct Case
    {
        const char* message;
        std::optional<const char*> expected;
    };

    // An ASCII pair wins even when corner brackets come first; corner brackets are used only when
    // the ASCII quotes do not form a pair. A closing bracket before an opening one gives nothing.
    const Case cases[] = {
        { "say \"one\" and \"two\"", "one" },
        { "\xe3\x80\x8c" "corner" "\xe3\x80\x8d then \"ascii\"", "ascii" },
        { "only \"one quote and \xe3\x80\x8c" "corner" "\xe3\x80\x8d", "corner" },
        { "empty \"\" counts", "" },
        { "empty \xe3\x80\x8c\xe3\x80\x8d counts", "" },
        { "closing first \xe3\x80\x8d then \xe3\x80\x8c" "open", std::nullopt },
        { "no quotes at all", std::nullopt },
        { "", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        const auto found = extractQuotedText (utf8 (c.message));
        ASSERT_EQ (found.has_value(), c.expected.has_value());

        if (found)
        {
            EXPECT_EQ (bytesOf (*found), std::string (*c.expected));
        }
    }
}

//==============================================================================
TEST_P (EngineTextsTranslation, MessageIsRemadeInTheCurrentLanguageFromEitherLanguage)
{
    const auto& messageCase = GetParam();

    useEnglish();
    const auto english = messageCase.make();
    useChinese();
    const auto chinese = messageCase.make();
    // If both languages gave the same text, the checks below would pass without any translation.
    ASSERT_NE (english, chinese);

    // Interface in Chinese: both forms give the Chinese one.
    EXPECT_EQ (bytesOf (translateStatusMessage (english)), bytesOf (chinese));
    EXPECT_EQ (bytesOf (translateStatusMessage (chinese)), bytesOf (chinese));

    // Interface in English: both forms give the English one.
    useEnglish();
    EXPECT_EQ (bytesOf (translateStatusMessage (chinese)), bytesOf (english));
    EXPECT_EQ (bytesOf (translateStatusMessage (english)), bytesOf (english));
}

// Names each instance after its rule so that a failure says which message broke.
INSTANTIATE_TEST_SUITE_P (EveryRule, EngineTextsTranslation, ::testing::ValuesIn (everyRule),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (EngineTexts, PhraseRulesMatchThePhraseAnywhereInTheMessage)
{
    struct Case
    {
        const char* message;
        juce::String (*expected)();
    };

    // The phrase may sit inside other text. The result is the whole stored message, not the input
    // with the phrase swapped, and the check runs in both languages.
    const Case cases[] = {
        { "Error: Invalid timeline (0 bars)", textInvalidTimelineLength },
        { "Cue generation failed", textSpeechGenerationFailed },
        { "\xe8\xaf\xad\xe9\x9f\xb3\xe7\x94\x9f\xe6\x88\x90\xe5\x87\xba\xe9\x94\x99", textSpeechGenerationFailed }, // 语音生成出错
        { "The speech manifest is empty!", textSpeechManifestEmpty },
        { "pack.bin: corrupt or version incompatible", textSpeechPackCorrupt },
        { "\xe8\xb5\x84\xe6\xba\x90\xe6\x96\x87\xe4\xbb\xb6\xe6\x8d\x9f\xe5\x9d\x8f", textSpeechPackCorrupt }, // 资源文件损坏
        { "Cannot create audio writer for 16-bit", textCannotCreateAudioWriter },
    };

    for (const auto& language : { UiLanguage::english, UiLanguage::chinese })
    {
        setUiLanguage (language);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.message);
            EXPECT_EQ (bytesOf (translateStatusMessage (utf8 (c.message))), bytesOf (c.expected()));
        }
    }
}

TEST (EngineTexts, EnglishManifestEmptyBecomesChineseAndBack)
{
    useChinese();
    // An English message read in Chinese gives the exact Chinese text, and in English it stays as
    // it is.
    EXPECT_EQ (bytesOf (translateStatusMessage ("Speech manifest is empty")), "\xe8\xaf\xad\xe9\x9f\xb3\xe6\xb8\x85\xe5\x8d\x95\xe4\xb8\xba\xe7\xa9\xba");

    useEnglish();
    EXPECT_EQ (bytesOf (translateStatusMessage ("Speech manifest is empty")), "Speech manifest is empty");
    EXPECT_EQ (bytesOf (translateStatusMessage (utf8 ("语音清单为空"))), "Speech manifest is empty");
}

TEST (EngineTexts, PrefixRulesKeepTheRestOfTheMessageUnchanged)
{
    useChinese();
    // The rest after the prefix is kept unchanged, backslashes and non-ASCII characters included.
    EXPECT_EQ (bytesOf (translateStatusMessage ("Cannot read: C:\\Users\\ana\\speech.pak")),
               bytesOf (utf8 ("无法读取: C:\\Users\\ana\\speech.pak")));

    useEnglish();
    EXPECT_EQ (bytesOf (translateStatusMessage (utf8 ("无法读取: /音频/a.wav"))), bytesOf (utf8 ("Cannot read: /音频/a.wav")));
    // A prefix with nothing after it is still translated.
    EXPECT_EQ (bytesOf (translateStatusMessage (utf8 ("无法读取: "))), "Cannot read: ");
}

TEST (EngineTexts, BatchRuleNeedsAQuotedNameElseLaterRulesDecide)
{
    useEnglish();

    // No quotes of either kind and no prefix: nothing to rebuild from.
    const juce::String unquoted ("Release speech.pak does not include the tactical batch");
    // The batch phrase without a quoted name and with no other rule matching leaves the message
    // unchanged.
    EXPECT_EQ (translateStatusMessage (unquoted), unquoted);

    // No quotes, but a prefix rule still applies.
    useChinese();
    // The prefix rule applies, and the batch phrase in the rest stays in English.
    EXPECT_EQ (bytesOf (translateStatusMessage ("Cannot read: Release speech.pak does not include x")),
               bytesOf (utf8 ("无法读取: Release speech.pak does not include x")));

    // An empty name between quotes is still a name.
    useEnglish();
    // Empty corner brackets still give a name, the empty one.
    EXPECT_EQ (bytesOf (translateStatusMessage (utf8 ("发行版 speech.pak 未包含「」；请重新打包 speech.pak。"))),
               "Release speech.pak does not include \"\"; please rebuild speech.pak.");
}

TEST (EngineTexts, UnknownAndEmptyMessagesComeBackUnchanged)
{
    for (const auto& language : { UiLanguage::english, UiLanguage::chinese })
    {
        setUiLanguage (language);

        for (const auto& message : { juce::String(),
                                     juce::String ("Disk full"),
                                     utf8 ("未知错误"),
                                     juce::String ("cannot read: lower-case prefix"),
                                     juce::String ("invalid timeline") })
        {
            // "cannot read:" and "invalid timeline" differ from the rules only in capitals and are
            // not translated, since matching is case-sensitive; the empty message stays empty.
            EXPECT_EQ (bytesOf (translateStatusMessage (message)), bytesOf (message));
        }
    }
}

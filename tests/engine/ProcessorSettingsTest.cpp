/*
 * Tests the processor's user settings and state messages. It checks how bar-announcement options
 * are normalised against the stored timeline and that setters are refused during generation. It
 * also covers when state changes reach the log, how state messages and the announcement language
 * follow a change of interface language, and what diagnostics and the settings page report. The
 * fixture sets English before building the processor, and most tests change a setting and read it
 * back through getStatus.
 */
#include "engine/CuewrightAudioProcessor.h"

#include "support/DebugLog.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"
#include "support/UserPreferences.h"

#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Builds a timeline with one tempo and one signature entry at bar 1 and a bar every 2 s: 88200
    // samples at 44100 Hz, 96000 at 48000 Hz.
    SessionTimeline steadyTimeline (int bars, double sampleRate = 44100.0)
    {
        SessionTimeline timeline;
        timeline.sampleRate = sampleRate;
        timeline.totalBars = bars;
        const auto barLength = (juce::int64) (sampleRate * 2.0); // 4/4 at 120 BPM
        timeline.totalSamples = barLength * bars;
        timeline.tempoChanges.push_back ({ 1, 1.0, 120.0, 120.0 });
        timeline.timeSigChanges.push_back ({ 1, 4, 4 });

        for (int bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, barLength * (bar - 1) });

        return timeline;
    }

    // Counts log lines containing text. The log is shared by the whole run, so callers put a
    // unique string in text or compare counts.
    int countLogLines (const juce::String& text)
    {
        int count = 0;

        for (const auto& line : juce::StringArray::fromLines (DebugLog::instance().getText()))
            if (line.contains (text))
                ++count;

        return count;
    }

    struct ProcessorSettings : ::testing::Test
    {
        TemporaryUserFolders folders;
        std::unique_ptr<CuewrightAudioProcessor> processor;

        // The processor is built after the language is set, so its defaults start from English.
        void SetUp() override
        {
            setUiLanguage (UiLanguage::english);
            processor = std::make_unique<CuewrightAudioProcessor>();
        }
    };

    // One normalisation case: the input options, whether a 64-bar timeline is stored first, and
    // the start and end bars expected back.
    struct OptionsCase
    {
        const char* name;
        bool withTimeline;
        BarAnnouncementOptions in;
        juce::int32 start, end;
    };
} // namespace

TEST_F (ProcessorSettings, BarOptionsAreClampedToTheTimelineAndEachOther)
{
    // By these cases, the start is clamped to 1 to the last bar, which is 64 with the timeline and
    // 9999 without. An enabled end is clamped as well and raised to at least the start. A disabled
    // end is only clamped, so start 12000 with end off gives 64 and 1. Without a timeline, an
    // enabled end of 100 comes back as 1.
    const OptionsCase cases[] = {
        { "no timeline, end on",          false, { true, false, 1, true, 100 },     1,    1 },
        { "64 bars, end 100",             true,  { true, false, 1, true, 100 },     1,    64 },
        { "end before start",             true,  { true, true, 20, true, 10 },      20,   20 },
        { "negative start",               true,  { true, true, -5, false, 1 },      1,    1 },
        { "start 0",                      true,  { true, true, 0, false, 1 },       1,    1 },
        { "start beyond the last bar",    true,  { true, true, 65, true, 64 },      64,   64 },
        { "start beyond 9999",            true,  { true, true, 12000, false, 1 },   64,   1 },
        { "no timeline, negative start",  false, { true, true, -5, false, 1 },      1,    1 },
        { "no timeline, start 12000",     false, { true, true, 12000, false, 1 },   9999, 1 },
        { "end off, zero",                true,  { true, false, 1, false, 0 },      1,    1 },
        { "end off, 20000",               true,  { true, false, 1, false, 20000 },  1,    64 },
        { "no timeline, end off, 20000",  false, { true, false, 1, false, 20000 },  1,    9999 },
        { "end on, zero",                 true,  { true, false, 1, true, -3 },      1,    1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CuewrightAudioProcessor p;

        if (c.withTimeline)
            p.storeSessionTimeline (steadyTimeline (64));

        // Only the two bar numbers change; the enable flags come back as given.
        const auto out = p.normaliseBarAnnouncementOptions (c.in);
        EXPECT_EQ (out.customStartBar, c.start);
        EXPECT_EQ (out.customEndBar, c.end);
        EXPECT_EQ (out.useCustomStartBar, c.in.useCustomStartBar);
        EXPECT_EQ (out.useCustomEndBar, c.in.useCustomEndBar);
    }
}

TEST_F (ProcessorSettings, EverySetterIsRefusedWhileGenerating)
{
    // Generating is set directly, and each setter below must then leave the settings untouched.
    processor->setStage (WorkflowState::Generating, textGeneratingSpeech());
    const auto before = processor->getStatus().settings;

    processor->setBarReadingMode (BarReadingMode::tactical);
    processor->setAnnouncementLanguage (AnnouncementLanguage::chinese);
    processor->setSpeechVoicePack (SpeechVoicePack::female);
    processor->setPreviewCueOptions ({ false, false });
    processor->setBarAnnouncementOptions ({ false, true, 5, true, 9 });

    // Settings compare as a whole with ==, so any single change would fail this check.
    EXPECT_TRUE (processor->getStatus().settings == before);
    EXPECT_FALSE (processor->canStartAction());
}

TEST_F (ProcessorSettings, PublishedSettingsFollowEveryChange)
{
    processor->setBarReadingMode (BarReadingMode::tactical);
    EXPECT_EQ (processor->getStatus().settings.barReadingMode, BarReadingMode::tactical);

    processor->setSpeechVoicePack (SpeechVoicePack::female);
    EXPECT_EQ (processor->getStatus().settings.speechVoicePack, SpeechVoicePack::female);

    // The first field of the preview options is announceTempoPreview.
    processor->setPreviewCueOptions ({ false, true });
    EXPECT_FALSE (processor->getStatus().settings.previewOptions.announceTempoPreview);

    // A disabled end of 0 comes back as 1, as in the clamping cases.
    processor->setBarAnnouncementOptions ({ true, true, 3, false, 0 });
    const auto options = processor->getStatus().settings.barOptions;
    EXPECT_TRUE (options.useCustomStartBar);
    EXPECT_EQ (options.customStartBar, 3);
    EXPECT_EQ (options.customEndBar, 1); // normalised before it is stored
}

TEST_F (ProcessorSettings, ABarRangeChangeInvalidatesTheTrackWithoutRegenerating)
{
    processor->storeSessionTimeline (steadyTimeline (8));
    processor->setStage (WorkflowState::Recorded, textTimelineImportedFromMidi());

    // Changing the bar range after a recording keeps the state at Recorded and asks for a new
    // generation through the settings-updated message.
    processor->setBarAnnouncementOptions ({ true, true, 3, false, 1 });

    const auto status = processor->getStatus();
    EXPECT_EQ (status.state, WorkflowState::Recorded);
    EXPECT_EQ (status.stateMessage, textSettingsUpdated());
}

TEST_F (ProcessorSettings, StateChangesAreLoggedOnlyWhenStateOrMessageChange)
{
    // A random number makes the message unique, so lines from earlier tests cannot match.
    const auto marker = juce::String ("distinct message ") + juce::String (juce::Random::getSystemRandom().nextInt());

    processor->setStage (WorkflowState::Error, marker);
    // Same state and message twice give one log line.
    processor->setStage (WorkflowState::Error, marker);
    EXPECT_EQ (countLogLines ("[state] Error: " + marker), 1);

    // Changing only the message is enough for a new line.
    processor->setStage (WorkflowState::Error, marker + "!");
    EXPECT_EQ (countLogLines ("[state] Error: " + marker + "!"), 1);
}

TEST_F (ProcessorSettings, StateMessagesAreMadeAgainInTheNewLanguage)
{
    struct Case
    {
        WorkflowState state;
        juce::String englishMessage;
        juce::String expectedChinese;
    };

    // English messages are published, then the language is switched and relocalizeStateMessage
    // rebuilds the message. Idle and unknown Recorded text each map to one fixed text whatever the
    // message was, while unknown Error text is kept as it was.
    setUiLanguage (UiLanguage::english);
    const Case cases[] = {
        { WorkflowState::Idle,       "anything",                          juce::String::fromUTF8 ("请从 DAW 的导出菜单导出需要的 MIDI 文件") },
        { WorkflowState::Recorded,   textSettingsUpdated(),               juce::String::fromUTF8 ("设置已更新，请点击「生成报号」重新生成") },
        { WorkflowState::Recorded,   textTimelineImportedFromMidi(),      juce::String::fromUTF8 ("已从 MIDI 导入时间轴") },
        { WorkflowState::Recorded,   textLoadedRecordingFromProject(),    juce::String::fromUTF8 ("已从工程加载录制数据") },
        { WorkflowState::Recorded,   "something else",                    juce::String::fromUTF8 ("请点击「生成报号」") },
        { WorkflowState::Generating, "x",                                 juce::String::fromUTF8 ("正在生成语音…") },
        { WorkflowState::Ready,      "x",                                 juce::String::fromUTF8 ("生成完成，请播放") },
        { WorkflowState::Error,      "Speech manifest is empty",          juce::String::fromUTF8 ("语音清单为空") },
        { WorkflowState::Error,      "an unknown failure",                "an unknown failure" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.englishMessage);
        // Each case sets English again, because the previous case ended in Chinese.
        setUiLanguage (UiLanguage::english);
        processor->setStage (c.state, c.englishMessage);
        setUiLanguage (UiLanguage::chinese);
        processor->relocalizeStateMessage();
        EXPECT_EQ (processor->getStatus().stateMessage, c.expectedChinese);
    }
}

TEST_F (ProcessorSettings, EveryStateMessageComesBackAsTheSameMessageInTheOtherLanguage)
{
    // Every message the processor can publish with its state, made again in the other language
    // after a switch, must be the same message there: in both directions.
    struct Case
    {
        WorkflowState state;
        const char* what;
        std::function<juce::String()> message; // made in the current interface language
    };

    // Messages that take an argument get a path or name, which must come back unchanged inside the
    // message in the other language.
    const Case cases[] = {
        { WorkflowState::Idle,            "export hint",                textExportMidiHint },
        { WorkflowState::RecordingActive, "recording",                  textRecording },
        { WorkflowState::Recorded,        "settings updated",           textSettingsUpdated },
        { WorkflowState::Recorded,        "imported from MIDI",         textTimelineImportedFromMidi },
        { WorkflowState::Recorded,        "loaded from the project",    textLoadedRecordingFromProject },
        { WorkflowState::Recorded,        "click Generate Cues",        textClickGenerateCues },
        { WorkflowState::Generating,      "generating",                 textGeneratingSpeech },
        { WorkflowState::Ready,           "complete",                   textGenerationComplete },
        { WorkflowState::Error,           "sample rate",                textSampleRateDiffers },
        { WorkflowState::Error,           "sample rate, import again",  textSampleRateDiffersImportAgain },
        { WorkflowState::Error,           "recording failed",           textRecordingFailed },
        { WorkflowState::Error,           "recording at a rate not kept", textRecordingSampleRateNotKept },
        { WorkflowState::Error,           "recording too long to keep", textRecordingTooLongNotKept },
        { WorkflowState::Error,           "generation failed",          textSpeechGenerationFailed },
        { WorkflowState::Error,           "pack corrupt",               textSpeechPackCorrupt },
        { WorkflowState::Error,           "pack unreadable",            textCannotReadSpeechPack },
        { WorkflowState::Error,           "library not loaded",         textSpeechLibraryNotLoaded },
        { WorkflowState::Error,           "manifest invalid",           textSpeechManifestInvalid },
        { WorkflowState::Error,           "manifest empty",             textSpeechManifestEmpty },
        { WorkflowState::Error,           "manifest without audio",     textSpeechManifestNoAudioEntries },
        { WorkflowState::Error,           "library not ready",          textSpeechLibraryNotReady },
        { WorkflowState::Error,           "invalid timeline",           textInvalidTimelineLength },
        { WorkflowState::Error,           "no output file",             textCannotCreateOutputFile },
        { WorkflowState::Error,           "no audio writer",            textCannotCreateAudioWriter },
        { WorkflowState::Error, "pack not found",      [] { return textSpeechPackNotFound ("/opt/Cuewright/Resources/speech.pak"); } },
        { WorkflowState::Error, "pack missing data",   [] { return textSpeechPackMissingData ("en_male/manifest.json"); } },
        { WorkflowState::Error, "pack decode failed",  [] { return textSpeechPackDecodeFailed ("en_male/twelve.wav"); } },
        { WorkflowState::Error, "cannot read",         [] { return textCannotRead ("/tmp/clip.wav"); } },
        { WorkflowState::Error, "missing asset",       [] { return textMissingSpeechAsset ("bar_12"); } },
        { WorkflowState::Error, "missing file",        [] { return textMissingSpeechFile ("en_male/twelve"); } },
        { WorkflowState::Error, "manifest not found",  [] { return textSpeechManifestNotFound ("/opt/Cuewright/manifest.json"); } },
        { WorkflowState::Error, "pack lacks batch",    [] { return textSpeechPackLacksBatch ("zh_female"); } },
        { WorkflowState::Error, "cannot synthesize",   [] { return textCannotSynthesizeCueSpeech ("twelve"); } },
    };

    // Both directions run over the same cases.
    for (const auto& [from, to] : { std::pair (UiLanguage::english, UiLanguage::chinese),
                                    std::pair (UiLanguage::chinese, UiLanguage::english) })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (from == UiLanguage::english ? ", English to Chinese" : ", Chinese to English"));
            // expected is built in the target language and published in the source one. ASSERT_NE
            // stops the case if the two texts are equal, since the check would then prove nothing.
            setUiLanguage (to);
            const auto expected = c.message();
            setUiLanguage (from);
            const auto published = c.message();
            ASSERT_NE (published, expected);

            processor->setStage (c.state, published);
            setUiLanguage (to);
            processor->relocalizeStateMessage();
            EXPECT_EQ (processor->getStatus().stateMessage, expected);
        }
    }
}

TEST_F (ProcessorSettings, ChoosingTheInterfacesLanguageLeavesTheOverrideOff)
{
    setUiLanguage (UiLanguage::english);
    // Picking the language the interface already uses is not an override.
    processor->chooseAnnouncementLanguage (AnnouncementLanguage::english);
    EXPECT_FALSE (processor->isAnnouncementLanguageOverridden());

    processor->chooseAnnouncementLanguage (AnnouncementLanguage::chinese);
    EXPECT_TRUE (processor->isAnnouncementLanguageOverridden());
    EXPECT_EQ (processor->getStatus().settings.announcementLanguage, AnnouncementLanguage::chinese);

    // An override is not undone by the interface language.
    processor->followUiLanguage();
    EXPECT_EQ (processor->getStatus().settings.announcementLanguage, AnnouncementLanguage::chinese);

    // With the interface switched, choosing English is the other language and must count as an
    // override.
    setUiLanguage (UiLanguage::chinese);
    processor->chooseAnnouncementLanguage (AnnouncementLanguage::english);
    EXPECT_TRUE (processor->isAnnouncementLanguageOverridden());
}

TEST_F (ProcessorSettings, WithoutOverrideTheAnnouncementsFollowTheInterface)
{
    // The fixture set English before the processor was built, so announcements start in English.
    EXPECT_EQ (processor->getStatus().settings.announcementLanguage, AnnouncementLanguage::english);
    setUiLanguage (UiLanguage::chinese);
    // The interface switch reaches the announcement language through followUiLanguage.
    processor->followUiLanguage();
    EXPECT_EQ (processor->getStatus().settings.announcementLanguage, AnnouncementLanguage::chinese);
}

TEST_F (ProcessorSettings, MutingThePreviewIsPublished)
{
    processor->setPreviewMuted (true);
    EXPECT_TRUE (processor->getStatus().previewMuted);
    processor->setPreviewMuted (false);
    EXPECT_FALSE (processor->getStatus().previewMuted);
}

TEST_F (ProcessorSettings, DiagnosticsAndSettingsPageInformationDescribeTheSession)
{
    // prepareToPlay sets the engine rate that diagnostics and the settings page report; the
    // timeline is stored at the same 48000 Hz.
    processor->prepareToPlay (48000.0, 512);
    processor->storeSessionTimeline (steadyTimeline (4, 48000.0));

    const auto diagnostics = processor->collectDiagnostics();
    EXPECT_EQ (diagnostics.version, "1.5.0");
    EXPECT_EQ (diagnostics.engineSampleRate, 48000.0);
    EXPECT_EQ (diagnostics.timeline.totalBars, 4);
    EXPECT_TRUE (diagnostics.status.hasTimeline);
    // With no host around the processor, the host is described as Unknown.
    EXPECT_EQ (diagnostics.hostDescription, "Unknown");

    const auto info = processor->getSettingsPanelInfo();
    EXPECT_EQ (info.processorSampleRate, 48000.0);
    EXPECT_EQ (info.timelineSampleRate, 48000.0);
    EXPECT_TRUE (info.hasTimeline);
    // The table header is compared with a fixed UTF-8 text while the interface language is
    // English.
    EXPECT_TRUE (info.timelineTable.startsWith (juce::String::fromUTF8 ("小节 | BPM | 拍号")));
    EXPECT_EQ (info.version, "1.5.0");
}

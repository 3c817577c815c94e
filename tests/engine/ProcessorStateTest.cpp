/*
 * Checks how the audio processor saves and restores its project state through getStateInformation
 * and setStateInformation: settings under "render", the recorded session timeline under
 * "recording", and the cue slot and cue track path. Each test builds JSON text by hand or from
 * writeTimelineJson and feeds it to restore. It then reads getStatus, the session timeline, the
 * slot and path, or the text saved again. Tests with a cue track write a silent WAV where
 * cueFileForNumber points and use settleProcessor or MessagePump to let posted loads and jobs
 * finish before checking. The fixture gives each test its own temporary user folders and resets
 * the interface language, which one test changes.
 */
#include "engine/CuewrightAudioProcessor.h"

#include "cues/CueFiles.h"
#include "cues/CuePlanner.h"
#include "support/EngineTexts.h"
#include "support/UiLanguage.h"

#include "harness/MessagePump.h"
#include "harness/ProcessorSettling.h"
#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include <sys/stat.h>

namespace
{
    /** `bars` bars of 4/4 at 120 BPM. */
    SessionTimeline steadyBars (int bars, double sampleRate = 44100.0)
    {
        // Each bar of 4/4 at 120 BPM lasts four half-second beats, 2 s, so a bar is sampleRate * 2
        // samples: at 44100 that is 88200 a bar and 352800 for four bars.
        SessionTimeline timeline;
        timeline.sampleRate = sampleRate;
        timeline.totalBars = bars;
        timeline.totalSamples = (juce::int64) (sampleRate * 2.0) * bars;
        // One tempo entry and one signature entry, both from bar 1, cover the whole timeline.
        timeline.tempoChanges.push_back ({ 1, 1.0, 120.0, 120.0 });
        timeline.timeSigChanges.push_back ({ 1, 4, 4 });

        // Bar n starts (n - 1) bar lengths in; for four bars at 44100 the map holds 0, 88200,
        // 176400 and 264600, the last of which SettingsAndTimelineComeBackInKeyOrder checks.
        for (int bar = 1; bar <= bars; ++bar)
            timeline.barSampleMap.push_back ({ bar, (juce::int64) (sampleRate * 2.0) * (bar - 1) });

        // A fixed recording time lets the restored value be compared exactly.
        timeline.recordedAtMs = 1770000000000;
        timeline.barEventCount = bars;
        return timeline;
    }

    SessionTimeline fourBars (double sampleRate = 44100.0) { return steadyBars (4, sampleRate); }

    // Builds state text in the key order the processor writes; rest is pasted right after the
    // recording object, so it must begin with a comma, as in R"(, "cueSlotId": 3)".
    juce::String stateWithRecording (const juce::var& recording, const juce::String& render = "{}", const juce::String& rest = {})
    {
        // allOnOneLine true keeps the recording on one line, like the processor's own output.
        return "{\"render\": " + render + ", \"recording\": " + juce::JSON::toString (recording, true) + rest + "}";
    }

    juce::String stateText (CuewrightAudioProcessor& processor)
    {
        // The processor writes UTF-8 with no terminating zero, so toString yields exactly the
        // saved text.
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block.toString();
    }

    void restore (CuewrightAudioProcessor& processor, const juce::String& text)
    {
        // Hands over the UTF-8 bytes without a terminating zero, with the byte count as the size.
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    /** A silent WAV at the path, standing in for a rendered cue track. */
    void writeWav (const juce::File& file, int samples = 4410)
    {
        // Creates the parent folder, so numbered cue folders need not exist beforehand.
        file.getParentDirectory().createDirectory();
        // A JUCE file output stream appends to an existing file, so the old file is removed to get
        // a fresh WAV.
        file.deleteFile();
        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        // A failed ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_NE (stream, nullptr);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        // Once createWriterFor succeeds the writer owns the stream, so the unique_ptr gives it up
        // here; if no writer is made, the unique_ptr still deletes the stream.
        stream.release();
        // A cleared mono buffer, 4410 samples by default, a tenth of a second at 44100; the writer
        // finishes the WAV header when it is destroyed at the end of the function.
        juce::AudioBuffer<float> buffer (1, samples);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }

    struct PluginState : ::testing::Test
    {
        // Tests place files that must lie outside the cue folder under folders.root() and
        // folders.home().
        TemporaryUserFolders folders;

        // The interface language is global and HandMadeSettingsReadTheWayTheyAreMeant switches it,
        // so each test starts from English, which expected texts such as "Cannot read: ..."
        // assume.
        void SetUp() override { setUiLanguage (UiLanguage::english); }
    };
} // namespace

TEST_F (PluginState, AFreshProcessorSavesOnlyItsSettingsOnOneLine)
{
    CuewrightAudioProcessor processor;
    const auto text = stateText (processor);

    // With no recording only the render object is written, each setting at its default; no
    // announcementLanguage key appears while the override is off, and the voice pack is saved as
    // 2.
    EXPECT_EQ (text, R"({"render": {"barReadingMode": 0, "announceBars": true, "useCustomStartBar": false, )"
                     R"("customStartBar": 1, "useCustomEndBar": false, "customEndBar": 1, "announceTempoPreview": true, )"
                     R"("announceTimeSigPreview": true, "speechVoicePack": 2, "announcementLanguageOverride": false}})");
}

TEST_F (PluginState, AStateWithATrackHoldsItsFourKeysInOrderOnOneLine)
{
    // The track must exist as slot 2's file before the restore, so the restore finds it and the
    // saved state carries its path.
    writeWav (cueFileForNumber (2));
    CuewrightAudioProcessor processor;
    restore (processor, juce::String (R"({"render": {}, "recording": )")
                            + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                            + R"(, "cueSlotId": 2})");

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto text = block.toString();
    EXPECT_EQ (block.getSize(), text.getNumBytesAsUTF8()); // no terminating zero
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto parsed = juce::JSON::parse (text);
    auto* root = parsed.getDynamicObject();
    ASSERT_NE (root, nullptr);
    juce::StringArray keys;

    for (const auto& property : root->getProperties())
        keys.add (property.name.toString());

    // A parsed DynamicObject keeps properties in insertion order, so this is the saved order:
    // render, recording, cueSlotId, then outputWav for the track found.
    EXPECT_EQ (keys.joinIntoString (","), "render,recording,cueSlotId,outputWav");
    EXPECT_EQ (root->getProperty ("outputWav").toString(), cueFileForNumber (2).getFullPathName());
    // The path is escaped with JSON::toString just as the processor writes it, and the text must
    // end right after it.
    EXPECT_TRUE (text.endsWith (R"("cueSlotId": 2, "outputWav": )" + juce::JSON::toString (cueFileForNumber (2).getFullPathName()) + "}"));
}

TEST_F (PluginState, ARestoredTrackThatIsDroppedBeforeItLoadsIsNotReportedReady)
{
    struct Case
    {
        const char* name;
        std::function<void (CuewrightAudioProcessor&)> meanwhile;
        juce::String message;
    };

    // Each case changes something after the restore posted its track load but before that load is
    // delivered; a new bar range needs a new render, so the message is settings updated, while a
    // deleted file leaves the restore's own message.
    const Case cases[] = {
        { "the bar range changes", [] (CuewrightAudioProcessor& p) { p.setBarAnnouncementOptions ({ true, true, 2, false, 1 }); }, textSettingsUpdated() },
        { "the track is deleted",  [] (CuewrightAudioProcessor&) { cueFileForNumber (4).deleteFile(); },                              textLoadedRecordingFromProject() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeWav (cueFileForNumber (4));
        CuewrightAudioProcessor processor;
        restore (processor, juce::String (R"({"render": {}, "recording": )")
                                + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                                + R"(, "cueSlotId": 4})");
        // The restore only posts the load; at this point the status says loading, not ready.
        ASSERT_TRUE (processor.getStatus().cueAudioLoading);

        c.meanwhile (processor); // before the restore's load is delivered
        // Settling runs the posted load and any jobs, so a load that ignored the change would show
        // up below as hasCueAudio or a path.
        ASSERT_TRUE (settleProcessor (processor));

        const auto status = processor.getStatus();
        EXPECT_EQ (status.state, WorkflowState::Recorded);
        EXPECT_EQ (status.stateMessage, c.message);
        EXPECT_FALSE (status.hasCueAudio);
        EXPECT_FALSE (status.cueAudioLoading);
        EXPECT_TRUE (status.outputWavPath.isEmpty());
    }
}

TEST_F (PluginState, SettingsAndTimelineComeBackInKeyOrder)
{
    // Settings first: with a timeline stored, a change of voice or language starts a generation.
    CuewrightAudioProcessor original;
    original.setBarReadingMode (BarReadingMode::tactical);
    original.setSpeechVoicePack (SpeechVoicePack::female);
    original.chooseAnnouncementLanguage (AnnouncementLanguage::chinese);
    original.storeSessionTimeline (fourBars());
    // Field order is as in the render text built in
    // RestoredCustomBarsAreTheBarsTheWindowShowsAndSavesAgain: custom start bar 2 and custom end
    // bar 3, both inside the four bars, so the restore keeps them unchanged.
    original.setBarAnnouncementOptions ({ true, true, 2, true, 3 });

    const auto text = stateText (original);
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_LT (text.indexOf ("\"render\""), text.indexOf ("\"recording\""));
    // A female voice is saved as 3, which HandMadeSettingsReadTheWayTheyAreMeant also reads back
    // as female.
    EXPECT_TRUE (text.contains ("\"speechVoicePack\": 3"));
    // Chinese is saved as 0, and with the override on, announcementLanguage is the last key of
    // render.
    EXPECT_TRUE (text.contains ("\"announcementLanguageOverride\": true, \"announcementLanguage\": 0}"));

    CuewrightAudioProcessor restored;
    restore (restored, text);

    const auto status = restored.getStatus();
    EXPECT_EQ (status.state, WorkflowState::Recorded);
    EXPECT_EQ (status.stateMessage, textLoadedRecordingFromProject());
    // Comparing the whole settings struct shows mode, voice, language and bar options all survive
    // the round trip.
    EXPECT_TRUE (status.settings == original.getStatus().settings);
    EXPECT_TRUE (restored.isAnnouncementLanguageOverridden());

    const auto timeline = restored.getSessionTimeline();
    EXPECT_EQ (timeline->totalBars, 4);
    EXPECT_EQ (timeline->recordedAtMs, 1770000000000);
    EXPECT_NEAR (timeline->sampleRate, 44100.0, 1.0e-9);
    ASSERT_EQ (timeline->barSampleMap.size(), 4u);
    // Bar 4 starts 3 * 88200 = 264600 samples in at 44100 Hz.
    EXPECT_EQ (timeline->barSampleMap[3].sample, 264600);
}

TEST_F (PluginState, HandMadeSettingsReadTheWayTheyAreMeant)
{
    struct Case
    {
        const char* render;
        UiLanguage interface;
        SpeechVoicePack voice;
        AnnouncementLanguage language;
        bool overridden;
        juce::int32 endBar;
    };

    // Voice packs 0 and 2 read as male, 1 and 3 as female; a present announcementLanguage key
    // turns the override on, and without one the expected language equals the interface language;
    // customEndBar 0 reads as 1 and 1e300 as 9999, while -1e300 for the mode leaves the default.
    const Case cases[] = {
        { R"({"speechVoicePack": 1})",                              UiLanguage::english, SpeechVoicePack::female, AnnouncementLanguage::english, false, 1 },
        { R"({"speechVoicePack": 0})",                              UiLanguage::english, SpeechVoicePack::male,   AnnouncementLanguage::english, false, 1 },
        { R"({"speechVoicePack": 2, "announcementLanguage": 1})",   UiLanguage::chinese, SpeechVoicePack::male,   AnnouncementLanguage::english, true,  1 },
        { R"({"speechVoicePack": 3})",                              UiLanguage::chinese, SpeechVoicePack::female, AnnouncementLanguage::chinese, false, 1 },
        { R"({"customEndBar": 0})",                                 UiLanguage::english, SpeechVoicePack::male,   AnnouncementLanguage::english, false, 1 },
        { R"({"customEndBar": 7})",                                 UiLanguage::english, SpeechVoicePack::male,   AnnouncementLanguage::english, false, 7 },
        { R"({"customEndBar": 1e300, "barReadingMode": -1e300})",   UiLanguage::english, SpeechVoicePack::male,   AnnouncementLanguage::english, false, 9999 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.render);
        // Set before the processor exists, since the expected languages without an
        // announcementLanguage key depend on it.
        setUiLanguage (c.interface);
        CuewrightAudioProcessor processor;
        restore (processor, juce::String (R"({"render": )") + c.render + "}");

        const auto settings = processor.getStatus().settings;
        EXPECT_EQ (settings.speechVoicePack, c.voice);
        EXPECT_EQ (settings.announcementLanguage, c.language);
        EXPECT_EQ (processor.isAnnouncementLanguageOverridden(), c.overridden);
        EXPECT_EQ (settings.barOptions.customEndBar, c.endBar);
        // Without a recording the workflow stays Idle whatever the settings are.
        EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
    }
}

TEST_F (PluginState, EveryEnumeratedSettingRestoresAsAKnownValueAndIsSavedAsItIsShown)
{
    // Every value outside an enum falls back: the mode to standard, the voice to male, the
    // language to chinese; 1 and 1.0 both read as tactical, while 2 and a string do not.
    struct Case
    {
        const char* render;
        BarReadingMode mode;
        SpeechVoicePack voice;
        AnnouncementLanguage language;
    };

    // Outside values of every enumerated setting, as a damaged or hand-edited project gives them.
    const Case cases[] = {
        { R"({"barReadingMode": 99})",                       BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": -1})",                       BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": 2147483647})",               BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": -2147483648})",              BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": 2})",                        BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": 1e300})",                    BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": "x"})",                      BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": 1})",                        BarReadingMode::tactical, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"barReadingMode": 1.0})",                      BarReadingMode::tactical, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"speechVoicePack": 99})",                      BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"speechVoicePack": -1})",                      BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"speechVoicePack": 2147483647})",              BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::english },
        { R"({"announcementLanguage": 99})",                 BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::chinese },
        { R"({"announcementLanguage": -1})",                 BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::chinese },
        { R"({"announcementLanguage": 2147483647})",         BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::chinese },
        { R"({"barReadingMode": 99, "speechVoicePack": 99, "announcementLanguageOverride": true, "announcementLanguage": 99})",
                                                             BarReadingMode::standard, SpeechVoicePack::male,   AnnouncementLanguage::chinese },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.render);
        CuewrightAudioProcessor processor;
        restore (processor, juce::String (R"({"render": )") + c.render + "}");

        // What the window and the cue planner are given.
        const auto shown = processor.getStatus().settings;
        EXPECT_EQ (shown.barReadingMode, c.mode);
        EXPECT_EQ (shown.speechVoicePack, c.voice);
        EXPECT_EQ (shown.announcementLanguage, c.language);

        // What the project keeps: the same values, and the same again after another round.
        const auto saved = stateText (processor);
        const auto render = juce::JSON::parse (saved).getProperty ("render", {});
        // -7 matches no saved value, so a missing key fails the check instead of passing by
        // default.
        EXPECT_EQ ((int) render.getProperty ("barReadingMode", -7), (int) c.mode) << saved;
        // A male voice is saved as 2 and a female one as 3, whichever number was read.
        EXPECT_EQ ((int) render.getProperty ("speechVoicePack", -7), c.voice == SpeechVoicePack::female ? 3 : 2) << saved;

        // announcementLanguage is only written while the override is on, so it is only checked
        // then.
        if (processor.isAnnouncementLanguageOverridden())
        {
            EXPECT_EQ ((int) render.getProperty ("announcementLanguage", -7), (int) c.language) << saved;
        }

        CuewrightAudioProcessor reopened;
        restore (reopened, saved);
        // A second processor fed the saved text must show the same settings and write identical
        // text, so the fallback values stay fixed over later rounds.
        EXPECT_EQ (reopened.getStatus().settings, shown);
        EXPECT_EQ (stateText (reopened), saved);
    }
}

TEST_F (PluginState, TextThatIsNotAnObjectChangesNothing)
{
    CuewrightAudioProcessor processor;
    // A non-default mode and a timeline give state that any wrongly applied restore would visibly
    // change.
    processor.setBarReadingMode (BarReadingMode::tactical);
    processor.storeSessionTimeline (fourBars());
    const auto before = stateText (processor);

    // A UTF-16 little-endian byte order mark followed by 8-bit text and, from writeString, a
    // terminating zero, so the bytes after the mark are not UTF-16 text of an object.
    juce::MemoryOutputStream utf16;
    utf16.writeByte ((char) 0xff);
    utf16.writeByte ((char) 0xfe);
    utf16.writeString ("[1, 2]");

    // Each text's top level is not an object: an array, null, broken JSON, a bare string and a
    // number.
    for (const auto& garbage : { juce::String ("[]"), juce::String ("null"), juce::String ("garbage{"),
                                 juce::String ("\"render\""), juce::String ("42") })
    {
        SCOPED_TRACE (garbage);
        restore (processor, garbage);
        EXPECT_EQ (stateText (processor), before);
    }

    processor.setStateInformation (utf16.getData(), (int) utf16.getDataSize());
    // A null pointer with size zero must also leave everything as it was.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (stateText (processor), before);
}

TEST_F (PluginState, AStateInUtf16WithByteOrderMarkIsRead)
{
    // Only ASCII characters, so length() * 2 is the exact UTF-16 byte count; no terminating zero
    // is appended.
    const auto text = juce::String (R"({"render": {"barReadingMode": 1, "speechVoicePack": 3}})");
    juce::MemoryBlock block;
    // FF FE marks little-endian UTF-16; toUTF16 writes the host's byte order, which matches that
    // mark on little-endian hosts.
    block.append ("\xff\xfe", 2);
    block.append (text.toUTF16().getAddress(), text.length() * 2);

    CuewrightAudioProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor.getStatus().settings.barReadingMode, BarReadingMode::tactical);
    EXPECT_EQ (processor.getStatus().settings.speechVoicePack, SpeechVoicePack::female);
}

TEST_F (PluginState, AnInvalidRecordingResetsTheSession)
{
    CuewrightAudioProcessor processor;
    processor.storeSessionTimeline (fourBars());
    // totalBars 0 makes the recording invalid; the timeline stored before is dropped rather than
    // kept, and the slot goes back to 0.
    restore (processor, R"({"render": {}, "recording": {"totalBars": 0}})");

    EXPECT_FALSE (processor.getSessionTimeline()->isValid());
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
    EXPECT_EQ (processor.getCueSlotId(), 0);
}

TEST_F (PluginState, ARecordingAtARateNoHostRunsResetsTheSession)
{
    struct Case
    {
        const char* name;
        juce::var rate;
        bool restored;
    };

    // Rates from 8000 to 768000 Hz inclusive are restored when given as a number, whole or not; a
    // string, an array or any number outside that range resets the session.
    const Case cases[] = {
        { "44100 as a number", 44100.0, true },
        { "44100 as a whole number", 44100, true },
        { "8 kHz, the lowest rate a host offers", 8000.0, true },
        { "768 kHz, the highest", 768000.0, true },
        { "44100 as a string", "44100", false },
        { "1e300", 1.0e300, false },
        { "7999 Hz", 7999.0, false },
        { "768001 Hz", 768001.0, false },
        { "a negative rate", -44100.0, false },
        { "an array", juce::Array<juce::var> { 44100.0 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only a numeric var gives a rate to build from; others fall back to 44100 so the rest of
        // the timeline is valid.
        const auto rate = c.rate.isDouble() || c.rate.isInt() ? (double) c.rate : 44100.0;
        // For a usable rate the bar map is built at that rate, so only the sampleRate value
        // decides the outcome; otherwise the 44100 timeline is kept and just its rate is replaced.
        const auto recording = writeTimelineJson (Timeline::isUsableSampleRate (rate) ? fourBars (rate) : fourBars());
        recording.getDynamicObject()->setProperty ("sampleRate", c.rate);

        CuewrightAudioProcessor processor;
        restore (processor, stateWithRecording (recording));

        EXPECT_EQ (processor.getSessionTimeline()->isValid(), c.restored);
        EXPECT_EQ (processor.getStatus().state, c.restored ? WorkflowState::Recorded : WorkflowState::Idle);
        EXPECT_EQ (stateText (processor).contains ("\"recording\""), c.restored) << "what is not restored is not saved again";
    }
}

TEST_F (PluginState, RestoredCustomBarsAreTheBarsTheWindowShowsAndSavesAgain)
{
    struct Case
    {
        const char* name;
        int timelineBars; // 0: no timeline
        BarAnnouncementOptions restored;
        juce::int32 start, end;
    };

    constexpr auto intMax = std::numeric_limits<juce::int32>::max();

    // With 16 bars, start and end 17 both become 16, start 0 becomes 1, and INT_MAX becomes 16
    // even for values whose flag is off; without a timeline the start stays within 1 to 9999, so 0
    // and -5 give 1 and INT_MAX gives 9999.
    const Case cases[] = {
        { "start 17 on a 16-bar timeline",           16, { true, true, 17, true, 17 },         16, 16 },
        { "start 0 on a 16-bar timeline",            16, { true, true, 0, false, 1 },          1,  1 },
        { "start INT_MAX on a 16-bar timeline",      16, { true, true, intMax, false, 1 },     16, 1 },
        { "start and end INT_MAX, both off",         16, { true, false, intMax, false, intMax }, 16, 16 },
        { "a range inside the timeline stays",       16, { true, true, 5, true, 12 },          5,  12 },
        { "start 0 without a timeline",              0,  { true, true, 0, false, 1 },          1,  1 },
        { "start -5 without a timeline",             0,  { true, true, -5, false, 1 },         1,  1 },
        { "start INT_MAX without a timeline",        0,  { true, true, intMax, false, 1 },     9999, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Builds the render object from the case; announceBars is always true.
        const auto render = juce::String (R"({"announceBars": true, "useCustomStartBar": )") + (c.restored.useCustomStartBar ? "true" : "false")
                            + R"(, "customStartBar": )" + juce::String (c.restored.customStartBar)
                            + R"(, "useCustomEndBar": )" + (c.restored.useCustomEndBar ? "true" : "false")
                            + R"(, "customEndBar": )" + juce::String (c.restored.customEndBar) + "}";

        CuewrightAudioProcessor processor;
        // With a timeline the render object goes through stateWithRecording; without one the state
        // holds render alone.
        restore (processor, c.timelineBars > 0 ? stateWithRecording (writeTimelineJson (steadyBars (c.timelineBars)), render)
                                               : juce::String (R"({"render": )") + render + "}");

        const auto shown = processor.getStatus().settings.barOptions;
        EXPECT_EQ (shown.customStartBar, c.start);
        EXPECT_EQ (shown.customEndBar, c.end);
        EXPECT_EQ (shown.useCustomStartBar, c.restored.useCustomStartBar);
        EXPECT_EQ (shown.useCustomEndBar, c.restored.useCustomEndBar);

        // The saved bars must equal the clamped values shown, not the values in the restored text.
        const auto saved = juce::JSON::parse (stateText (processor)).getProperty ("render", {});
        EXPECT_EQ ((int) saved.getProperty ("customStartBar", {}), c.start);
        EXPECT_EQ ((int) saved.getProperty ("customEndBar", {}), c.end);

        // Bar 1 of the count is the bar the window shows.
        if (c.timelineBars > 0 && c.restored.useCustomStartBar)
        {
            // Plans cues for the restored timeline with the shown options; the first bar cue must
            // sit on the clamped start bar and be counted as 1.
            const auto cues = buildCueList (*processor.getSessionTimeline(), BarReadingMode::standard, shown, {}, AnnouncementLanguage::english);
            const auto first = std::find_if (cues.begin(), cues.end(), [] (const Cue& cue) { return cue.kind == CueKind::bar; });
            ASSERT_NE (first, cues.end());
            EXPECT_EQ (first->bar, c.start);
            EXPECT_EQ (first->displayText, "1");
        }
    }
}

TEST_F (PluginState, ATrackRenderedForACustomStartBarThatMovesOnRestoreIsMadeAgainNotPlayed)
{
    // Start 17 is clamped to 16 on the 16-bar timeline, so the stored track, made for another
    // start, must not be played; start 5 stays, so the track is used and the state reaches Ready.
    for (const auto start : { 17, 5 })
    {
        SCOPED_TRACE (start);
        writeWav (cueFileForNumber (3));
        CuewrightAudioProcessor processor;
        restore (processor, stateWithRecording (writeTimelineJson (steadyBars (16)),
                                                R"({"useCustomStartBar": true, "customStartBar": )" + juce::String (start) + "}",
                                                R"(, "cueSlotId": 3})"));
        ASSERT_TRUE (settleProcessor (processor));

        const auto status = processor.getStatus();
        // The slot stays 3 either way.
        EXPECT_EQ (processor.getCueSlotId(), 3);
        EXPECT_TRUE (cueFileForNumber (3).existsAsFile()) << "the file stays for the next generation to rewrite";

        if (start > 16)
        {
            EXPECT_EQ (status.state, WorkflowState::Recorded);
            EXPECT_EQ (status.stateMessage, textSettingsUpdated());
            EXPECT_TRUE (status.outputWavPath.isEmpty());
            EXPECT_FALSE (status.hasCueAudio);
        }
        else
        {
            EXPECT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::Ready; }));
        }
    }
}

TEST_F (PluginState, ARecordingWithMoreBarsThanAnyProjectResetsTheSession)
{
    // Planning such a timeline would take all memory: the cue preview would start it at once.
    for (const auto bars : { MidiImportLimits::maximumBars + 1, (juce::int64) std::numeric_limits<juce::int32>::max() })
    {
        SCOPED_TRACE (bars);
        auto timeline = fourBars();
        // Only totalBars changes, so the four-entry bar map stays as it was.
        timeline.totalBars = (juce::int32) bars;

        CuewrightAudioProcessor processor;
        // A valid timeline first, so the check shows the restore drops it rather than keeping the
        // old one.
        processor.storeSessionTimeline (fourBars());
        restore (processor, R"({"render": {}, "recording": )" + juce::JSON::toString (writeTimelineJson (timeline), true) + "}");

        EXPECT_FALSE (processor.getSessionTimeline()->isValid());
        EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
        // No job may be running after the refused restore, so no planning of the huge timeline was
        // started.
        EXPECT_EQ (processor.getRunningJobCount(), 0);
    }
}

TEST_F (PluginState, AStateBeyondAnyStateThisSystemWritesChangesNothing)
{
    // Each of these made JUCE's parser crash (its recursion overflows the stack), take minutes (its
    // objects find each member by a linear search) or overflow its 64-bit integers.
    juce::StringArray manyKeys;

    // 5000 keys inside render, each set to 0.
    for (int i = 0; i < 5000; ++i)
        manyKeys.add ("\"key" + juce::String (i) + "\": 0");

    const std::pair<const char*, juce::String> states[] = {
        { "half a million nested arrays", R"({"render": {"barReadingMode": 1}, "x": )" + juce::String::repeatedString ("[", 500000) },
        { "5000 keys in render",          R"({"render": {"barReadingMode": 1, )" + manyKeys.joinIntoString (", ") + "}}" },
        { "an integer beyond 64 bits",    R"({"render": {"barReadingMode": 1, "customStartBar": 123456789012345678901234567890}})" },
    };

    // Each state carries barReadingMode 1; keeping the standard mode and identical text shows the
    // whole state was refused, not only its damaged part.
    CuewrightAudioProcessor processor;
    processor.storeSessionTimeline (fourBars());
    const auto before = stateText (processor);

    for (const auto& [name, state] : states)
    {
        SCOPED_TRACE (name);
        restore (processor, state);
        EXPECT_EQ (stateText (processor), before);
        EXPECT_EQ (processor.getStatus().settings.barReadingMode, BarReadingMode::standard);
    }
}

TEST_F (PluginState, ARecordingThatDoesNotFitItsBarsResetsTheSession)
{
    struct Case
    {
        const char* name;
        std::function<void (SessionTimeline&)> change;
    };

    // Each change keeps four bars but breaks a rule: a length far beyond four 2-second bars, tempo
    // changes vastly outnumbering bars, five signature changes in four bars, and a bar map not in
    // bar order.
    const Case cases[] = {
        // Generation would write a WAV of 4 GB into the user's documents.
        { "a length of 2^31 samples after four bars",  [] (SessionTimeline& t) { t.totalSamples = 2147483647; t.tempoChanges[0].bpm = 1.0e-6; } },
        // Restoring it took 25 s: the summary text was built by copying it for every line.
        { "100000 tempo changes in four bars",         [] (SessionTimeline& t) { t.tempoChanges.assign (100000, { 2, 1.0, 120.0, 0.0 }); } },
        { "more signature changes than bars",          [] (SessionTimeline& t) { t.timeSigChanges.assign (5, { 2, 3, 4 }); } },
        { "a bar map out of order",                    [] (SessionTimeline& t) { std::swap (t.barSampleMap[1], t.barSampleMap[2]); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts from the valid four-bar timeline and applies only the case's change, so that
        // change alone makes it invalid.
        auto timeline = fourBars();
        c.change (timeline);

        CuewrightAudioProcessor processor;
        processor.storeSessionTimeline (fourBars());
        restore (processor, R"({"render": {}, "recording": )" + juce::JSON::toString (writeTimelineJson (timeline), true) + "}");

        EXPECT_FALSE (processor.getSessionTimeline()->isValid());
        EXPECT_EQ (processor.getStatus().state, WorkflowState::Idle);
        // No summary text is built for a refused recording.
        EXPECT_TRUE (processor.getStatus().timelineSummary.isEmpty());
    }
}

TEST_F (PluginState, ARecordingIsRestoredExactlyWhenAnImportCouldHaveMadeIt)
{
    // The restore took up to 64 tempo changes a bar (an import refuses more than 50000 in all),
    // bars before bar 1 beyond the bar limit, and tracks longer than a cue track can hold.
    struct Case
    {
        const char* name;
        std::function<SessionTimeline()> make;
        bool restored;
    };

    // Change i goes to bar 1 + i / 64 at beat 1 + (i % 64) * 0.0625, 64 places a bar a sixteenth
    // of a beat apart; 1000 bars hold up to 64000, so 50000 changes fill bars 1 to 782 and 64000
    // fill all 1000.
    const auto withTempoChanges = [] (int count)
    {
        auto timeline = steadyBars (1000);
        timeline.tempoChanges.clear();

        for (int i = 0; i < count; ++i)
            timeline.tempoChanges.push_back ({ 1 + i / 64, 1.0 + (i % 64) * 0.0625, 120.0, 120.0 });

        return timeline;
    };

    const auto withCountIn = [] (juce::int64 spannedBars)
    {
        // One bar map entry before bar 1 is enough to make it span from there; a second a bar at
        // 8 kHz, so that every bar fits in one cue track.
        SessionTimeline timeline;
        timeline.sampleRate = 8000.0;
        // For N spanned bars, bars -1 up to N - 2 cover N lengths of 8000 samples: with N = 10,
        // totalBars is 8, bar 8 starts at 72000 and the track ends at 80000.
        timeline.totalBars = (juce::int32) spannedBars - 2;
        timeline.barSampleMap = { { -1, 0 }, { timeline.totalBars, (juce::int64) 8000 * (spannedBars - 1) } };
        timeline.totalSamples = timeline.barSampleMap.back().sample + 8000;
        timeline.tempoChanges.push_back ({ 1, 1.0, 240.0, 240.0 });
        return timeline;
    };

    // At 768 kHz a bar is 1536000 samples, so 1398 bars make 2147328000, below 2^31 = 2147483648,
    // while 1399 bars make 2148864000, above it.
    const Case cases[] = {
        { "50000 tempo changes",                        [&] { return withTempoChanges (50000); },                             true },
        { "50001 tempo changes",                        [&] { return withTempoChanges (50001); },                             false },
        { "64000 tempo changes",                        [&] { return withTempoChanges (64000); },                             false },
        { "the bar limit, two bars before bar 1",       [&] { return withCountIn (MidiImportLimits::maximumBars); },          true },
        { "one bar more, two bars before bar 1",        [&] { return withCountIn (MidiImportLimits::maximumBars + 1); },      false },
        { "a track just below 2^31 samples at 768 kHz", [] { return steadyBars (1398, 768000.0); },                           true },
        { "a track beyond 2^31 samples at 768 kHz",     [] { return steadyBars (1399, 768000.0); },                           false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CuewrightAudioProcessor processor;
        processor.stopAllWork();
        restore (processor, stateWithRecording (writeTimelineJson (c.make())));

        EXPECT_EQ (processor.getSessionTimeline()->isValid(), c.restored);
        EXPECT_EQ (processor.getStatus().state, c.restored ? WorkflowState::Recorded : WorkflowState::Idle);
    }
}

TEST_F (PluginState, ACueTrackNamedForAnotherFolderIsFoundInItsNumberedFolder)
{
    CuewrightAudioProcessor processor;
    // The state names only a path in a folder outside the cue folder; the test expects slot 7 from
    // the file name and that slot's own file, which exists, to be used.
    const auto slotFile = cueFileForNumber (7);
    writeWav (slotFile);

    const auto moved = folders.root().getChildFile ("elsewhere/Cuewrigth_cue_7.wav").getFullPathName();
    auto state = juce::String (R"({"render": {}, "recording": )")
               + juce::JSON::toString (writeTimelineJson (fourBars()), true)
               + R"(, "outputWav": ")" + moved + "\"}";
    restore (processor, state);

    EXPECT_EQ (processor.getCueSlotId(), 7);
    EXPECT_EQ (processor.getOutputWavPath(), slotFile.getFullPathName());
    // The track loads after the restore, so both Ready and hasCueAudio are awaited.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::Ready; }));
    EXPECT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().hasCueAudio; }));
}

TEST_F (PluginState, AForeignOutputWavIsNeverUsedNorTouched)
{
    // A session file is outside input: whatever it names, only this system's own cue files in the
    // cue folder are ever deleted or rewritten.
    for (const auto* name : { "precious/take.wav", "precious/Cuewrigth_cue_3.wav", "Documents/Cuewright/notes.wav" })
    {
        SCOPED_TRACE (name);
        const auto precious = folders.home().getChildFile (name);
        writeWav (precious);
        // Its bytes are kept to prove afterwards that nothing rewrote the file.
        const auto original = precious.loadFileAsString();

        CuewrightAudioProcessor processor;
        auto state = juce::String (R"({"render": {}, "recording": )")
                   + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                   + R"(, "outputWav": ")" + precious.getFullPathName() + "\"}";
        restore (processor, state);

        EXPECT_NE (processor.getOutputWavPath(), precious.getFullPathName());
        EXPECT_EQ (processor.getStatus().state, WorkflowState::Recorded);

        // Each of these steps may touch a cue track: a setting change that makes the track stale,
        // clearing rendered cues, and clearing the session; none may touch the named file.
        processor.setBarReadingMode (BarReadingMode::tactical);
        processor.clearRenderedCues();
        processor.clearSession();
        ASSERT_TRUE (settleProcessor (processor));

        ASSERT_TRUE (precious.existsAsFile());
        EXPECT_EQ (precious.loadFileAsString(), original);
        // The foreign path must not survive into the saved state either.
        EXPECT_FALSE (stateText (processor).contains (precious.getFullPathName()));
    }
}

TEST_F (PluginState, AStateFromAnotherSlotUsesThatSlotsFile)
{
    // Both slot files exist, so slot 5 must come from cueSlotId and not from whichever file is
    // found.
    writeWav (cueFileForNumber (3));
    writeWav (cueFileForNumber (5));

    CuewrightAudioProcessor processor;
    restore (processor, juce::String (R"({"render": {}, "recording": )")
                            + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                            + R"(, "cueSlotId": 5})");

    EXPECT_EQ (processor.getCueSlotId(), 5);
    EXPECT_EQ (processor.getOutputWavPath(), cueFileForNumber (5).getFullPathName());
    // The saved state keeps cueSlotId 5.
    EXPECT_TRUE (juce::JSON::parse (stateText (processor))["cueSlotId"].equals (5));
}

TEST_F (PluginState, AMissingCueTrackKeepsTheTimelineAndTheSlot)
{
    CuewrightAudioProcessor processor;
    restore (processor, juce::String (R"({"render": {}, "recording": )")
                            + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                            + R"(, "cueSlotId": 9, "outputWav": "/nowhere/Cuewrigth_cue_9.wav"})");

    // The slot and timeline are kept though the file is missing and outputWav points nowhere; no
    // path is reported.
    EXPECT_EQ (processor.getCueSlotId(), 9);
    EXPECT_TRUE (processor.getOutputWavPath().isEmpty());
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Recorded);
    EXPECT_TRUE (processor.getSessionTimeline()->isValid());
}

TEST_F (PluginState, ASessionWithoutACueSlotNeverTakesOverTheReplacedSessionsTrack)
{
    writeWav (cueFileForNumber (3));

    CuewrightAudioProcessor processor;
    restore (processor, juce::String (R"({"render": {}, "recording": )")
                            + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                            + R"(, "cueSlotId": 3})");
    // The first session owns slot 3 with its track.
    ASSERT_EQ (processor.getOutputWavPath(), cueFileForNumber (3).getFullPathName());

    // Another project, saved before it ever generated cues.
    restore (processor, juce::String (R"({"render": {}, "recording": )")
                            + juce::JSON::toString (writeTimelineJson (fourBars (48000.0)), true) + "}");

    // The second restore has no cueSlotId, so the slot resets to 0 instead of keeping 3 and its
    // track.
    EXPECT_EQ (processor.getCueSlotId(), 0);
    EXPECT_TRUE (processor.getOutputWavPath().isEmpty());
    ASSERT_TRUE (settleProcessor (processor));
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Recorded);
    EXPECT_FALSE (processor.getStatus().hasCueAudio);
    // The earlier session's file stays on disk.
    EXPECT_TRUE (cueFileForNumber (3).existsAsFile());
}

TEST_F (PluginState, ATrackWhoseLoadWasDroppedByAClosingWindowComesBackWhenTheProcessorRevives)
{
    writeWav (cueFileForNumber (4));

    CuewrightAudioProcessor processor;
    restore (processor, juce::String (R"({"render": {}, "recording": )")
                            + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                            + R"(, "cueSlotId": 4})");

    processor.prepareForShutdown(); // before the posted load had its turn
    // Delivers the posted load after shutdown began; it must not bring the audio.
    MessagePump::deliverPosted();
    ASSERT_FALSE (processor.getStatus().hasCueAudio);

    // Preparing to play again must rerun the dropped load of slot 4's track.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().hasCueAudio; }));
    EXPECT_EQ (processor.getStatus().state, WorkflowState::Ready);
    EXPECT_FALSE (processor.getStatus().cueAudioLoading);
}

TEST_F (PluginState, ACueTrackOfTheOlderNamingInTheCueFolderIsPlayedAndOneOutsideIsIgnored)
{
    struct Case
    {
        const char* what;
        juce::File track;
        juce::String slotKey;
        bool played;
    };

    // Older names count only inside cueBaseFolder; the suffixed one is used because slot 6's own
    // file does not exist, and the one in the home's Music folder is ignored.
    const Case cases[] = {
        { "older name in the cue folder", cueBaseFolder().getChildFile ("Cuewright_Cues.wav"), {}, true },
        { "older name with a suffix, beside a slot whose file is gone", cueBaseFolder().getChildFile ("metrotally_cues_2.WAV"),
          R"(, "cueSlotId": 6)", true },
        { "older name outside the cue folder", folders.home().getChildFile ("Music/Cuewright_Cues.wav"), {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeWav (c.track);

        CuewrightAudioProcessor processor;
        restore (processor, juce::String (R"({"render": {}, "recording": )")
                                + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                                + c.slotKey + R"(, "outputWav": )" + juce::JSON::toString (c.track.getFullPathName()) + "}");

        if (c.played)
        {
            EXPECT_EQ (processor.getOutputWavPath(), c.track.getFullPathName());
            EXPECT_TRUE (MessagePump::runUntil ([&] { const auto s = processor.getStatus(); return s.hasCueAudio && ! s.cueAudioLoading; }));
            EXPECT_EQ (processor.getStatus().state, WorkflowState::Ready);
        }
        else
        {
            EXPECT_TRUE (processor.getOutputWavPath().isEmpty());
            ASSERT_TRUE (settleProcessor (processor));
            EXPECT_EQ (processor.getStatus().state, WorkflowState::Recorded);
            EXPECT_FALSE (processor.getStatus().hasCueAudio);
        }

        // The track is never deleted, whether it was used or not.
        EXPECT_TRUE (c.track.existsAsFile());
    }
}

TEST_F (PluginState, ACueTrackThatCannotBeReadIsReportedNotReady)
{
    // A FIFO blocked the load job for good; a header claiming 2^31 frames kept it busy for
    // minutes; a numbered folder that is a link led the load outside the cue folder. Each time the
    // status said Ready.
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };

    // The link case's target, outside the cue folder.
    const auto outside = folders.root().getChildFile ("elsewhere");

    const Case cases[] = {
        { "a FIFO",
          [] (const juce::File& track)
          {
              // mkfifo makes a named pipe at the track path; a blocking open for reading waits
              // until a writer opens it.
              track.getParentDirectory().createDirectory();
              ASSERT_EQ (::mkfifo (track.getFullPathName().toRawUTF8(), 0600), 0);
          } },
        { "a header claiming 2^31 frames",
          [] (const juce::File& track)
          {
              writeWav (track, 4410);
              juce::MemoryBlock bytes;
              ASSERT_TRUE (track.loadFileAsData (bytes));
              const auto* begin = static_cast<const char*> (bytes.getData());
              // Finds the first "data" chunk tag; its 4-byte size field follows it.
              const auto data = std::search (begin, begin + bytes.getSize(), "data", "data" + 4) - begin;
              // The tag and its size field must lie inside the file.
              ASSERT_LT (data + 8, (std::ptrdiff_t) bytes.getSize());
              // 0xfffffffe bytes of data, which at 16-bit mono claims about 2^31 frames, far
              // beyond the 4410 written.
              const juce::uint32 claimed = 0xfffffffeu;
              bytes.copyFrom (&claimed, data + 4, 4);
              ASSERT_TRUE (track.replaceWithData (bytes.getData(), bytes.getSize()));
          } },
        { "a track in a linked folder",
          [outside] (const juce::File& track)
          {
              // The real file sits outside, under the track's own file name.
              writeWav (outside.getChildFile (track.getFileName()));
              // Only the cue base folder is created; the numbered folder will be the link itself.
              track.getParentDirectory().getParentDirectory().createDirectory();
              // Makes the numbered folder a symbolic link to outside, replacing anything there.
              ASSERT_TRUE (outside.createSymbolicLink (track.getParentDirectory(), true));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto track = cueFileForNumber (4);
        c.make (track);

        {
            CuewrightAudioProcessor processor;
            restore (processor, juce::String (R"({"render": {}, "recording": )")
                                    + juce::JSON::toString (writeTimelineJson (fourBars()), true)
                                    + R"(, "cueSlotId": 4})");

            // The load must end in Error, and the message names the file.
            EXPECT_TRUE (MessagePump::runUntil ([&] { return processor.getStatus().state == WorkflowState::Error; }, 10000));
            EXPECT_EQ (processor.getStatus().stateMessage, "Cannot read: Cuewrigth_cue_4.wav");
            EXPECT_TRUE (settleProcessor (processor));

            const auto status = processor.getStatus();
            EXPECT_FALSE (status.hasCueAudio);
            EXPECT_FALSE (status.cueAudioLoading);
            EXPECT_TRUE (status.outputWavPath.isEmpty());
            // A failed read drops only the track; the slot and the timeline are kept.
            EXPECT_EQ (processor.getCueSlotId(), 4);
            EXPECT_TRUE (processor.getSessionTimeline()->isValid());
        }

        // The link is removed as a file so its target outside is kept; a real folder is deleted
        // with its contents, so the next case starts without slot 4's folder.
        if (track.getParentDirectory().isSymbolicLink())
            track.getParentDirectory().deleteFile();
        else
            track.getParentDirectory().deleteRecursively();
    }
}

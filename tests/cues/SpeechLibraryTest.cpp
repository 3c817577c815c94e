/*
 * Exercises the library that serves one voice's speech clips out of the process-wide pack
 * registry, together with clip decoding, resampling and the registry's first load. Each fixture
 * test writes a pack into a temporary folder, points the registry's file override at it and loads
 * it. After that, `loadVoiceManifest` must pick a voice before `getClipForKey` can hand out clips,
 * and clips are cached per key and target rate. The destructor clears the override so that later
 * tests see the default location again. The two registry-instance tests at the end only run when
 * no earlier test has finished loading the process's registry.
 */
#include "SpeechPackTestSupport.h"

#include "cues/SpeechClips.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackRegistry.h"
#include "cues/VoicePackInfo.h"

#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <thread>

using namespace SpeechPackTestSupport;

namespace
{
    // The expected messages further down spell these names out, for example
    // `"cosyvoice_female_prompt_batch"` and `"cosyvoice_male_prompt_batch/two.wav"`.
    const juce::String male = SpeechPackFile::maleEntryName;
    const juce::String female = SpeechPackFile::femaleEntryName;

    /** Points the process's registry at a pack written into a temporary folder and loads it. */
    struct SpeechLibraryFixture : public ::testing::Test
    {
        TemporaryUserFolders folders;
        // This relies on `folders` being declared first, because this initializer already calls
        // `folders.root()`.
        juce::File packFile = folders.root().getChildFile ("Resources/speech.pak");
        SpeechLibrary library;

        ~SpeechLibraryFixture() override { overrideSpeechPackFile ({}); }

        // The result of `loadSpeechPack` is ignored, so a test can install a broken pack and then
        // check what the library reports about it.
        void install (const Entries& entries)
        {
            writePack (packFile, entries);
            overrideSpeechPackFile (packFile);
            loadSpeechPack (packFile);
        }

        void installVoice (const juce::String& name, const SpeechPackWriter::Voice& voice)
        {
            install ({ { name, SpeechPackWriter::encodeEntry (voice) } });
        }

        // The default atoms map gives `"one.wav"` the hex text `"00"`, which is a single zero byte
        // that no WAV reader accepts.
        void installManifest (const juce::String& manifestJson, const juce::String& atomsJson = R"({"one.wav": "00"})")
        {
            install ({ { male, entryFromJson (R"({"manifest": )" + manifestJson + R"(, "atoms": )" + atomsJson + "}") } });
        }

        // The default of 48 kHz matches the packs written here, so most requests come back without
        // resampling.
        std::optional<juce::AudioBuffer<float>> clip (const juce::String& key, double rate = 48000.0)
        {
            return library.getClipForKey (key, rate);
        }
    };
} // namespace

//==============================================================================
TEST_F (SpeechLibraryFixture, AnInstalledPackListsBothVoicesAndServesTheirClips)
{
    // Each voice gets a different key, so it is clear which voice's manifest was loaded.
    install ({ { male, SpeechPackWriter::encodeEntry (voiceWithKeys ({ "atom/concise/1" })) },
               { female, SpeechPackWriter::encodeEntry (voiceWithKeys ({ "atom/concise/2" })) } });

    // The male voice is always listed first and the female voice second; only the male row carries
    // the extra display text.
    const auto voices = listVoicePacks();
    ASSERT_EQ (voices.size(), 2u);
    EXPECT_EQ (voices[0].voice, SpeechVoicePack::male);
    EXPECT_EQ (voices[0].displayName, juce::String::fromUTF8 ("Male — Orlenvik"));
    EXPECT_EQ (voices[0].promptBatchName, male);
    EXPECT_TRUE (voices[0].installed);
    EXPECT_EQ (voices[1].voice, SpeechVoicePack::female);
    EXPECT_EQ (voices[1].displayName, "Female");
    EXPECT_TRUE (voices[1].installed);

    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::female));
    EXPECT_EQ (library.getPromptBatchName(), female);
    // `getKeys` lists only the female manifest's keys; the male voice's key is not among them.
    EXPECT_EQ (library.getKeys(), juce::StringArray ("atom/concise/2"));

    const auto two = clip ("atom/concise/2");
    ASSERT_TRUE (two.has_value());
    EXPECT_EQ (two->getNumChannels(), 1);
    EXPECT_EQ (two->getNumSamples(), 4800);
    EXPECT_FLOAT_EQ (two->getSample (0, 100), 0.25f);
}

TEST_F (SpeechLibraryFixture, AFemaleOnlyPackCountsAsNothingInstalled)
{
    // With only the female entry present, the female row does not count as installed either, and
    // loading it fails as an invalid format.
    installVoice (female, voiceWithKeys ({ "atom/concise/1" }));

    for (const auto& row : listVoicePacks())
        EXPECT_FALSE (row.installed);

    EXPECT_FALSE (library.loadVoiceManifest (SpeechVoicePack::female));
    EXPECT_EQ (library.getLastError(), "Speech manifest format is invalid");
    EXPECT_FALSE (library.isLoaded());
}

TEST_F (SpeechLibraryFixture, AMalePackWithoutTheFemaleVoiceNamesTheMissingEntry)
{
    installVoice (male, voiceWithKeys ({ "atom/concise/1" }));

    EXPECT_FALSE (isVoiceInstalled (SpeechVoicePack::female));
    EXPECT_FALSE (library.loadVoiceManifest (SpeechVoicePack::female));
    // The message names the entry that is missing from the pack, not the voice.
    EXPECT_EQ (library.getLastError(), "Release speech.pak does not include \"cosyvoice_female_prompt_batch\"; please rebuild speech.pak.");
}

TEST_F (SpeechLibraryFixture, ARemovedPackFileIsReportedAlthoughTheRegistryStillHoldsIt)
{
    installVoice (male, voiceWithKeys ({ "atom/concise/1" }));
    ASSERT_TRUE (isVoiceInstalled (SpeechVoicePack::male));

    // The registry already holds the entries in memory, but `ensureSpeechPackLoaded` still reports
    // the vanished file, and the library passes that same text on.
    packFile.deleteFile();
    juce::String error;
    EXPECT_FALSE (ensureSpeechPackLoaded (error));
    EXPECT_EQ (error, "Speech manifest not found: " + packFile.getFullPathName());
    EXPECT_FALSE (library.loadVoiceManifest (SpeechVoicePack::male));
    EXPECT_EQ (library.getLastError(), error);
}

TEST_F (SpeechLibraryFixture, ALoadFailureOfThePackIsHandedOn)
{
    // A container with a well-formed header but a four-byte payload that cannot be decoded; the
    // library reports the registry's decode error.
    writePack (packFile, SpeechPackWriter::makeContainer ({ { male, juce::MemoryBlock ("junk", 4) } }));
    overrideSpeechPackFile (packFile);
    loadSpeechPack (packFile);

    EXPECT_FALSE (library.loadVoiceManifest (SpeechVoicePack::male));
    EXPECT_EQ (library.getLastError(), "Speech pack decode failed: " + male);
}

TEST_F (SpeechLibraryFixture, BrokenManifestsFailWithTheirOwnMessage)
{
    // The first three manifests have no usable entries array. In the fourth, every row is dropped:
    // they are not objects, or they have an empty key or file. In the fifth, the second row points
    // at `two.wav`, which the atoms map lacks, and the message names it under the batch name.
    const std::pair<const char*, const char*> cases[] = {
        { R"({"sampleRate": 48000})", "Speech manifest is empty" },
        { R"({"entries": {}})", "Speech manifest is empty" },
        { R"({"entries": []})", "Speech manifest is empty" },
        { R"({"entries": [1, "x", {"key": "", "file": "one.wav"}, {"key": "k", "file": ""}]})", "Speech manifest contains no audio entries" },
        { R"({"entries": [{"key": "a", "file": "one.wav"}, {"key": "b", "file": "dir/two.wav"}]})", "Missing speech file: cosyvoice_male_prompt_batch/two.wav" },
    };

    for (const auto& [manifest, message] : cases)
    {
        SCOPED_TRACE (manifest);
        installManifest (manifest);
        EXPECT_FALSE (library.loadVoiceManifest (SpeechVoicePack::male));
        EXPECT_EQ (library.getLastError(), message);
        // A failed load leaves the library unloaded, so the next clip request reports that instead
        // of a missing key.
        EXPECT_FALSE (library.isLoaded());
        EXPECT_FALSE (clip ("a").has_value());
        EXPECT_EQ (library.getLastError(), "Speech library not loaded");
    }
}

TEST_F (SpeechLibraryFixture, TheAtomIsTheLastComponentOfTheFilePathWhateverItsSeparators)
{
    // All four rows resolve to `one.wav`: a forward slash, backslashes, a bare name and a trailing
    // separator all work, since loading succeeds and every key is kept.
    installManifest (R"({"entries": [{"key": "a", "file": "clips/one.wav"}, {"key": "b", "file": "C:\\clips\\one.wav"},
                                     {"key": "c", "file": "one.wav"}, {"key": "d", "file": "clips/one.wav/"}]})");

    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));
    EXPECT_EQ (library.getKeys(), juce::StringArray ("a", "b", "c", "d"));
}

TEST_F (SpeechLibraryFixture, ALaterManifestRowForTheSameKeyReplacesTheEarlierOne)
{
    SpeechPackWriter::Voice voice;
    // Both rows share one key; the clip lengths, 100 against 200 samples, show which file won.
    voice.rows = { { "atom/concise/1", "one", "first.wav" }, { "atom/concise/1", "one", "second.wav" } };
    voice.atoms["first.wav"] = constantWav ({ 0.25f }, 100);
    voice.atoms["second.wav"] = constantWav ({ -0.5f }, 200);
    installVoice (male, voice);

    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));
    const auto one = clip ("atom/concise/1");
    ASSERT_TRUE (one.has_value());
    EXPECT_EQ (one->getNumSamples(), 200);
    EXPECT_FLOAT_EQ (one->getSample (0, 0), -0.5f);
}

TEST_F (SpeechLibraryFixture, ClipRequestsThatCannotBeServedSayWhy)
{
    // `"0102030405"` decodes to five bytes that are not a WAV file, so the manifest loads but
    // reading the clip fails.
    installManifest (R"({"entries": [{"key": "bad", "file": "one.wav"}]})", R"({"one.wav": "0102030405"})");
    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));

    // An unknown key and an unreadable file give different messages, and neither failure leaves
    // anything in the cache.
    EXPECT_FALSE (clip ("atom/timesig/17").has_value());
    EXPECT_EQ (library.getLastError(), "Missing speech asset: atom/timesig/17");

    EXPECT_FALSE (clip ("bad").has_value());
    EXPECT_EQ (library.getLastError(), "Cannot read: one.wav");
    EXPECT_EQ (library.cachedClipCount(), 0u); // failures are not cached
}

TEST_F (SpeechLibraryFixture, WithoutASampleRateClipsAre48kHzAndResampledOnlyForAnotherRate)
{
    SpeechPackWriter::Voice voice;
    voice.rows = { { "k", "", "k.wav" } };
    voice.atoms["k.wav"] = sineWav (440.0, 48000, 48000.0);
    // The `ASSERT_FALSE` on the next line proves this replacement matched, so the manifest really
    // has no rate.
    const auto json = SpeechPackWriter::makeEntryJson (voice).toString().replace (R"("sampleRate": 48000, )", "");
    ASSERT_FALSE (json.contains ("sampleRate"));
    install ({ { male, entryFromJson (json) } });

    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));
    EXPECT_EQ (library.getSampleRate(), 48000.0);
    // A target of 48000.3 Hz counts as the same rate, so the clip keeps its 48000 samples.
    EXPECT_EQ (clip ("k", 48000.3)->getNumSamples(), 48000);

    const auto at44 = clip ("k", 44100.0);
    ASSERT_TRUE (at44.has_value());
    ASSERT_EQ (at44->getNumSamples(), 44100);

    // Still a 440 Hz tone: count the rising zero crossings in the middle second's worth.
    int crossings = 0;
    // The first and last 1000 samples are left out of the count: 42100 samples at 440 Hz give 440
    // × 42100 / 44100 ≈ 420 rising crossings.
    for (int i = 1000; i < 43100; ++i)
        crossings += at44->getSample (0, i - 1) < 0.0f && at44->getSample (0, i) >= 0.0f ? 1 : 0;
    EXPECT_NEAR (crossings, 440 * 42100 / 44100, 2);
}

TEST_F (SpeechLibraryFixture, ClipsAreCachedPerKeyAndTargetRate)
{
    installVoice (male, voiceWithKeys ({ "atom/concise/1", "atom/concise/2" }));
    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));

    // A second request for the same key at the same rate is served from the cache, so the count
    // stays at 1.
    ASSERT_TRUE (clip ("atom/concise/1").has_value());
    ASSERT_TRUE (clip ("atom/concise/1").has_value());
    EXPECT_EQ (library.cachedClipCount(), 1u);

    // The same key at another rate is a separate cache entry.
    ASSERT_EQ (clip ("atom/concise/1", 44100.0)->getNumSamples(), 4410);
    EXPECT_EQ (library.cachedClipCount(), 2u);

    // A copy is handed out: changing it leaves the cached clip alone.
    auto copy = *clip ("atom/concise/1");
    copy.clear();
    EXPECT_FLOAT_EQ (clip ("atom/concise/1")->getSample (0, 10), 0.25f);

    // Loading again starts with an empty cache.
    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));
    EXPECT_EQ (library.cachedClipCount(), 0u);
}

TEST (SpeechClipCacheKey, PrintsTheRateWithoutDecimalsWhenWhole)
{
    // A whole rate is printed without decimals and any other rate with its fraction, so two
    // different rates never share an entry.
    EXPECT_EQ (clipCacheKey ("atom/concise/1", 48000.0), "atom/concise/1@48000");
    EXPECT_EQ (clipCacheKey ("atom/concise/1", 44100.5), "atom/concise/1@44100.5");
    EXPECT_NE (clipCacheKey ("k", 44100.0), clipCacheKey ("k", 48000.0));
}

TEST_F (SpeechLibraryFixture, AnAbsurdManifestRateIsRefusedInsteadOfMakingAHugeClip)
{
    SpeechPackWriter::Voice voice = voiceWithKeys ({ "k" });
    // Resampling a 4800-sample clip from 0.001 Hz to 48 kHz would multiply its length by 48
    // million. The manifest still loads, and the refusal only shows at clip time, as an unreadable
    // file.
    voice.sampleRate = 0.001;
    installVoice (male, voice);

    ASSERT_TRUE (library.loadVoiceManifest (SpeechVoicePack::male));
    EXPECT_FALSE (clip ("k").has_value());
    EXPECT_EQ (library.getLastError(), "Cannot read: k.wav");
}

//==============================================================================
TEST (SpeechClipDecoding, SeveralChannelsAreAveraged)
{
    // 16-bit samples hold -1.0 but not +1.0 exactly; 0.5 and -0.5 cancel exactly.
    const auto opposite = decodeClipToMono (constantWav ({ 0.5f, -0.5f }, 64));
    ASSERT_TRUE (opposite.has_value());
    EXPECT_EQ (opposite->getNumChannels(), 1);
    EXPECT_EQ (opposite->getNumSamples(), 64);
    EXPECT_FLOAT_EQ (opposite->getMagnitude (0, 0, 64), 0.0f);

    // Three channels average to 0.625 / 3 ≈ 0.2083; the tolerance allows for 16-bit rounding.
    const auto mixed = decodeClipToMono (constantWav ({ 0.5f, 0.25f, -0.125f }, 10));
    ASSERT_TRUE (mixed.has_value());
    EXPECT_NEAR (mixed->getSample (0, 5), (0.5f + 0.25f - 0.125f) / 3.0f, 1.0e-4f);
}

TEST (SpeechClipDecoding, BytesNoReaderAcceptsGiveNothing)
{
    // An empty block and a RIFF header followed by junk both yield nothing.
    EXPECT_FALSE (decodeClipToMono ({}).has_value());
    EXPECT_FALSE (decodeClipToMono (juce::MemoryBlock ("RIFF\x10\0\0\0WAVEjunk", 16)).has_value());
}

TEST (SpeechClipDecoding, AHeaderClaimingAnEnormousClipIsRefused)
{
    // Read little-endian, the patched bytes hold 0x7fffffff, far more than the 16 frames the file
    // holds, and decoding must refuse.
    auto wav = constantWav ({ 0.5f }, 16);
    auto* bytes = static_cast<juce::uint8*> (wav.getData());
    bytes[40] = bytes[41] = bytes[42] = 0xff; // data chunk size: about 16 M samples
    bytes[43] = 0x7f;
    EXPECT_FALSE (decodeClipToMono (wav).has_value());
}

TEST (SpeechClipResampling, LeavesAClipAloneWhenThereIsNothingToDo)
{
    juce::AudioBuffer<float> clip (1, 100);
    clip.clear();

    // The cases are a 0.4 Hz difference, an unknown source rate and a negative target; each
    // returns the clip unchanged. An empty clip stays empty.
    EXPECT_EQ (resampleClip (clip, 48000.0, 48000.4).getNumSamples(), 100);
    EXPECT_EQ (resampleClip (clip, 0.0, 44100.0).getNumSamples(), 100);
    EXPECT_EQ (resampleClip (clip, 48000.0, -1.0).getNumSamples(), 100);
    EXPECT_EQ (resampleClip (juce::AudioBuffer<float> (1, 0), 48000.0, 44100.0).getNumSamples(), 0);
    EXPECT_EQ (resampleClip (clip, 48000.0, 96000.0).getNumSamples(), 200);
    // Even 48 kHz to 100 Hz, which is 100 × 100 / 48000 ≈ 0.2 samples, keeps one sample rather
    // than none.
    EXPECT_EQ (resampleClip (clip, 48000.0, 100.0).getNumSamples(), 1);
}

//==============================================================================
TEST (SpeechPackRegistryInstance, ConcurrentFirstCallersAllSeeTheFinishedLoad)
{
    // The process's registry loads only once, so this test can only observe its first load when
    // nothing has loaded it yet.
    if (SpeechPackRegistry::isLoadFinished())
        GTEST_SKIP() << "the process's registry was loaded by an earlier test";

    TemporaryUserFolders folders;
    const auto pack = writePack (folders.root().getChildFile ("speech.pak"),
                                 { { male, SpeechPackWriter::encodeEntry (voiceWithKeys ({ "atom/concise/1" })) } });
    overrideSpeechPackFile (pack);

    std::vector<std::thread> threads;
    std::atomic<int> sawMale { 0 };

    // Eight threads race to make the first call to `instance()`. Every one of them must see the
    // male entry, so none may return before the load has finished.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back ([&] { sawMale += SpeechPackRegistry::instance().contains (male) ? 1 : 0; });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (sawMale.load(), 8);
    EXPECT_TRUE (SpeechPackRegistry::isLoadFinished());
    overrideSpeechPackFile ({});
}

TEST (SpeechPackRegistryInstance, TheMessageThreadCanAskForTheVoiceListWithoutWaitingForTheLoad)
{
    if (SpeechPackRegistry::isLoadFinished())
        GTEST_SKIP() << "the process's registry was loaded by an earlier test";

    TemporaryUserFolders folders;
    const auto pack = writePack (folders.root().getChildFile ("speech.pak"),
                                 { { male, SpeechPackWriter::encodeEntry (voiceWithKeys ({ "atom/concise/1" })) } });
    overrideSpeechPackFile (pack);

    // `listVoicePacksIfLoaded` never starts the load; it returns nothing until the load is done,
    // so a caller does not block.
    EXPECT_FALSE (listVoicePacksIfLoaded().has_value()); // nothing started the load yet

    // `warm` runs the load on another thread; after the join, the list is available.
    std::thread job (SpeechPackRegistry::warm);
    job.join();

    const auto voices = listVoicePacksIfLoaded();
    ASSERT_TRUE (voices.has_value());
    // The pack holds only the male entry, so only the first row counts as installed.
    EXPECT_TRUE (voices->at (0).installed);
    EXPECT_FALSE (voices->at (1).installed);
    overrideSpeechPackFile ({});
}

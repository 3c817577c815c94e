/*
 * Exercises the speech pack container and the registry that reads it into memory. A container
 * starts with a four-byte magic and a version; version 2 is refused, and byte 6 holds the entry
 * count. After that come the named entries. Each entry's payload is gzip data run through a mask,
 * and it unpacks to a JSON object that has a `"manifest"` object and an `"atoms"` object mapping
 * file names to hex text. The registry reads entries in order and stops at the first bad one,
 * keeping those before it. Each test uses its own `SpeechPackRegistry`, never the process-wide
 * one.
 */
#include "SpeechPackTestSupport.h"

#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"
#include "support/UiLanguage.h"

#include "harness/TemporaryUserFolders.h"

#include <gtest/gtest.h>

using namespace SpeechPackTestSupport;

namespace
{
    const juce::String male = SpeechPackFile::maleEntryName;
    const juce::String female = SpeechPackFile::femaleEntryName;

    // A well-formed entry, reused below under any entry name.
    juce::MemoryBlock maleEntry() { return SpeechPackWriter::encodeEntry (voiceWithKeys ({ "atom/concise/1" })); }

    // Appends one byte per listed value; this is how the raw bytes 0xff and 0xfe for the invalid
    // UTF-8 case are built.
    juce::MemoryBlock bytesOf (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;

        for (const auto value : values)
            block.append (&value, 1);

        return block;
    }

    juce::MemoryBlock zlibStream (const juce::String& text)
    {
        juce::MemoryOutputStream packed;
        {
            // The default window bits produce zlib framing, which lets the test below show that
            // the registry accepts only the gzip kind.
            juce::GZIPCompressorOutputStream zipper (packed, 9); // zlib format, not gzip
            zipper.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
        return packed.getMemoryBlock();
    }

    struct SpeechPackFixture : public ::testing::Test
    {
        TemporaryUserFolders folders;
        juce::File packFile = folders.root().getChildFile ("pack/speech.pak");
        // A local instance, so these loads never touch the process-wide registry.
        SpeechPackRegistry registry;

        // Raw bytes serve the hand-damaged containers; `Entries` go through the writer's
        // well-formed container.
        bool load (const juce::MemoryBlock& bytes) { return registry.load (writePack (packFile, bytes)); }
        bool load (const Entries& entries) { return registry.load (writePack (packFile, entries)); }
    };
} // namespace

//==============================================================================
TEST_F (SpeechPackFixture, AWellFormedPackLoadsEveryEntryWithItsManifestAndAtoms)
{
    const auto voice = voiceWithKeys ({ "atom/concise/1", "atom/concise/2" });
    // The female entry reuses the male payload; entry names come back as female then male,
    // although male was written first.
    ASSERT_TRUE (load (Entries { { male, SpeechPackWriter::encodeEntry (voice) }, { female, maleEntry() } }));

    EXPECT_EQ (registry.getLastError(), "");
    EXPECT_EQ (registry.getEntryNames(), juce::StringArray (female, male));

    const auto manifest = registry.getManifest (male);
    ASSERT_TRUE (manifest.has_value());
    EXPECT_EQ (static_cast<double> ((*manifest)["sampleRate"]), 48000.0);
    EXPECT_EQ ((*manifest)["entries"].size(), 2);

    // Atoms come back as the decoded bytes; an unknown file or an unknown entry gives nothing.
    const auto atom = registry.getAtomData (male, "2.wav");
    ASSERT_TRUE (atom.has_value());
    EXPECT_EQ (*atom, voice.atoms.at ("2.wav"));
    EXPECT_FALSE (registry.getAtomData (male, "3.wav").has_value());
    EXPECT_FALSE (registry.getAtomData ("someone_else", "2.wav").has_value());
}

TEST_F (SpeechPackFixture, DamagedContainersAreReportedAsCorrupt)
{
    auto version2 = SpeechPackWriter::makeContainer ({ { male, maleEntry() } }, 2);
    auto badMagic = SpeechPackWriter::makeContainer ({ { male, maleEntry() } });
    static_cast<char*> (badMagic.getData())[0] = 'X';

    // The second entry claims more data than the file holds.
    auto truncated = SpeechPackWriter::makeContainer ({ { male, maleEntry() }, { female, maleEntry() } });
    truncated.setSize (truncated.getSize() - 1);

    // An entry count promising an entry of which only half a name length is there.
    auto missingEntry = SpeechPackWriter::makeContainer ({ { male, maleEntry() } });
    // Raising the count to 2 and appending one lone byte cuts the second entry's header short.
    static_cast<juce::uint8*> (missingEntry.getData())[6] = 2;
    missingEntry.append ("\x05", 1);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "seven bytes", bytesOf ({ 'M', 'T', 'S', 'P', 1, 0, 1 }) },
        { "wrong magic", badMagic },
        { "version 2", version2 },
        { "truncated second entry", truncated },
        { "half an entry header", missingEntry },
    };

    // Every kind of damage gives the same message.
    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        EXPECT_FALSE (load (bytes));
        EXPECT_EQ (registry.getLastError(), "Speech pack file is corrupt or version incompatible.");
    }

    // Entries before the damage stay usable.
    EXPECT_TRUE (registry.contains (male));
    // These checks see the registry after the last case, whose one intact entry was male.
    EXPECT_FALSE (registry.contains (female));
}

TEST_F (SpeechPackFixture, APackWithoutEntriesLoadsNothingAndReportsNothing)
{
    // An empty container fails to load but sets no error text.
    EXPECT_FALSE (load (Entries {}));
    EXPECT_EQ (registry.size(), 0u);
    EXPECT_EQ (registry.getLastError(), "");
}

TEST_F (SpeechPackFixture, AnEmptyEntryNameIsAnOrdinaryName)
{
    // An empty name is stored and found like any other.
    ASSERT_TRUE (load (Entries { { "", maleEntry() }, { male, maleEntry() } }));
    EXPECT_TRUE (registry.contains (""));
    EXPECT_TRUE (registry.contains (male));
}

TEST_F (SpeechPackFixture, PayloadsThatDoNotUnpackToAJsonObjectFailToDecode)
{
    const auto json = juce::String (R"({"manifest": {"entries": []}, "atoms": {}})");
    const juce::MemoryBlock plainJson (json.toRawUTF8(), json.getNumBytesAsUTF8());

    // The cases cover the wrong compression, a missing mask, JSON that is not an object or is
    // broken, invalid UTF-8 and an empty payload.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "not gzip", SpeechPackWriter::mask (plainJson) },
        { "zlib instead of gzip", SpeechPackWriter::mask (zlibStream (json)) },
        { "not masked", SpeechPackWriter::gzip (plainJson) },
        { "an array", entryFromJson ("[1, 2]") },
        { "a string", entryFromJson ("\"text\"") },
        { "broken JSON", entryFromJson (R"({"manifest": {)") },
        { "invalid UTF-8", SpeechPackWriter::mask (SpeechPackWriter::gzip (bytesOf ({ '{', '"', 0xff, 0xfe, '"', ':', '1', '}' }))) },
        { "empty", juce::MemoryBlock() },
    };

    for (const auto& [what, payload] : cases)
    {
        SCOPED_TRACE (what);
        // The bad entry sits between two good ones, to show that the walk stops there and keeps
        // only what came before.
        EXPECT_FALSE (load (Entries { { male, maleEntry() }, { "voice_two", payload }, { female, maleEntry() } }));
        EXPECT_EQ (registry.getLastError(), "Speech pack decode failed: voice_two");
        EXPECT_TRUE (registry.contains (male));
        EXPECT_FALSE (registry.contains (female)); // the walk stops at the bad entry
    }
}

TEST_F (SpeechPackFixture, AnEntryWithoutManifestOrAtomsObjectIsMissingData)
{
    // In each case, the manifest or the atoms are missing or are not an object.
    for (const auto* json : { R"({"atoms": {}})", R"({"manifest": {}, "atoms": []})", R"({"manifest": 3, "atoms": {}})" })
    {
        SCOPED_TRACE (json);
        EXPECT_FALSE (load (Entries { { male, entryFromJson (json) } }));
        EXPECT_EQ (registry.getLastError(), "Speech pack missing manifest or audio data: " + male);
    }
}

TEST_F (SpeechPackFixture, AtomHexSkipsForeignCharactersAcceptsUpperCaseAndDropsAnUnpairedDigit)
{
    // Worked examples: `"0a zz 1b\n2C-gx"` keeps 0a, 1b and 2c and drops every other character;
    // `"0a1"` loses its trailing 1. Empty or all-foreign text gives no atom at all.
    ASSERT_TRUE (load (Entries { { male, entryFromJson (R"({"manifest": {}, "atoms": {
        "upper.wav": "ABCDEF",
        "odd.wav": "0a1",
        "spaced.wav": "0a zz 1b\n2C-gx",
        "empty.wav": "",
        "nothing.wav": "xyz"}})") } }));

    EXPECT_EQ (registry.getAtomData (male, "upper.wav"), bytesOf ({ 0xab, 0xcd, 0xef }));
    EXPECT_EQ (registry.getAtomData (male, "odd.wav"), bytesOf ({ 0x0a }));
    EXPECT_EQ (registry.getAtomData (male, "spaced.wav"), bytesOf ({ 0x0a, 0x1b, 0x2c }));
    EXPECT_FALSE (registry.getAtomData (male, "empty.wav").has_value());
    EXPECT_FALSE (registry.getAtomData (male, "nothing.wav").has_value());
}

TEST_F (SpeechPackFixture, AMissingPathOrAFolderIsNotFound)
{
    // A missing file and a directory at the same path both count as not found.
    EXPECT_FALSE (registry.load (packFile));
    EXPECT_EQ (registry.getLastError(), "Speech pack not found: " + packFile.getFullPathName());

    packFile.createDirectory();
    EXPECT_FALSE (registry.load (packFile));
    EXPECT_EQ (registry.getLastError(), "Speech pack not found: " + packFile.getFullPathName());
}

TEST_F (SpeechPackFixture, AnEntryThatUnpacksBeyondTheBoundIsRefusedWithoutExhaustingMemory)
{
    // A few hundred kilobytes of gzip that would unpack to more than the bound.
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zipper (packed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zipper << "{\"manifest\": {}, \"atoms\": {\"a.wav\": \"";
        // Each block is 2^20 characters, and the loop adds one for every 2^20 up to the bound, so
        // the text exceeds `maxUnpackedEntryBytes` while packing into very little.
        const juce::String block = juce::String::repeatedString ("00", 1 << 19);

        for (size_t written = 0; written <= SpeechPackFile::maxUnpackedEntryBytes; written += 1 << 20)
            zipper << block;

        zipper << "\"}}";
    }

    // The gzip stream is masked but left unwrapped, so only the size bound can stop it.
    EXPECT_FALSE (load (Entries { { male, SpeechPackWriter::mask (packed.getMemoryBlock()) } }));
    EXPECT_EQ (registry.getLastError(), "Speech pack decode failed: " + male);
}

TEST_F (SpeechPackFixture, DeeplyNestedJsonIsRefusedBeforeTheParserRecursesIntoIt)
{
    // 200000 levels of array nesting, in an otherwise valid entry.
    const auto nested = "{\"manifest\": {}, \"atoms\": {}, \"x\": " + juce::String::repeatedString ("[", 200000)
                      + juce::String::repeatedString ("]", 200000) + "}";
    EXPECT_FALSE (load (Entries { { male, entryFromJson (nested) } }));
    EXPECT_EQ (registry.getLastError(), "Speech pack decode failed: " + male);

    // Brackets inside strings are text, not nesting.
    const auto quoted = "{\"manifest\": {\"text\": \"" + juce::String::repeatedString ("[{", 1000) + "\"}, \"atoms\": {}}";
    EXPECT_TRUE (load (Entries { { male, entryFromJson (quoted) } }));

    // Nor does the parser read a number beyond 64 bits (it would overflow).
    EXPECT_FALSE (load (Entries { { male, entryFromJson ("{\"manifest\": {\"sampleRate\": 123456789012345678901}, \"atoms\": {}}") } }));
    EXPECT_EQ (registry.getLastError(), "Speech pack decode failed: " + male);
}

TEST_F (SpeechPackFixture, ErrorTextsFollowTheInterfaceLanguage)
{
    // The language is set back afterwards, so later tests compare against English messages.
    setUiLanguage (UiLanguage::chinese);
    EXPECT_FALSE (load (bytesOf ({ 'M', 'T' })));
    EXPECT_EQ (registry.getLastError(), juce::String::fromUTF8 ("语音资源包文件损坏或版本不兼容。"));
    setUiLanguage (UiLanguage::english);
}

//==============================================================================
TEST (SpeechPackMask, MaskingTwiceGivesTheDataBackAndTheMaskRepeatsEvery32Bytes)
{
    // All 100 bytes are zero, so the masked bytes show the mask itself. The loop checks i + 32 up
    // to 99, the last byte.
    juce::MemoryBlock data (100, true);
    const auto masked = unmaskSpeechPackEntry (data);

    // Unmasking twice returns the input, so the same function both masks and unmasks.
    EXPECT_EQ (unmaskSpeechPackEntry (masked), data);
    EXPECT_NE (masked, data);

    const auto* bytes = static_cast<const juce::uint8*> (masked.getData());
    for (size_t i = 0; i < 68; ++i)
        EXPECT_EQ (bytes[i], bytes[i + 32]);
}

TEST (SpeechPackFileLocation, TheOverrideWinsUntilItIsCleared)
{
    const juce::File chosen ("/nowhere/speech.pak");
    overrideSpeechPackFile (chosen);
    EXPECT_EQ (speechPackFile(), chosen);

    overrideSpeechPackFile ({});
    // Without an override, the pack is looked for as `speech.pak` inside a folder named
    // `Resources`.
    EXPECT_EQ (speechPackFile().getFileName(), "speech.pak");
    EXPECT_EQ (speechPackFile().getParentDirectory().getFileName(), "Resources");
}

TEST (SpeechPackFileLocation, VoicesMapToTheirEntryNames)
{
    EXPECT_EQ (promptBatchName (SpeechVoicePack::male), "cosyvoice_male_prompt_batch");
    EXPECT_EQ (promptBatchName (SpeechVoicePack::female), "cosyvoice_female_prompt_batch");
    // A value outside the enum falls back to the male entry name.
    EXPECT_EQ (promptBatchName (static_cast<SpeechVoicePack> (7)), "cosyvoice_male_prompt_batch");
}

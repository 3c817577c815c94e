// cuewright-speechpack: builds "speech.pak" from clip lists, one list per voice.
//
//   cuewright-speechpack --output speech.pak --male male.tsv --female female.tsv
//
// A list is UTF-8 text with one clip a line: speech key, text and audio file, separated by tabs
// (the file relative to the list's folder). Empty lines and lines starting with "#" are skipped.
// Clips may be WAV, AIFF, FLAC or Ogg Vorbis; all clips of a voice must share one sample rate, which
// becomes the voice's rate. Each clip is stored as a 16-bit mono WAV (several channels are averaged).
// The pack is written whole through a temporary file, then read back with the plug-in's own reader
// and every key of every voice is decoded, so a pack that this tool writes is one the plug-in reads.

#include "SpeechPackWriter.h"

#include "cues/SpeechClips.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <set>

namespace
{
    struct BuildError
    {
        juce::String message;
    };

    [[noreturn]] void fail (const juce::String& message)
    {
        throw BuildError { message };
    }

    // Normalises backslashes to slashes and drops one trailing slash, then keeps what follows the
    // last slash. For example, "voices\en\hello.wav" gives "hello.wav" and "dir/" gives "dir". A
    // path without a slash comes back whole, and "/" gives an empty name, which readVoice rejects.
    juce::String lastPathComponent (const juce::String& path)
    {
        auto text = path.replaceCharacter ('\\', '/');

        if (text.endsWithChar ('/'))
            text = text.dropLastCharacters (1);

        return text.fromLastOccurrenceOf ("/", false, false);
    }

    // Backslashes become slashes so a list written with Windows separators still resolves. A
    // relative path is taken from the clip list's own folder, not from the working directory.
    juce::File resolveClipFile (const juce::File& list, const juce::String& path)
    {
        const auto normalised = path.replaceCharacter ('\\', '/');
        return juce::File::isAbsolutePath (normalised) ? juce::File (normalised)
                                                       : list.getParentDirectory().getChildFile (normalised);
    }

    /** Reads one clip list and its audio files into a voice. */
    SpeechPackWriter::Voice readVoice (const juce::File& list, juce::AudioFormatManager& formats)
    {
        // Every failure goes through fail, which throws BuildError; main reports it and exits with
        // status 1.
        if (! list.existsAsFile())
            fail ("clip list not found: " + list.getFullPathName());

        // The keys set finds duplicate speech keys. atomFiles maps each atom name to the file it
        // was read from, so that a file shared by several keys is decoded only once.
        SpeechPackWriter::Voice voice;
        std::set<juce::String> keys;
        std::map<juce::String, juce::File> atomFiles;
        double rate = 0.0;
        int lineNumber = 0;

        for (const auto& rawLine : juce::StringArray::fromLines (list.loadFileAsString()))
        {
            ++lineNumber;
            // Strips a trailing carriage return left by CRLF line endings, so the file field does
            // not end in '\r'.
            const auto line = rawLine.trimCharactersAtEnd ("\r");
            // Error prefix in the form "male.tsv:12: ". The number counts every line, including
            // skipped blank and comment lines, so it matches the line in the list.
            const auto where = list.getFileName() + ":" + juce::String (lineNumber) + ": ";

            if (line.trim().isEmpty() || line.startsWithChar ('#'))
                continue;

            // Only tabs separate the fields, and no quote characters are given, so quotes in the
            // text stay as written.
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});

            if (fields.size() != 3)
                fail (where + "expected key, text and file separated by tabs");

            const SpeechPackWriter::ManifestRow row { fields[0], fields[1], fields[2] };

            if (row.key.isEmpty() || row.file.isEmpty())
                fail (where + "the key and the file must not be empty");

            if (! keys.insert (row.key).second)
                fail (where + "key listed twice: " + row.key);

            // The atom is named by the file's last path component alone. Two rows pointing at
            // "clips/hi.wav" share one atom "hi.wav", but "a/hi.wav" and "b/hi.wav" are two
            // different files under one name and are rejected below.
            const auto atomName = lastPathComponent (row.file);
            const auto file = resolveClipFile (list, row.file);

            if (atomName.isEmpty())
                fail (where + "no file name in " + row.file);

            // A name already read from the same file adds only another manifest row. Its audio is
            // not decoded a second time.
            if (const auto known = atomFiles.find (atomName); known != atomFiles.end())
            {
                if (known->second != file)
                    fail (where + "two different files are named " + atomName);
            }
            else
            {
                std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

                if (reader == nullptr)
                    fail (where + "cannot read audio from " + file.getFullPathName());

                const auto length = reader->lengthInSamples;

                // Accepts 1 to 64 channels and at least one frame, with frames times channels at
                // most maxSpeechClipSamples. For example, a stereo clip counts twice its length
                // against that limit.
                if (reader->numChannels < 1 || reader->numChannels > 64 || length < 1 || length * reader->numChannels > maxSpeechClipSamples)
                    fail (where + "empty or too long: " + file.getFullPathName());

                // The first decoded clip fixes the voice's rate. Later clips may differ from it by
                // less than half a hertz: 44100.3 is accepted against 44100, and 48000 is
                // rejected.
                if (rate == 0.0)
                    rate = reader->sampleRate;
                else if (std::abs (reader->sampleRate - rate) >= 0.5)
                    fail (where + file.getFileName() + " is at " + juce::String (reader->sampleRate) + " Hz, the voice's earlier clips at "
                          + juce::String (rate) + " Hz");

                juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (length));
                reader->read (&audio, 0, static_cast<int> (length), 0, true, true);

                juce::AudioBuffer<float> mono (1, audio.getNumSamples());
                mono.clear();

                // Each channel is added at gain 1/channels, so the mono clip is the channel
                // average. For example, a stereo frame of 0.4 and 0.2 becomes 0.3.
                for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                    mono.addFrom (0, 0, audio, channel, 0, audio.getNumSamples(), 1.0f / static_cast<float> (audio.getNumChannels()));

                // Stored at the voice rate, which makeWav16 rounds to whole hertz in the WAV
                // header.
                voice.atoms[atomName] = SpeechPackWriter::makeWav16 (mono, rate);
                atomFiles[atomName] = file;
            }

            // A row is kept whether its atom was just read or shared, so a voice can have more
            // keys than clips.
            voice.rows.push_back (row);
        }

        // A list holding only comments or blank lines fails here.
        if (voice.rows.empty())
            fail ("no clips in " + list.getFullPathName());

        voice.sampleRate = rate;
        return voice;
    }

    /** Reads the written pack back with the plug-in's reader and decodes every key of both voices. */
    void checkPack (const juce::File& pack, const std::vector<std::pair<juce::String, SpeechPackWriter::Voice>>& voices)
    {
        overrideSpeechPackFile (pack);

        // The error text comes from the registry's last error after a failed load.
        if (! loadSpeechPack (pack))
            fail ("the written pack does not load: " + SpeechPackRegistry::instance().getLastError());

        for (const auto& [name, voice] : voices)
        {
            // Entries added with --entry are only written, not decoded. Only the male and female
            // names map to a voice that the library loads here.
            if (name != SpeechPackFile::maleEntryName && name != SpeechPackFile::femaleEntryName)
                continue;

            SpeechLibrary library;

            if (! library.loadVoiceManifest (name == SpeechPackFile::femaleEntryName ? SpeechVoicePack::female : SpeechVoicePack::male))
                fail (name + ": " + library.getLastError());

            // Every key of the voice must give a clip when asked for at the voice's own rate. The
            // first key that gives none stops the build with the library's last error.
            for (const auto& row : voice.rows)
                if (! library.getClipForKey (row.key, voice.sampleRate).has_value())
                    fail (name + ": " + library.getLastError());
        }
    }

    int run (const juce::StringArray& args)
    {
        juce::File output;
        std::vector<std::pair<juce::String, juce::File>> lists;
        bool check = true;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // Consumes the next argument by advancing i, so the outer loop skips it. An option
            // given as the last argument fails instead of reading past the end.
            const auto value = [&]
            {
                if (i + 1 >= args.size())
                    fail (arg + " needs a value");

                return args[++i];
            };

            if (arg == "--output")
                output = juce::File::getCurrentWorkingDirectory().getChildFile (value());
            else if (arg == "--male")
                lists.emplace_back (SpeechPackFile::maleEntryName, juce::File::getCurrentWorkingDirectory().getChildFile (value()));
            else if (arg == "--female")
                lists.emplace_back (SpeechPackFile::femaleEntryName, juce::File::getCurrentWorkingDirectory().getChildFile (value()));
            else if (arg == "--entry")
            {
                const auto spec = value();

                // Requires a non-empty name before the first '='. For example, "spare=extra.tsv"
                // adds voice "spare" read from extra.tsv, while "=extra.tsv" fails.
                if (! spec.containsChar ('=') || spec.upToFirstOccurrenceOf ("=", false, false).isEmpty())
                    fail ("--entry needs NAME=LIST");

                lists.emplace_back (spec.upToFirstOccurrenceOf ("=", false, false),
                                    juce::File::getCurrentWorkingDirectory().getChildFile (spec.fromFirstOccurrenceOf ("=", false, false)));
            }
            else if (arg == "--no-check")
                check = false;
            else
                fail ("unknown argument " + arg);
        }

        // A default juce::File means --output was never given. Missing arguments print usage and
        // exit with status 2, unlike the status 1 of build errors.
        if (output == juce::File() || lists.empty())
        {
            std::cerr << "usage: cuewright-speechpack --output speech.pak --male LIST [--female LIST] [--entry NAME=LIST] [--no-check]\n"
                         "  LIST: one clip a line, \"key<TAB>text<TAB>file\", files relative to the list\n";
            return 2;
        }

        std::set<juce::String> names;

        // Names are compared after all options are read, so "--male a.tsv --entry male=b.tsv" is
        // caught as the same voice given twice.
        for (const auto& list : lists)
            if (! names.insert (list.first).second)
                fail ("voice given twice: " + list.first);

        if (names.count (SpeechPackFile::maleEntryName) == 0)
            fail ("the male voice (--male) is required: the plug-in treats a pack without it as unusable");

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        std::vector<std::pair<juce::String, SpeechPackWriter::Voice>> voices;
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;

        for (const auto& [name, list] : lists)
        {
            voices.emplace_back (name, readVoice (list, formats));
            entries.emplace_back (name, SpeechPackWriter::encodeEntry (voices.back().second));

            // The container stores each entry length in four bytes, so larger entries cannot be
            // written.
            if (entries.back().second.getSize() > std::numeric_limits<juce::uint32>::max())
                fail (name + " is too large for the pack");
        }

        // The container stores the entry count in two bytes.
        if (entries.size() > std::numeric_limits<juce::uint16>::max())
            fail ("too many voices");

        const auto bytes = SpeechPackWriter::makeContainer (entries);

        // An unchanged pack is left untouched, so the build does not copy it into the bundles again.
        juce::MemoryBlock existing;

        // The file is rewritten only when it is missing, unreadable or differs byte for byte from
        // the new pack. The check below runs in either case.
        if (! (output.existsAsFile() && output.loadFileAsData (existing) && existing == bytes))
        {
            output.getParentDirectory().createDirectory();
            // The bytes go to a temporary file beside the output, which then replaces the target,
            // so a failed write leaves the old pack in place.
            juce::TemporaryFile temporary (output);

            if (! temporary.getFile().replaceWithData (bytes.getData(), bytes.getSize()) || ! temporary.overwriteTargetFileWithTemporary())
                fail ("cannot write " + output.getFullPathName());
        }

        if (check)
            checkPack (output, voices);

        std::cout << output.getFileName() << ": " << bytes.getSize() << " bytes\n";

        // voices and entries were filled together in one loop, so index i refers to the same voice
        // in both.
        for (size_t i = 0; i < voices.size(); ++i)
        {
            const auto& voice = voices[i].second;
            size_t audioBytes = 0;

            for (const auto& atom : voice.atoms)
                audioBytes += atom.second.getSize();

            std::cout << "  " << voices[i].first << ": " << voice.rows.size() << " keys, " << voice.atoms.size() << " clips at "
                      << voice.sampleRate << " Hz, " << audioBytes << " bytes of WAV, entry " << entries[i].second.getSize() << " bytes\n";
        }

        return 0;
    }
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    // Arguments are decoded as UTF-8, so non-ASCII paths and entry names survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // The speech-pack registry is released when JUCE shuts down, before the process's statics go.
    const juce::ScopedJuceInitialiser_GUI juce;

    // Only BuildError is turned into a message and exit status 1; run's own return value is passed
    // through.
    try
    {
        return run (args);
    }
    catch (const BuildError& error)
    {
        std::cerr << "cuewright-speechpack: " << error.message << "\n";
        return 1;
    }
}

#pragma once

// A voice of chosen clips for the renderer tests.

#include "SpeechPackWriter.h"

#include "cues/CuePlanner.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <map>

/** A loaded SpeechLibrary whose speech keys give exactly the given mono clips (stored as 16-bit
    WAV files, so levels such as 0.5 come back unchanged) at `clipRate`. The pack is installed as
    the process's speech pack: one loaded TestVoice at a time. A default TestVoice is not loaded. */
class TestVoice
{
public:
    using Clips = std::map<juce::String, juce::AudioBuffer<float>>;

    TestVoice() = default;

    explicit TestVoice (const Clips& clips, double clipRate = 48000.0)
    {
        SpeechPackWriter::Voice voice;
        voice.sampleRate = clipRate;
        int index = 0;

        for (const auto& [key, clip] : clips)
        {
            const auto atom = "atom" + juce::String (index++) + ".wav";
            voice.rows.push_back ({ key, key, "clips/" + atom });
            voice.atoms[atom] = SpeechPackWriter::makeWav16 (clip, clipRate);
        }

        // A manifest needs one entry to load; a voice for an empty cue list gets an unused one.
        if (clips.empty())
        {
            voice.rows.push_back ({ "unused", "unused", "unused.wav" });
            voice.atoms["unused.wav"] = SpeechPackWriter::makeWav16 (juce::AudioBuffer<float> (1, 1), clipRate);
        }

        const auto pack = SpeechPackWriter::makeContainer ({ { SpeechPackFile::maleEntryName, SpeechPackWriter::encodeEntry (voice) } });
        packFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("test-voice-", ".pak", false);
        packFile.replaceWithData (pack.getData(), pack.getSize());

        overrideSpeechPackFile (packFile);
        loadSpeechPack (packFile);
        speech.loadVoiceManifest (SpeechVoicePack::male);
    }

    ~TestVoice()
    {
        if (packFile != juce::File())
        {
            overrideSpeechPackFile ({});
            packFile.deleteFile();
        }
    }

    SpeechLibrary& library() { return speech; }

    /** A different clip for every speech atom the planner can ask for in `language`: tone bursts
        of 0.1 to 0.3 s with a soft start and a slow decay, so that trimming and cutting matter. */
    static Clips distinctClipsFor (AnnouncementLanguage language, double clipRate)
    {
        Clips clips;
        int index = 0;

        for (const auto& atom : listAllSpeechAtoms (language))
        {
            const auto length = (int) (clipRate * (0.1 + 0.02 * (index % 11)));
            const auto frequency = 150.0 + 23.0 * index;
            juce::AudioBuffer<float> clip (1, length);

            for (int i = 0; i < length; ++i)
            {
                const auto t = (double) i / clipRate;
                const auto attack = std::min (1.0, t / 0.01);
                const auto decay = std::exp (-6.0 * i / length);
                clip.setSample (0, i, (float) (0.7 * attack * decay * std::sin (juce::MathConstants<double>::twoPi * frequency * t)));
            }

            clips[atom.key] = std::move (clip);
            ++index;
        }

        return clips;
    }

private:
    SpeechLibrary speech;
    juce::File packFile;

    JUCE_DECLARE_NON_COPYABLE (TestVoice)
};

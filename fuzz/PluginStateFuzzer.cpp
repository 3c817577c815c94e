// Plug-in state restore on arbitrary bytes, as a host may hand them back from a damaged or
// hand-made project. Whatever they hold, the processor must:
//   - never crash, hang or allocate without bound;
//   - publish and save only this system's own cue files as its track;
//   - save a state that restores to the very same state;
//   - never delete or rewrite a file other than its own cue files, whatever it does next
//     (invalidating, dropping or clearing the session).
// In the input, "$P" stands for a folder of someone else's files and "$C" for the cue base
// folder, so that paths can aim at both.
//
//   build-fuzz/fuzz/PluginStateFuzzer -dict=fuzz/PluginStateFuzzer.dict -max_total_time=120 <corpus>

#include "FuzzerEnvironment.h"

#include "cues/CueFiles.h"
#include "engine/CuewrightAudioProcessor.h"
#include "support/BoundedJson.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    [[noreturn]] void fail (const char* what, const juce::String& detail = {})
    {
        std::fprintf (stderr, "PluginStateFuzzer: %s\n%s\n", what, detail.toRawUTF8());
        std::abort();
    }

    juce::MemoryBlock silentWav()
    {
        juce::MemoryBlock bytes;
        {
            auto* stream = new juce::MemoryOutputStream (bytes, false);
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, 44100.0, 1, 16, {}, 0));

            if (writer == nullptr)
            {
                delete stream;
                fail ("cannot make a WAV");
            }

            juce::AudioBuffer<float> silence (1, 64);
            silence.clear();
            writer->writeFromAudioSampleBuffer (silence, 0, 64);
        }
        return bytes;
    }

    struct Fixture
    {
        Fixture()
        {
            // Someone else's files, outside the cue folder and inside it under names that are not
            // this system's cue tracks.
            for (const auto* name : { "take.wav", "Cuewrigth_cue_1.wav", "Cuewrigth_Cue_2/Cuewrigth_cue_2.wav" })
                keep (others.getChildFile (name));

            for (const auto* name : { "notes.wav", "Cuewrigth_cue_3.wav", "analysis.json.bak", "Cuewrigth_Cue_1/keep.txt" })
                keep (cueBaseFolder().getChildFile (name));
        }

        void keep (const juce::File& file)
        {
            file.getParentDirectory().createDirectory();
            const auto text = "not yours: " + file.getFullPathName();

            if (! file.replaceWithText (text))
                fail ("cannot write", file.getFullPathName());

            precious.push_back ({ file, text });
        }

        /** Tracks of slots 1 to 3, so that restored states find files to load and to drop. */
        void writeOwnTracks() const
        {
            for (int slot = 1; slot <= 3; ++slot)
            {
                const auto file = cueFileForNumber (slot);

                if (! file.existsAsFile())
                {
                    file.getParentDirectory().createDirectory();
                    file.replaceWithData (track.getData(), track.getSize());
                }
            }
        }

        void checkOthersAreIntact() const
        {
            for (const auto& [file, text] : precious)
                if (! file.existsAsFile() || file.loadFileAsString() != text)
                    fail ("someone else's file was deleted or changed", file.getFullPathName());
        }

        std::string withFolders (const std::uint8_t* data, size_t size) const
        {
            std::string text (reinterpret_cast<const char*> (data), size);
            const std::pair<std::string, std::string> tokens[] = {
                { "$P", others.getFullPathName().toStdString() },
                { "$C", cueBaseFolder().getFullPathName().toStdString() },
            };

            for (const auto& [token, path] : tokens)
                for (auto at = text.find (token); at != std::string::npos; at = text.find (token, at + path.size()))
                    text.replace (at, token.size(), path);

            return text;
        }

        const juce::File others { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("others") };
        const juce::MemoryBlock track { silentWav() };
        std::vector<std::pair<juce::File, juce::String>> precious;
        CuewrightAudioProcessor processor;
        int inputs = 0;
    };

    juce::String saved (CuewrightAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
    }

    void restore (CuewrightAudioProcessor& processor, const juce::String& text)
    {
        processor.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
    }

    void checkPublished (CuewrightAudioProcessor& processor)
    {
        const auto status = processor.getStatus();

        if (status.state == WorkflowState::Generating)
            fail ("generating after a restore");

        if (status.outputWavPath.isNotEmpty() && ! isOwnCueFile (juce::File (status.outputWavPath)))
            fail ("a foreign track is published", status.outputWavPath);
    }

    void checkSavedState (const juce::String& text)
    {
        const auto parsed = juce::JSON::parse (text);
        auto* root = parsed.getDynamicObject();

        if (root == nullptr || text.containsAnyOf ("\r\n") || root->getProperty ("render").getDynamicObject() == nullptr)
            fail ("the saved state is not one line with a render object", text);

        const char* order[] = { "render", "recording", "cueSlotId", "outputWav" };
        int next = 0;

        for (const auto& property : root->getProperties())
        {
            while (next < 4 && property.name.toString() != order[next])
                ++next;

            if (next == 4)
                fail ("an unknown key, or the keys out of order", text);
        }

        if (root->hasProperty ("cueSlotId") && ! ((int) root->getProperty ("cueSlotId") > 0))
            fail ("a saved slot below 1", text);

        if (root->hasProperty ("outputWav") && ! isOwnCueFile (juce::File (root->getProperty ("outputWav").toString())))
            fail ("a foreign track is saved", text);
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    ensureFuzzerEnvironment();
    // Never destroyed, like the JUCE environment it runs in.
    static auto& fixture = *new Fixture();
    auto& processor = fixture.processor;

    fixture.writeOwnTracks();
    const auto input = fixture.withFolders (data, size);
    processor.setStateInformation (input.data(), (int) input.size());
    checkPublished (processor);

    const auto first = saved (processor);
    checkSavedState (first);

    // A saved state restores to itself. When the input was no state at all, the processor kept
    // what the last round left (its track dropped while the file stays), and a restore finds that
    // file again: then the state is compared from the first restore on.
    // Read through the bounded parse too: JUCE's own parser overflows on some numbers the input
    // may hold (an exponent beyond an int).
    BoundedJson::Limits stateLimits;
    stateLimits.maximumBytes = size_t (64) * 1024 * 1024;
    juce::var inputState;
    const auto inputWasAState = BoundedJson::parse (input.data(), input.size(), inputState, stateLimits).wasOk()
                                && inputState.getDynamicObject() != nullptr;
    restore (processor, first);
    checkPublished (processor);
    const auto second = saved (processor);

    if (inputWasAState && second != first)
        fail ("the saved state does not restore to itself", first + "\n" + second);

    restore (processor, second);

    if (const auto third = saved (processor); third != second)
        fail ("the saved state does not restore to itself", second + "\n" + third);

    // What the user may do next: change the bar range (drops the track and its numbered folder),
    // drop the track, now and then clear the whole session.
    auto options = processor.getStatus().settings.barOptions;
    options.announceBars = ! options.announceBars;
    processor.setBarAnnouncementOptions (options);
    processor.clearRenderedCues();

    if (++fixture.inputs % 16 == 0)
        processor.clearSession();

    checkPublished (processor);
    fixture.checkOthersAreIntact();

    // Deliver what the restore and the preview posted, so nothing piles up.
    if (fixture.inputs % 32 == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    return 0;
}

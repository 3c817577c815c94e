// cuewright-render-cues: renders a cue track of a described timeline through the plug-in's own cue
// planner and renderer, for measuring how a voice pack sounds in real cue tracks
// (measure-english-voices.py drives it).
//
//   cuewright-render-cues --pack speech.pak --voice male|female --language en|zh
//                         --mode standard|tactical --timeline TIMELINE --output track.wav
//                         --cues cues.tsv [--previews all|meter|tempo|none]
//   cuewright-render-cues --pack speech.pak --voice male|female --language en|zh
//                         --atom KEY --output clip.wav
//
// --previews chooses which previews are announced (all by default); a preview that is not announced
// still holds its slots, as in the plug-in. --atom writes one clip as the renderer prepares it for a
// 48 kHz track, alone.
//
// TIMELINE is text, one statement a line ("#" starts a comment):
//   rate HZ                       sample rate of the track (48000 when missing)
//   bars N                        number of bars
//   tempo BAR BEAT BPM            a tempo change at that bar and beat (beat 1 is the bar's start)
//   meter BAR NUM DEN             a time signature from that bar on
//   start-bar N                   counting restarts at 1 on bar N (custom start bar)
//   end-bar N                     no bar number after bar N (custom end bar)
// Bars are placed by tempo; the track ends where bar N + 1 would start.
//
// cues.tsv gets one line per bar that speaks: bar, first sample, end sample (the next bar's first
// sample), tempo, numerator, denominator, the kinds of its cues (bar, meter, tempo joined by "+"),
// its speech keys in speaking order, separated by blanks, and the number of slots its cues hold (the
// keys of previews not announced too, which decide with the others whether the bar's words are laid
// on eighths or, crowded, on sixteenths).

#include "cues/CuePlanner.h"
#include "cues/CueRenderer.h"
#include "cues/CueTrackWriter.h"
#include "cues/SpeechLibrary.h"
#include "cues/SpeechPackFile.h"
#include "cues/SpeechPackRegistry.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <map>

namespace
{
    struct ToolError
    {
        juce::String message;
    };

    [[noreturn]] void fail (const juce::String& message)
    {
        throw ToolError { message };
    }

    struct Description
    {
        Timeline timeline;
        BarAnnouncementOptions bars;
    };

    Description readTimeline (const juce::File& file)
    {
        if (! file.existsAsFile())
            fail ("timeline not found: " + file.getFullPathName());

        Description description;
        auto& timeline = description.timeline;
        timeline.sampleRate = 48000.0;
        int lineNumber = 0;

        for (const auto& rawLine : juce::StringArray::fromLines (file.loadFileAsString()))
        {
            ++lineNumber;
            const auto line = rawLine.upToFirstOccurrenceOf ("#", false, false).trim();

            if (line.isEmpty())
                continue;

            const auto fields = juce::StringArray::fromTokens (line, " \t", {});
            const auto where = file.getFileName() + ":" + juce::String (lineNumber) + ": ";
            const auto expect = [&] (int count)
            {
                if (fields.size() != count + 1)
                    fail (where + fields[0] + " takes " + juce::String (count) + " values");
            };

            if (fields[0] == "rate")
            {
                expect (1);
                timeline.sampleRate = fields[1].getDoubleValue();
            }
            else if (fields[0] == "bars")
            {
                expect (1);
                timeline.totalBars = fields[1].getIntValue();
            }
            else if (fields[0] == "tempo")
            {
                expect (3);
                timeline.tempoChanges.push_back ({ fields[1].getIntValue(), fields[2].getDoubleValue(), fields[3].getDoubleValue(), 0.0 });
            }
            else if (fields[0] == "meter")
            {
                expect (3);
                timeline.timeSigChanges.push_back ({ fields[1].getIntValue(), fields[2].getIntValue(), fields[3].getIntValue() });
            }
            else if (fields[0] == "start-bar")
            {
                expect (1);
                description.bars.useCustomStartBar = true;
                description.bars.customStartBar = fields[1].getIntValue();
            }
            else if (fields[0] == "end-bar")
            {
                expect (1);
                description.bars.useCustomEndBar = true;
                description.bars.customEndBar = fields[1].getIntValue();
            }
            else
            {
                fail (where + "unknown statement " + fields[0]);
            }
        }

        if (timeline.totalBars < 1 || timeline.totalBars > 100000 || ! (timeline.sampleRate >= 8000.0 && timeline.sampleRate <= 384000.0))
            fail ("the timeline needs 1 to 100000 bars and a rate of 8000 to 384000 Hz");

        for (const auto& change : timeline.tempoChanges)
            if (! (change.bpm >= 10.0 && change.bpm <= 999.0))
                fail ("tempo out of range at bar " + juce::String (change.bar));

        for (const auto& change : timeline.timeSigChanges)
            if (change.num < 1 || change.den < 1)
                fail ("meter out of range at bar " + juce::String (change.bar));

        // The lists are kept in ascending bar order, as the timeline's queries expect.
        std::stable_sort (timeline.tempoChanges.begin(), timeline.tempoChanges.end(),
                          [] (const TempoChange& a, const TempoChange& b) { return a.bar != b.bar ? a.bar < b.bar : a.beatInBar < b.beatInBar; });
        std::stable_sort (timeline.timeSigChanges.begin(), timeline.timeSigChanges.end(),
                          [] (const TimeSigChange& a, const TimeSigChange& b) { return a.bar < b.bar; });

        // The track ends where the bar after the last would start.
        timeline.totalSamples = 1;
        timeline.totalBars += 1;
        timeline.prepareQueries();
        const auto end = timeline.sampleForBarBeat (timeline.totalBars, 1.0);
        timeline.totalBars -= 1;
        timeline.totalSamples = end;
        timeline.prepareQueries();

        if (! timeline.isValid() || timeline.totalSamples > std::numeric_limits<juce::int32>::max())
            fail ("the timeline is empty or too long");

        return description;
    }

    juce::String kindName (CueKind kind)
    {
        switch (kind)
        {
            case CueKind::bar: return "bar";
            case CueKind::timeSignaturePreview: return "meter";
            case CueKind::tempoPreview: return "tempo";
        }

        return "unknown";
    }

    juce::String describeBars (const Timeline& timeline, const CueList& cues)
    {
        std::map<juce::int32, std::vector<const Cue*>> bars;
        std::map<juce::int32, int> heldSlots;

        for (const auto& cue : cues)
        {
            heldSlots[cue.bar] += cue.speechKeys.size();

            if (cue.enabled && ! cue.speechKeys.isEmpty())
                bars[cue.bar].push_back (&cue);
        }

        juce::String text;

        for (auto& [bar, barCues] : bars)
        {
            std::stable_sort (barCues.begin(), barCues.end(), [] (const Cue* a, const Cue* b) { return barCueOrderLess (*a, *b); });

            juce::StringArray kinds, keys;

            for (const auto* cue : barCues)
            {
                kinds.add (kindName (cue->kind));
                keys.addArray (cue->speechKeys);
            }

            const auto start = timeline.sampleForBarBeat (bar, 1.0);
            const auto end = bar < timeline.totalBars ? timeline.sampleForBarBeat (bar + 1, 1.0) : timeline.totalSamples;
            const auto [num, den] = timeline.timeSignatureAtBar (bar);

            text << bar << "\t" << start << "\t" << end << "\t" << juce::String (timeline.tempoAtBar (bar).first, 3) << "\t" << num
                 << "\t" << den << "\t" << kinds.joinIntoString ("+") << "\t" << keys.joinIntoString (" ") << "\t" << heldSlots[bar] << "\n";
        }

        return text;
    }

    int writeAtom (const juce::String& key, SpeechLibrary& library, const juce::File& output)
    {
        constexpr double rate = 48000.0;
        juce::String error;
        const auto clip = synthesizeAtom (key, library, rate, error);

        if (clip.getNumSamples() < 1)
            fail ("cannot prepare " + key + ": " + error);

        // Written as the renderer writes a track, so the clip is mixed at the track's gain.
        CueTrackWriter writer (output, rate, clip.getNumSamples());
        CueClip placed;
        placed.audio = clip;
        placed.length = clip.getNumSamples();

        if (! writer.open (error))
            fail (error);

        writer.mix (placed, 0, clip.getNumSamples());

        if (! writer.commit (error))
            fail (error);

        return 0;
    }

    int run (const juce::StringArray& args)
    {
        std::map<juce::String, juce::String> options;

        for (int i = 0; i < args.size(); i += 2)
        {
            if (! args[i].startsWith ("--") || i + 1 >= args.size())
                fail ("expected --name value pairs, got " + args[i]);

            options[args[i].substring (2)] = args[i + 1];
        }

        const auto oneAtom = options.count ("atom") != 0;

        for (const auto* name : { "pack", "voice", "language", "output" })
            if (options.count (name) == 0)
                fail (juce::String ("--") + name + " is required");

        if (! oneAtom)
            for (const auto* name : { "mode", "timeline", "cues" })
                if (options.count (name) == 0)
                    fail (juce::String ("--") + name + " is required");

        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto pack = cwd.getChildFile (options["pack"]);
        const auto voice = options["voice"] == "female" ? SpeechVoicePack::female : SpeechVoicePack::male;
        const auto language = options["language"] == "zh" ? AnnouncementLanguage::chinese : AnnouncementLanguage::english;

        overrideSpeechPackFile (pack);

        if (! loadSpeechPack (pack))
            fail ("cannot load " + pack.getFullPathName() + ": " + SpeechPackRegistry::instance().getLastError());

        SpeechLibrary library;

        if (! library.loadVoiceManifest (voice))
            fail (library.getLastError());

        if (oneAtom)
            return writeAtom (options["atom"], library, cwd.getChildFile (options["output"]));

        const auto mode = options["mode"] == "tactical" ? BarReadingMode::tactical : BarReadingMode::standard;
        const auto description = readTimeline (cwd.getChildFile (options["timeline"]));
        const auto previewChoice = options.count ("previews") != 0 ? options["previews"] : juce::String ("all");

        if (! juce::StringArray { "all", "meter", "tempo", "none" }.contains (previewChoice))
            fail ("--previews takes all, meter, tempo or none");

        PreviewCueOptions previews;
        previews.announceTimeSigPreview = previewChoice == "all" || previewChoice == "meter";
        previews.announceTempoPreview = previewChoice == "all" || previewChoice == "tempo";

        const auto cues = buildCueList (description.timeline, mode, description.bars, previews, language);
        juce::String error;

        if (! renderCuesToWav (cwd.getChildFile (options["output"]), description.timeline, cues, library, error, {}, language))
            fail ("rendering failed: " + error);

        if (! cwd.getChildFile (options["cues"]).replaceWithText (describeBars (description.timeline, cues), false, false, "\n"))
            fail ("cannot write " + options["cues"]);

        return 0;
    }
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // The speech-pack registry is released when JUCE shuts down, before the process's statics go.
    const juce::ScopedJuceInitialiser_GUI juce;

    try
    {
        return run (args);
    }
    catch (const ToolError& error)
    {
        std::cerr << "cuewright-render-cues: " << error.message << "\n";
        return 1;
    }
}

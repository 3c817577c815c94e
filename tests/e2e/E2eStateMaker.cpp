// Makes the plug-in state that the Ardour end-to-end test injects into its session, with the
// product's own code: a processor restores the test's timeline and cue settings, generates the cue
// WAV (in the user folders this process is given: HOME, XDG_*) and saves its state, exactly as a
// user's project would hold it after generating cues.
//
//   CuewrightE2eStateMaker --timeline TIMELINE.json --settings RENDER.json --state-out STATE
//                          [--sample-rate HZ] [--timeout-seconds S]
//
// TIMELINE.json is the timeline JSON object, RENDER.json the "render" settings object of the
// state. STATE receives the bytes of getStateInformation. Exit codes: 0 done, 1 failed,
// 2 bad arguments.

#include "engine/CuewrightAudioProcessor.h"
#include "engine/Timeline.h"
#include "harness/MessagePump.h"
#include "support/DebugLog.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    constexpr int exitFailed = 1;
    constexpr int exitUsage = 2;

    juce::String argumentAfter (const juce::StringArray& args, const juce::String& name)
    {
        const auto index = args.indexOf (name);
        return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
    }

    juce::var readJsonFile (const juce::String& path, juce::String& error)
    {
        const juce::File file (path);

        if (! file.existsAsFile())
        {
            error = "no such file: " + path;
            return {};
        }

        juce::var result;
        const auto parsed = juce::JSON::parse (file.loadFileAsString(), result);

        if (parsed.failed() || result.getDynamicObject() == nullptr)
            error = path + " does not hold a JSON object: " + parsed.getErrorMessage();

        return result;
    }

    void printLog()
    {
        std::cerr << "--- processor log ---\n" << DebugLog::instance().getText() << "\n---------------------\n";
    }

    int fail (const juce::String& message)
    {
        std::cerr << "state maker: " << message << "\n";
        printLog();
        return exitFailed;
    }

    int makeState (const juce::StringArray& args)
    {
        const auto timelinePath = argumentAfter (args, "--timeline");
        const auto settingsPath = argumentAfter (args, "--settings");
        const auto statePath = argumentAfter (args, "--state-out");
        const auto sampleRate = argumentAfter (args, "--sample-rate").getDoubleValue();
        const auto timeoutSeconds = argumentAfter (args, "--timeout-seconds").getIntValue();

        if (timelinePath.isEmpty() || settingsPath.isEmpty() || statePath.isEmpty())
        {
            std::cerr << "usage: CuewrightE2eStateMaker --timeline FILE --settings FILE --state-out FILE"
                         " [--sample-rate HZ] [--timeout-seconds S]\n";
            return exitUsage;
        }

        juce::String error;
        const auto timelineJson = readJsonFile (timelinePath, error);
        const auto settingsJson = error.isEmpty() ? readJsonFile (settingsPath, error) : juce::var();

        if (error.isNotEmpty())
            return fail (error);

        bool timelineOk = false;
        const auto timeline = readTimelineJson (timelineJson, timelineOk);

        if (! timelineOk)
            return fail ("the timeline in " + timelinePath + " is not valid");

        // The engine runs at the timeline's rate, as the host will: generation refuses a timeline
        // whose rate differs from the host's.
        const auto rate = sampleRate > 0.0 ? sampleRate : timeline.sampleRate;
        CuewrightAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, rate, 512);
        processor.prepareToPlay (rate, 512);

        // Restore the settings and the timeline as a host restores a project.
        auto restored = std::make_unique<juce::DynamicObject>();
        restored->setProperty ("render", settingsJson);
        restored->setProperty ("recording", timelineJson);
        const auto restoredText = juce::JSON::toString (juce::var (restored.release()), true);
        processor.setStateInformation (restoredText.toRawUTF8(), (int) restoredText.getNumBytesAsUTF8());

        const auto afterRestore = processor.getStatus();

        if (! afterRestore.hasTimeline || afterRestore.state != WorkflowState::Recorded)
            return fail ("restoring the timeline left the processor in " + workflowStateName (afterRestore.state)
                         + " (\"" + afterRestore.stateMessage + "\"), expected Recorded with a timeline");

        processor.requestGeneration();

        const auto finished = [&processor]
        {
            const auto status = processor.getStatus();
            return status.state == WorkflowState::Error
                || (status.state == WorkflowState::Ready && juce::File (status.outputWavPath).existsAsFile());
        };

        const auto timeoutMs = 1000 * (timeoutSeconds > 0 ? timeoutSeconds : 150);

        if (! MessagePump::runUntil (finished, timeoutMs))
            return fail ("no cue WAV after " + juce::String (timeoutMs / 1000) + " s; state "
                         + workflowStateName (processor.getStatus().state) + " (\"" + processor.getStatus().stateMessage + "\")");

        const auto status = processor.getStatus();

        if (status.state != WorkflowState::Ready)
            return fail ("generation failed: \"" + status.stateMessage + "\"");

        juce::MemoryBlock state;
        processor.getStateInformation (state);

        const juce::File stateFile (statePath);

        if (! stateFile.replaceWithData (state.getData(), state.getSize()))
            return fail ("cannot write " + statePath);

        std::cout << "state maker: " << status.cueCount << " cues in " << status.outputWavPath << ", state "
                  << state.getSize() << " bytes\n";
        return 0;
    }
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = makeState (args);
    }
    return result;
}

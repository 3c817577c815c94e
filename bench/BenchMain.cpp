// The benchmark runner: a JUCE environment for the process and user folders inside a temporary
// folder, as in the tests, so a benchmark never writes into the real user's folders.

#include "harness/TemporaryUserFolders.h"
#include "harness/XErrorLog.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                "cuewright-bench-");
    TemporaryUserFolders::redirectProcessTo (root);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1); // an editor opened here must not ask the real feeds

    // Benchmarks that open the window's dialogs need what JUCE only gives a JUCEApplication: an
    // X error (a property set on a window already gone) must not end the process. Recorded, and
    // any unexpected one written to the standard error stream.
    XErrorLog::install();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    root.deleteRecursively();
    return result;
}

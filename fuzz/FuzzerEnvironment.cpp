#include "FuzzerEnvironment.h"

#include "harness/TemporaryUserFolders.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

void ensureFuzzerEnvironment()
{
    static const bool ready = []
    {
        const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                    "cuewright-fuzz-");
        TemporaryUserFolders::redirectProcessTo (root);
        setenv ("CUEWRIGHT_UPDATE_API", "", 1);

        // Never torn down: at exit JUCE's shutdown would walk a list of objects whose storage
        // (a function-local static made after this one, e.g. by the first timer) is already gone.
        static auto* const environment = new juce::ScopedJuceInitialiser_GUI();
        (void) environment;
        return true;
    }();

    (void) ready;
}

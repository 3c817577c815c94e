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

        static juce::ScopedJuceInitialiser_GUI juce;
        return true;
    }();

    (void) ready;
}

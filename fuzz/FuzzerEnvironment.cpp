#include "FuzzerEnvironment.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

void ensureFuzzerEnvironment()
{
    static const bool ready = []
    {
        const auto root = juce::File ("/tmp").getNonexistentChildFile ("cuewright-fuzz-", {}, false);
        const auto home = root.getChildFile ("home");
        home.getChildFile ("Documents").createDirectory();
        home.getChildFile (".config").createDirectory();
        root.getChildFile ("tmp").createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
        setenv ("CUEWRIGHT_UPDATE_API", "", 1);

        static juce::ScopedJuceInitialiser_GUI juce;
        return true;
    }();

    (void) ready;
}

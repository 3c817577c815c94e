#include "FuzzerEnvironment.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

void ensureFuzzerEnvironment()
{
    static const bool ready = []
    {
        const auto root = juce::File ("/tmp").getChildFile (juce::String ("cuewright-fuzz-") + juce::String (juce::Random::getSystemRandom().nextInt64()).substring (1) + "-" + juce::String ((int) getpid()));
        const auto home = root.getChildFile ("home");
        home.getChildFile ("Documents").createDirectory();
        home.getChildFile (".config").createDirectory();
        root.getChildFile ("tmp").createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
        setenv ("CUEWRIGHT_UPDATE_API", "", 1);

        // Never torn down: at exit JUCE's shutdown would walk a list of objects whose storage
        // (a function-local static made after this one, e.g. by the first timer) is already gone.
        static auto* const environment = new juce::ScopedJuceInitialiser_GUI();
        (void) environment;
        return true;
    }();

    (void) ready;
}

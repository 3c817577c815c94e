// cuewright-speech-atoms: lists every speech atom the cue planner can ask for, one a line:
// language ("en" or "zh"), key and display text, separated by tabs. The voice generation reads it,
// so the speech pack covers exactly the planner's keys.
//
//   cuewright-speech-atoms [OUTPUT_FILE]
//
// Without a file the list goes to standard output. A file whose content would not change is left
// untouched, so the build does not speak the voices again after every change to the shared code.

#include "cues/CuePlanner.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::String list;

    for (const auto& [language, tag] : { std::pair { AnnouncementLanguage::english, "en" },
                                         std::pair { AnnouncementLanguage::chinese, "zh" } })
    {
        for (const auto& atom : listAllSpeechAtoms (language))
        {
            if (atom.key.containsAnyOf ("\t\r\n") || atom.text.containsAnyOf ("\t\r\n"))
            {
                std::cerr << "cuewright-speech-atoms: a key or text holds a tab or line break: " << atom.key << "\n";
                return 1;
            }

            list << tag << "\t" << atom.key << "\t" << atom.text << "\n";
        }
    }

    if (argc < 2)
    {
        std::cout << list.toRawUTF8();
        return 0;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1]));

    if (file.existsAsFile() && file.loadFileAsString() == list)
        return 0;

    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (list, false, false, "\n"))
    {
        std::cerr << "cuewright-speech-atoms: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}

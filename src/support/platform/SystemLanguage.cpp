/*
 * Turns POSIX locale variables into a language tag, and works out the process's own tag once.
 */
#include "support/platform/SystemLanguage.h"

namespace SystemLanguage
{
    juce::String tagFromLocaleName (const juce::String& localeName)
    {
        // "sr_RS.UTF-8@latin" loses its codeset and modifier, giving "sr_RS" and then "sr-RS".
        const auto name = localeName.trim().upToFirstOccurrenceOf (".", false, false)
                                           .upToFirstOccurrenceOf ("@", false, false);

        if (name.isEmpty() || name == "C" || name == "POSIX")
            return {};

        return name.replaceCharacter ('_', '-');
    }

    juce::String tagFromLocaleVariables (const char* lcAll, const char* lcMessages, const char* lang)
    {
        // The first set variable decides even when it yields no tag: LC_ALL="C" gives an empty tag
        // without LANG being read.
        for (const auto* value : { lcAll, lcMessages, lang })
            if (value != nullptr && *value != 0)
                return tagFromLocaleName (juce::String (juce::CharPointer_UTF8 (value)));

        return {};
    }

    juce::String displayLanguageTag()
    {
        // A function-local static is read on the first call only, so later changes to the
        // environment are not seen.
        static const juce::String tag = tagFromLocaleVariables (std::getenv ("LC_ALL"),
                                                                std::getenv ("LC_MESSAGES"),
                                                                std::getenv ("LANG"));
        return tag;
    }
} // namespace SystemLanguage

#pragma once

#include <juce_core/juce_core.h>

/** The operating system's display language as a language tag ("zh-CN", "en-GB"). On Linux it comes
    from the locale variables rather than juce::SystemStats::getDisplayLanguage, which gives names
    such as "Chinese-China" and calls setlocale on every call.
*/
namespace SystemLanguage
{
    /** The tag of the process's locale, worked out once from LC_ALL, LC_MESSAGES and LANG. */
    juce::String displayLanguageTag();

    /** The first non-empty of LC_ALL, LC_MESSAGES and LANG (the POSIX order), as a tag. Null
        pointers count as unset. */
    juce::String tagFromLocaleVariables (const char* lcAll, const char* lcMessages, const char* lang);

    /** "zh_CN.UTF-8" gives "zh-CN", "de_DE@euro" gives "de-DE", "en" gives "en"; "C", "POSIX" and
        an empty name give an empty tag. */
    juce::String tagFromLocaleName (const juce::String& localeName);
} // namespace SystemLanguage

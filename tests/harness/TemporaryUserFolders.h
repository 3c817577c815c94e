#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

/** A fresh home with its own documents, application-data, cache and temporary folders for the
    lifetime of the object: HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME and TMPDIR point
    into it, and the previous values come back on destruction. Nothing a test does can reach the
    real user's folders. */
class TemporaryUserFolders
{
public:
    TemporaryUserFolders();
    ~TemporaryUserFolders();

    juce::File root() const { return rootFolder; }
    juce::File home() const { return rootFolder.getChildFile ("home"); }
    juce::File documents() const { return home().getChildFile ("Documents"); }
    juce::File applicationData() const { return home().getChildFile (".config"); }
    juce::File temporary() const { return rootFolder.getChildFile ("tmp"); }

    /** Points the process at a fresh set of folders under `root` (used by the test main). */
    static void redirectProcessTo (const juce::File& root);

    /** A new, empty folder named prefix + random letters inside `parent`, created atomically, so
        test processes running side by side never share one. */
    static juce::File createUniqueFolder (const juce::File& parent, const juce::String& prefix);

private:
    juce::File rootFolder;
    std::map<std::string, std::pair<bool, std::string>> saved;

    JUCE_DECLARE_NON_COPYABLE (TemporaryUserFolders)
};

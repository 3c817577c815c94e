/*
 * Gives a test process a throwaway home and temp tree, and restores the environment afterwards.
 * The constructor first records the current values of the five variables it changes. It then
 * creates a unique root under the current TMPDIR, builds home, Documents, .config, .cache,
 * .local/share and tmp inside it, and points the variables at them. The destructor puts back or
 * unsets each variable, then deletes the whole tree.
 */
#include "harness/TemporaryUserFolders.h"

#include <cstdlib>

namespace
{
    // These names must match the ones redirectProcessTo sets, or a variable would be changed
    // without being restored.
    const char* const redirectedVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR" };

    juce::File makeUniqueRoot()
    {
        const char* tmp = std::getenv ("TMPDIR");
        // A missing or relative TMPDIR falls back to /tmp, so the root is always an absolute path.
        const juce::File base (tmp != nullptr && juce::File::isAbsolutePath (tmp) ? juce::String (tmp) : juce::String ("/tmp"));
        return TemporaryUserFolders::createUniqueFolder (base, "cuewright-test-");
    }
} // namespace

juce::File TemporaryUserFolders::createUniqueFolder (const juce::File& parent, const juce::String& prefix)
{
    parent.createDirectory();
    // mkdtemp replaces the trailing six X characters in place and creates the folder, failing
    // rather than reusing an existing name.
    auto pattern = (parent.getChildFile (prefix).getFullPathName() + "XXXXXX").toStdString();

    // On failure the result is a default File, so callers get a non-existent path rather than a
    // shared one.
    if (mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (juce::String (pattern));
}

void TemporaryUserFolders::redirectProcessTo (const juce::File& root)
{
    const auto home = root.getChildFile ("home");
    // createDirectory also creates the missing parents, so this line creates home as well.
    home.getChildFile ("Documents").createDirectory();
    home.getChildFile (".config").createDirectory();
    home.getChildFile (".cache").createDirectory();
    home.getChildFile (".local/share").createDirectory();
    root.getChildFile ("tmp").createDirectory();

    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
}

TemporaryUserFolders::TemporaryUserFolders()
{
    for (const auto* name : redirectedVariables)
    {
        const char* value = std::getenv (name);
        // The flag separates an unset variable from one set to an empty string, so the destructor
        // can unset it instead of setting it empty.
        saved[name] = { value != nullptr, value != nullptr ? std::string (value) : std::string() };
    }

    // The root is made before the redirect, so it lies under the outer TMPDIR and not inside
    // itself.
    rootFolder = makeUniqueRoot();
    redirectProcessTo (rootFolder);
}

TemporaryUserFolders::~TemporaryUserFolders()
{
    for (const auto& [name, value] : saved)
    {
        if (value.first)
            setenv (name.c_str(), value.second.c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    // Deletion runs after the environment is restored, so nothing still points into the removed
    // tree.
    rootFolder.deleteRecursively();
}

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A stand-in for a helper program (xdg-open, gdbus, dbus-send, ...) put first on PATH for the
    object's lifetime, so no real one starts: it records the arguments of every call and exits with
    a chosen code, at once or only once the test releases it. PATH comes back on destruction.
    It changes the process environment: create it on the test's thread before the code under test
    runs, and destroy fakes in the reverse order of creation (as scopes do). */
class FakeProgram
{
public:
    enum class Ending
    {
        atOnce,      ///< exits as soon as it has recorded its call
        whenReleased ///< keeps running until release () is called
    };

    /** Writes the script `name` into folder/"fake-bin" and its record of calls into folder. */
    FakeProgram (const juce::File& folder, const juce::String& name, int exitCode, Ending ending = Ending::atOnce);
    ~FakeProgram();

    /** The arguments of every call so far, oldest call first (each argument is assumed to be one
        line). */
    std::vector<juce::StringArray> calls() const;

    /** Lets every running and later call of a whenReleased fake exit. */
    void release();

    /** The folder that holds the fakes (to make it the whole PATH, see OnlyFakesOnPath). */
    juce::File binFolder() const { return bin; }

private:
    juce::File bin;
    juce::File callsFile;
    juce::File releaseFile;
    juce::String savedPath;

    JUCE_DECLARE_NON_COPYABLE (FakeProgram)
};

/** PATH is only the given folder for the object's lifetime: the real programs of the machine are
    out of reach, as on a system where they are not installed. */
class OnlyFakesOnPath
{
public:
    explicit OnlyFakesOnPath (const juce::File& folder);
    ~OnlyFakesOnPath();

private:
    juce::String savedPath;

    JUCE_DECLARE_NON_COPYABLE (OnlyFakesOnPath)
};

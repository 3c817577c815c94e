#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Shows a file selected in the user's file manager, without a shell.

    The file manager is asked over the session bus (org.freedesktop.FileManager1.ShowItems, which
    Nautilus, Dolphin, Nemo, Caja, Thunar and others answer) through gdbus, or dbus-send when gdbus
    is not installed. When neither can ask, or the bus has no file manager, the file's folder is
    opened with xdg-open (LinkOpener). Every helper gets an argument list; the file goes in as a
    file URI in which every byte that is not a letter, digit, "-", ".", "_", "~" or "/" is escaped,
    so no name can run a command or change what the bus is asked. A reveal that fails every way is
    written to the debug log.

    Nothing waits: reveal returns at once and its result comes later on the message thread.
    Message thread only.
*/
class FileRevealer
{
public:
    /** Reveals an existing file (not a folder) with an absolute path. `onResult` (may be empty)
        gets true once the file manager took the request or the folder was opened, false when the
        file is not such a file (nothing is launched then) or when every way failed. */
    static void reveal (const juce::File& file, std::function<void (bool shown)> onResult = {});

    /** The arguments of the gdbus and dbus-send calls that ask the file manager to show the file. */
    static juce::StringArray gdbusArguments (const juce::File& file);
    static juce::StringArray dbusSendArguments (const juce::File& file);

private:
    FileRevealer() = delete;
};

#include "support/platform/FileRevealer.h"

#include "support/DebugLog.h"
#include "support/platform/LinkOpener.h"
#include "support/platform/ProcessLauncher.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
using Outcome = ProcessLauncher::Outcome;

constexpr auto fileManagerService = "org.freedesktop.FileManager1";
constexpr auto fileManagerPath = "/org/freedesktop/FileManager1";
constexpr auto showItemsMethod = "org.freedesktop.FileManager1.ShowItems";

/** Both helpers give up on an unanswered call after this long on their own. */
constexpr int busReplyTimeoutSeconds = 10;

struct Reveal
{
    juce::File file;
    std::function<void (bool)> onResult;

    void finish (bool shown) const
    {
        if (! shown)
            DebugLog::instance().append ("Could not show the file in the file manager: " + file.getFullPathName(), "app");

        if (onResult != nullptr)
            onResult (shown);
    }
};

void openFolderInstead (std::shared_ptr<Reveal> reveal)
{
    LinkOpener::openFolder (reveal->file.getParentDirectory(), [reveal] (bool opened)
                            { reveal->finish (opened); });
}

void askWithDbusSend (std::shared_ptr<Reveal> reveal)
{
    ProcessLauncher::launch (FileRevealer::dbusSendArguments (reveal->file), -1, [reveal] (Outcome outcome)
                             {
                                     if (outcome == Outcome::succeeded)
                                         reveal->finish (true);
                                     else
                                         openFolderInstead (reveal); });
}
} // namespace

void FileRevealer::reveal (const juce::File& file, std::function<void (bool shown)> onResult)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto path = file.getFullPathName();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! file.existsAsFile())
    {
        if (onResult != nullptr)
            juce::MessageManager::callAsync ([onResult = std::move (onResult)]
                                             { onResult (false); });
        return;
    }

    auto state = std::make_shared<Reveal> (Reveal{ file, std::move (onResult) });

    // gdbus first; dbus-send only when gdbus could not be started. A bus that answered with an
    // error (no file manager registered) would answer dbus-send the same: the folder is opened.
    ProcessLauncher::launch (gdbusArguments (file), -1, [state] (Outcome outcome)
                             {
                                 if (outcome == Outcome::succeeded)
                                     state->finish (true);
                                 else if (outcome == Outcome::notStarted)
                                     askWithDbusSend (state);
                                 else
                                     openFolderInstead (state); });
}

juce::StringArray FileRevealer::gdbusArguments (const juce::File& file)
{
    // Each parameter is GVariant text: an array with one string, and an empty startup id. The
    // escaped URI holds no quote, bracket or comma, so it stays one string of the array.
    return { "gdbus",
             "call",
             "--session",
             "--timeout",
             juce::String (busReplyTimeoutSeconds),
             "--dest",
             fileManagerService,
             "--object-path",
             fileManagerPath,
             "--method",
             showItemsMethod,
             "['" + LinkOpener::fileUriFor (file) + "']",
             "''" };
}

juce::StringArray FileRevealer::dbusSendArguments (const juce::File& file)
{
    // dbus-send splits array items at commas; the escaped URI has none.
    return { "dbus-send",
             "--session",
             "--print-reply",
             "--reply-timeout=" + juce::String (busReplyTimeoutSeconds * 1000),
             juce::String ("--dest=") + fileManagerService,
             "--type=method_call",
             fileManagerPath,
             showItemsMethod,
             "array:string:" + LinkOpener::fileUriFor (file),
             "string:" };
}

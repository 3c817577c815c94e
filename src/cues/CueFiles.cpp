#include "cues/CueFiles.h"

#include "cues/CueTrackWriter.h"
#include "support/platform/PlatformFiles.h"
#include "support/platform/PlatformFolders.h"
#include "support/platform/PrivateFolder.h"

#include <atomic>
#include <cstring>
#include <optional>
#include <limits>

namespace
{
    const juce::String cueFolderPrefix { "Cuewrigth_Cue_" };
    const juce::String cueFilePrefix { "Cuewrigth_cue_" };
    const juce::String renderLeftoverPrefix { ".Cuewrigth_cue_" };
    const juce::String dragPrefix { "drag_" };

    /** How many numbered names a drag copy of one render may take before the drag gives up. */
    constexpr int maxDragCopyNames = 100;

    bool isAllDigits (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789");
    }

    bool isAllHexDigits (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
    }

    bool hasWavExtension (const juce::File& file)
    {
        return file.getFileExtension().equalsIgnoreCase (".wav");
    }

    /** Drag-out copies are handed to other programs, which may use them in place: they live in the
        user's own cache folder, never in the shared temporary folder, where another local user
        could plant a link or a file of the copy's name. */
    juce::File dragFolder()
    {
        const auto cache = PlatformFolders::userCache();
        return cache == juce::File() ? juce::File() : cache.getChildFile ("Cuewright");
    }

    /** Every entry directly inside a folder, hidden ones included. */
    juce::Array<juce::File> entriesOf (const juce::File& folder, int whatToLookFor)
    {
        juce::Array<juce::File> entries;

        if (folder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToLookFor))
                entries.add (entry.getFile());

        return entries;
    }
} // namespace

//==============================================================================
juce::File cueBaseFolder()
{
    const auto documents = PlatformFolders::userDocuments();

    if (documents == juce::File())
        return {};

    return documents.getChildFile ("Cuewright");
}

juce::File cueFolderForNumber (juce::int32 n)
{
    const auto base = cueBaseFolder();
    return base == juce::File() ? juce::File() : base.getChildFile (cueFolderPrefix + juce::String (n));
}

juce::File cueFileForNumber (juce::int32 n)
{
    const auto folder = cueFolderForNumber (n);
    return folder == juce::File() ? juce::File() : folder.getChildFile (cueFilePrefix + juce::String (n) + ".wav");
}

juce::int32 parseTrailingNumber (const juce::String& name)
{
    const auto underscore = name.lastIndexOfChar ('_');

    if (underscore < 0)
        return 0;

    const auto digits = name.substring (underscore + 1);

    if (! isAllDigits (digits))
        return 0;

    juce::int64 value = 0;

    for (auto character : digits)
    {
        value = value * 10 + (character - '0');

        // A number this large was never a cue number; don't let it wrap into one.
        if (value > std::numeric_limits<juce::int32>::max())
            return 0;
    }

    return (juce::int32) value;
}

void collectCueNumbers (const juce::File& folder, juce::SortedSet<int>& numbers)
{
    for (const auto& entry : entriesOf (folder, juce::File::findFilesAndDirectories))
    {
        const auto name = entry.getFileName();

        if (entry.isDirectory())
        {
            if (name.startsWith (cueFolderPrefix))
                if (const auto n = parseTrailingNumber (name); n > 0)
                    numbers.add (n);
        }
        else if (name.startsWith (cueFilePrefix) && hasWavExtension (entry))
        {
            if (const auto n = parseTrailingNumber (entry.getFileNameWithoutExtension()); n > 0)
                numbers.add (n);
        }
    }
}

juce::int32 nextFreeCueNumber (const juce::SortedSet<int>& alsoTaken)
{
    const auto base = cueBaseFolder();

    if (base == juce::File())
        return 0;

    if (! base.isDirectory())
        base.createDirectory();

    auto used = alsoTaken;
    collectCueNumbers (base, used);

    juce::int32 n = 1;

    for (const auto number : used) // ascending
    {
        if (number > n)
            break;

        if (number == n)
            ++n;
    }

    return n;
}

juce::int32 cueNumberOfFile (const juce::File& file)
{
    if (! hasWavExtension (file))
        return 0;

    const auto name = file.getFileNameWithoutExtension();
    return name.startsWith (cueFilePrefix) ? parseTrailingNumber (name) : 0;
}

bool isOwnCueFile (const juce::File& file)
{
    const auto n = cueNumberOfFile (file);

    if (n <= 0)
        return false;

    const auto expected = cueFileForNumber (n);

    // Compared as JUCE compares paths (letter case ignored where the file system ignores it); a path
    // that only reaches the folder through "..", or a differently spelled extension, does not match.
    if (expected == juce::File() || file.getFullPathName() != expected.getFullPathName())
        return false;

    return ! file.isSymbolicLink() && ! expected.getParentDirectory().isSymbolicLink();
}

bool isInsideCueBaseFolder (const juce::File& file)
{
    const auto base = cueBaseFolder();
    return base != juce::File() && PlatformFiles::liesInside (file, base);
}

bool isLegacyCueFile (const juce::File& file)
{
    if (! hasWavExtension (file))
        return false;

    const auto base = cueBaseFolder();

    if (base == juce::File() || file.getParentDirectory() != base)
        return false;

    const auto name = file.getFileNameWithoutExtension().toLowerCase();

    for (const auto* legacy : { "cuewright_cues", "metrotally_cues" })
        if (name == legacy || name.startsWith (juce::String (legacy) + "_"))
            return true;

    return false;
}

bool isCueRenderLeftover (const juce::File& file)
{
    if (! hasWavExtension (file))
        return false;

    const auto name = file.getFileNameWithoutExtension();

    if (! name.startsWith (renderLeftoverPrefix))
        return false;

    const auto rest = name.substring (renderLeftoverPrefix.length());
    const auto temp = rest.indexOf ("_temp");

    return temp > 0 && isAllDigits (rest.substring (0, temp)) && isAllHexDigits (rest.substring (temp + 5));
}

//==============================================================================
void deleteCueFolder (juce::int32 n)
{
    if (n <= 0)
        return;

    const auto folder = cueFolderForNumber (n);

    // A numbered folder that is a link points somewhere this system did not make: leave it.
    if (folder == juce::File() || ! folder.isDirectory() || folder.isSymbolicLink())
        return;

    // A render still running writes its temporary file here: it is no leftover, and pulling it
    // from under the render would leave it checking a file that is gone.
    for (const auto& file : entriesOf (folder, juce::File::findFiles))
        if (cueNumberOfFile (file) > 0 || (isCueRenderLeftover (file) && ! CueTrackWriter::isBeingWritten (file)))
            file.deleteFile();

    if (entriesOf (folder, juce::File::findFilesAndDirectories).isEmpty())
        folder.deleteFile();
}

void deleteSessionCueFiles (juce::int32 n, const juce::File& currentOutput)
{
    // The current output path may come from a restored host session: only ever delete it when it
    // is one of this system's cue tracks.
    if (currentOutput.getFullPathName().isNotEmpty() && currentOutput.existsAsFile()
        && (isOwnCueFile (currentOutput) || isLegacyCueFile (currentOutput)))
        currentOutput.deleteFile();

    if (n > 0)
    {
        // The number may come from a restored session whose numbered folder is a link elsewhere.
        if (const auto numbered = cueFileForNumber (n); numbered.existsAsFile() && numbered != currentOutput && isInsideCueBaseFolder (numbered))
            numbered.deleteFile();

        deleteCueFolder (n);
    }

    if (const auto base = cueBaseFolder(); base != juce::File())
        if (const auto analysis = base.getChildFile ("analysis.json"); analysis.existsAsFile())
            analysis.deleteFile();
}

//==============================================================================
juce::File makeDragTempFile (const juce::File& source, const juce::String& suffix)
{
    const auto folder = dragFolder();

    if (folder == juce::File())
        return {};

    auto base = source.getFullPathName().isEmpty() ? juce::String() : source.getFileNameWithoutExtension();

    if (base.isEmpty())
        base = "export";

    auto name = dragPrefix + base;

    // The suffix is a word of ours ("female", "male"); never let it reach into another folder.
    if (const auto word = suffix.removeCharacters ("/\\"); word.isNotEmpty())
        name << "_" << word;

    if (source.getFullPathName().isNotEmpty() && source.existsAsFile())
        name << "_t" << juce::String (source.getLastModificationTime().toMilliseconds());

    const auto extension = source.getFullPathName().isEmpty() ? juce::String() : source.getFileExtension();
    return folder.getChildFile (name + extension);
}

namespace
{
    /** The render's own copy in the drag folder, which is never handed out itself: "." and the
        render's drag name without a voice (hidden). */
    juce::String dragMasterName (const juce::File& source)
    {
        return "." + makeDragTempFile (source, {}).getFileName();
    }

    /** Beside the master: the highest number handed out for the render, the render's path and the
        master's modification time when it was made. */
    juce::String dragLedgerName (const juce::String& masterName)
    {
        return masterName + ".handed";
    }

    const juce::String dragPartialPrefix { ".drag-partial-" };

    struct DragLedger
    {
        int handedOut = 0;
        juce::String sourcePath;
        juce::int64 masterModifiedNs = 0;
    };

    std::optional<DragLedger> readDragLedger (const PrivateFolder& folder, const juce::String& masterName)
    {
        const auto text = folder.readText (dragLedgerName (masterName));

        if (! text.has_value())
            return std::nullopt;

        const auto lines = juce::StringArray::fromLines (*text);
        return DragLedger { juce::jmax (0, lines[0].getIntValue()), lines[1], lines[2].getLargeIntValue() };
    }

    bool writeDragLedger (const PrivateFolder& folder, const juce::String& masterName, const DragLedger& ledger)
    {
        return folder.writeText (dragLedgerName (masterName), juce::String (ledger.handedOut) + "\n" + ledger.sourcePath + "\n"
                                                                  + juce::String (ledger.masterModifiedNs) + "\n");
    }

    /** The master still holds the render: a plain file of ours of the render's size, unchanged
        since it was made (a write through a name handed out changes its time). The render itself
        has not changed either, or its master would have another name. */
    bool isCurrentDragMaster (const PrivateFolder& folder, const juce::String& masterName, const juce::File& source)
    {
        const auto master = folder.entry (masterName);
        const auto ledger = readDragLedger (folder, masterName);
        return master.has_value() && ledger.has_value() && master->isPlainFile && master->isOurs
            && master->size == source.getSize() && master->modifiedNs == ledger->masterModifiedNs;
    }

    /** Removes what the folder keeps for renders that are gone or rewritten (their masters and
        ledgers, never handed out) and copies a preparation left unfinished an hour ago. The names
        handed out stay: a host may use them in place. */
    void removeStaleDragMasters (const PrivateFolder& folder)
    {
        const auto names = folder.names();
        const auto anHourAgoNs = (juce::Time::currentTimeMillis() - 3600 * 1000) * (juce::int64) 1000000;

        for (const auto& name : names)
        {
            // A preparation, or a ledger's rewrite, that a process left unfinished.
            if (name.startsWith (dragPartialPrefix) || (name.startsWith (".." + dragPrefix) && name.contains (".new-")))
            {
                if (const auto partial = folder.entry (name); partial.has_value() && partial->modifiedNs < anHourAgoNs)
                    folder.remove (name);

                continue;
            }

            if (! name.startsWith ("." + dragPrefix))
                continue;

            const auto isLedger = name.endsWith (".handed");
            const auto masterName = isLedger ? name.dropLastCharacters (7) : name;

            if (! isLedger && names.contains (dragLedgerName (masterName)))
                continue; // judged by its ledger

            const auto ledger = readDragLedger (folder, masterName);
            const auto current = ledger.has_value() && ledger->sourcePath.isNotEmpty()
                              && juce::File::isAbsolutePath (ledger->sourcePath)
                              && juce::File (ledger->sourcePath).existsAsFile()
                              && dragMasterName (juce::File (ledger->sourcePath)) == masterName;

            if (! current)
            {
                folder.remove (masterName);
                folder.remove (dragLedgerName (masterName));
            }
        }
    }

    /** Refuses hard links as a file system without them would (tests). */
    std::atomic<bool> dragLinksRefused { false };

    /** Sources this size or smaller get their master on the spot when a drag finds none: copying
        them takes the message thread a few milliseconds. */
    constexpr juce::int64 smallTrackBytes = 16 << 20;
} // namespace

bool prepareDragCopies (const juce::File& source)
{
    if (source.getFullPathName().isEmpty() || ! source.existsAsFile())
        return false;

    const auto folderFile = makeDragTempFile (source, {}).getParentDirectory();

    if (folderFile == juce::File())
        return false;

    const PrivateFolder folder (folderFile);

    if (! folder.isOpen())
        return false;

    removeStaleDragMasters (folder);

    const auto masterName = dragMasterName (source);

    if (isCurrentDragMaster (folder, masterName, source))
        return true;

    // The ledger before the master, so that the master is never found without one; it keeps the
    // count of the names handed out for the render whatever becomes of its master.
    auto ledger = readDragLedger (folder, masterName).value_or (DragLedger { 0, source.getFullPathName(), 0 });

    if (! writeDragLedger (folder, masterName, ledger))
        return false;

    // Written under a name of its own, then put in place at once: a drag never finds half a copy.
    // A master that a host changed through a name handed out is replaced here; the names handed
    // out keep the file they were given.
    const auto partial = dragPartialPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());

    if (folder.writeCopy (partial, source) != PrivateFolder::Result::done)
        return false;

    if (folder.rename (partial, masterName, true) != PrivateFolder::Result::done)
    {
        folder.remove (partial);
        return false;
    }

    const auto master = folder.entry (masterName);
    ledger.masterModifiedNs = master.has_value() ? master->modifiedNs : 0;
    return writeDragLedger (folder, masterName, ledger) && isCurrentDragMaster (folder, masterName, source);
}

juce::File makeDragCopy (const juce::File& source, const juce::String& suffix)
{
    if (source.getFullPathName().isEmpty() || ! source.existsAsFile())
        return {};

    const auto name = makeDragTempFile (source, suffix);

    if (name == juce::File())
        return {};

    const PrivateFolder folder (name.getParentDirectory());

    if (! folder.isOpen())
        return {};

    const auto masterName = dragMasterName (source);

    // Made when the render was loaded; a short track's master is made now if it is missing, a
    // long one's is left to prepareDragCopies off the message thread.
    if (! isCurrentDragMaster (folder, masterName, source))
        if (source.getSize() > smallTrackBytes || ! prepareDragCopies (source))
            return {};

    auto ledger = readDragLedger (folder, masterName).value_or (DragLedger { 0, source.getFullPathName(), 0 });

    // Every drag hands out a name no drag handed out before: the first the plain drag name, then
    // the plain name numbered from 2, past the highest number the ledger holds and every name taken.
    // The rendered track itself is never offered: a target may move what it is given away.
    for (int number = ledger.handedOut + 1; number <= ledger.handedOut + maxDragCopyNames; ++number)
    {
        const auto candidate = number == 1 ? name.getFileName()
                                           : name.getFileNameWithoutExtension() + "_" + juce::String (number) + name.getFileExtension();

        // A second name of the master costs no space; where the file system has none, the master
        // itself is handed out and the next drag of a long track waits for a new one.
        auto result = dragLinksRefused.load() ? PrivateFolder::Result::unsupported : folder.link (masterName, candidate);

        if (result == PrivateFolder::Result::unsupported)
            result = folder.rename (masterName, candidate, false);

        if (result == PrivateFolder::Result::nameTaken)
            continue;

        if (result != PrivateFolder::Result::done)
            return {};

        ledger.handedOut = number;
        writeDragLedger (folder, masterName, ledger);
        return folder.getFile().getChildFile (candidate);
    }

    return {};
}

void refuseDragLinksForTesting (bool refuse)
{
    dragLinksRefused = refuse;
}

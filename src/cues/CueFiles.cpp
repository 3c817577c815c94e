#include "cues/CueFiles.h"

#include "cues/CueTrackWriter.h"
#include "support/PlatformFiles.h"
#include "support/PlatformFolders.h"
#include "support/PrivateFolder.h"

#include <cstring>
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

juce::int32 nextFreeCueNumber()
{
    const auto base = cueBaseFolder();

    if (base == juce::File())
        return 0;

    if (! base.isDirectory())
        base.createDirectory();

    juce::SortedSet<int> used;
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

    // A copy handed to a host may be used in place by the host's project, so no copy is ever
    // deleted or written over here. The same render keeps one copy, found again by its name and
    // content; a file of that name with other content (a render within the same second of the
    // file time, or a copy a host changed) stays, and the copy takes the next free numbered name.
    // The rendered track itself is never offered: a target may move what it is given away.
    for (int attempt = 1; attempt <= maxDragCopyNames; ++attempt)
    {
        const auto candidate = attempt == 1 ? name.getFileName()
                                            : name.getFileNameWithoutExtension() + "_" + juce::String (attempt) + name.getFileExtension();

        if (folder.holdsCopyOf (candidate, source))
            return folder.getFile().getChildFile (candidate);

        if (folder.contains (candidate))
            continue;

        switch (folder.writeCopy (candidate, source))
        {
            case PrivateFolder::CopyResult::written:   return folder.getFile().getChildFile (candidate);
            case PrivateFolder::CopyResult::nameTaken: continue;
            case PrivateFolder::CopyResult::failed:    return {};
        }
    }

    return {};
}

// Renders the plug-in window (or one of its views) offscreen into PNG files, so a person can look
// at every page, state, theme and language without a host.
//
//   cuewright-snapshots [--out DIR]                 the fixed set of every area into DIR
//   cuewright-snapshots --out DIR --all             every scene, also those outside the fixed set
//   cuewright-snapshots --out DIR --scene NAME...   the named scenes (a trailing * matches a prefix)
//   cuewright-snapshots --list                      the scene names, "*" marking the fixed set
//   cuewright-snapshots --window --out FILE.png [--width W] [--height H] [--page work|settings]
//       [--state idle|recorded|generating|ready|error] [--theme standard|tactical]
//       [--language en|zh] [--pixel-scale F] [--playing-at-bar N]
//
// Renders on an X server of its own (Xvfb, 1280 x 1024), which it starts and ends: the dialogs
// some scenes open never reach the desktop it was started from, nor another tool's or test's.
//
// Exits with 1 when a scene renders nothing, raises an X error that JUCE does not raise itself, or
// a file cannot be written, or when the X server does not start; 2 on bad arguments.

#include "SnapshotRegistry.h"
#include "WindowSnapshot.h"

#include "cues/SpeechPackFile.h"
#include "harness/PrivateXServer.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/XErrorLog.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iostream>
#include <memory>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

/** The tool lies outside the plug-in's folders, where "speech.pak" is looked for: it is given the
    build's own pack (tools/speech beside tools/snapshots) before any processor reads a pack, so
    every scene shows the installed voices an installed plug-in shows. */
void useTheBuildsSpeechPack()
{
    const auto buildPack = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getSiblingFile ("speech")
                               .getChildFile (SpeechPackFile::fileName);

    if (! speechPackFile().existsAsFile() && buildPack.existsAsFile())
        overrideSpeechPackFile (buildPack);
}

/** Whether rendering raised X errors that JUCE does not raise itself since the mark; writes them. */
bool raisedXErrors (size_t mark, const juce::String& what)
{
    XErrorLog::syncJucesConnection();
    const auto errors = XErrorLog::unexpectedSince (mark);

    for (const auto& error : errors)
        std::cerr << what << ": X error: " << XErrorLog::describe (error) << "\n";

    return ! errors.empty();
}

bool matches (const juce::String& pattern, const juce::String& name)
{
    return pattern.endsWithChar ('*') ? name.startsWith (pattern.dropLastCharacters (1)) : pattern == name;
}

struct Arguments
{
    juce::String out;
    bool all = false, list = false, window = false;
    juce::StringArray scenes;
    WindowSnapshotSpec spec;
    juce::String error;
};

Arguments parse (const juce::StringArray& args)
{
    Arguments parsed;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();
        const auto value = hasValue ? args[i + 1] : juce::String();
        const auto take = [&]
        { ++i; return value; };

        if (arg == "--all")
            parsed.all = true;
        else if (arg == "--list")
            parsed.list = true;
        else if (arg == "--window")
            parsed.window = true;
        else if (! hasValue)
            parsed.error = "missing value after " + arg;
        else if (arg == "--out")
            parsed.out = take();
        else if (arg == "--scene")
            parsed.scenes.add (take());
        else if (arg == "--width")
            parsed.spec.width = take().getIntValue();
        else if (arg == "--height")
            parsed.spec.height = take().getIntValue();
        else if (arg == "--pixel-scale")
            parsed.spec.pixelScale = take().getFloatValue();
        else if (arg == "--playing-at-bar")
            parsed.spec.playingAtBar = take().getIntValue();
        else if (arg == "--page")
            parsed.spec.page = take() == "settings" ? EditorPage::settings : EditorPage::work;
        else if (arg == "--theme")
            parsed.spec.theme = take() == "tactical" ? BarReadingMode::tactical : BarReadingMode::standard;
        else if (arg == "--language")
            parsed.spec.language = take() == "zh" ? UiLanguage::chinese : UiLanguage::english;
        else if (arg == "--state")
        {
            if (! shownStateFromName (take(), parsed.spec.state))
                parsed.error = "unknown state " + value;
        }
        else
            parsed.error = "unknown argument " + arg;

        if (parsed.error.isNotEmpty())
            break;
    }

    if (parsed.error.isEmpty() && parsed.window && parsed.out.isEmpty())
        parsed.error = "--window needs --out FILE.png";

    if (parsed.error.isEmpty() && (parsed.spec.width <= 0 || parsed.spec.height <= 0 || parsed.spec.pixelScale <= 0.0f))
        parsed.error = "sizes and the pixel scale must be positive";

    return parsed;
}

int run (const Arguments& args)
{
    if (args.window)
    {
        const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (args.out));
        const auto mark = XErrorLog::mark();

        if (! writePng (renderWindow (args.spec), file) || raisedXErrors (mark, file.getFileName()))
        {
            std::cerr << "cannot render or write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << "\n";
        return 0;
    }

    const auto scenes = SnapshotRegistry::instance().getScenes();

    if (args.list)
    {
        for (const auto& scene : scenes)
            std::cout << (scene.inFixedSet ? "* " : "  ") << scene.name << "\n";

        return 0;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args.out.isNotEmpty() ? args.out : "snapshots");
    int written = 0, failed = 0;

    for (const auto& scene : scenes)
    {
        const auto wanted = args.scenes.isEmpty() ? (args.all || scene.inFixedSet)
                                                  : std::any_of (args.scenes.begin(), args.scenes.end(), [&scene] (const auto& pattern)
                                                                 { return matches (pattern, scene.name); });

        if (! wanted)
            continue;

        const auto file = folder.getChildFile (scene.name + ".png");
        const auto mark = XErrorLog::mark();

        if (writePng (scene.render(), file) && ! raisedXErrors (mark, scene.name))
            ++written;
        else
        {
            std::cerr << "FAILED " << scene.name << "\n";
            ++failed;
        }
    }

    std::cout << written << " snapshots written to " << folder.getFullPathName() << "\n";

    if (written == 0 && failed == 0)
    {
        std::cerr << "no scene matched\n";
        return 1;
    }

    return failed == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray argList;

    for (int i = 1; i < argc; ++i)
        argList.add (juce::CharPointer_UTF8 (argv[i]));

    const auto args = parse (argList);

    if (args.error.isNotEmpty())
    {
        std::cerr << "cuewright-snapshots: " << args.error << "\n";
        return 2;
    }

    // As in the tests: user folders inside a temporary folder, no update feed asked, English unless
    // a scene chooses.
    const auto root = TemporaryUserFolders::createUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                                "cuewright-snapshots-");
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    TemporaryUserFolders::redirectProcessTo (root);
    setenv ("CUEWRIGHT_UPDATE_API", "", 1);
    setenv ("CUEWRIGHT_UPDATE_OFFLINE", "1", 1);
    unsetenv ("LC_ALL");
    unsetenv ("LC_MESSAGES");
    setenv ("LANG", "en_US.UTF-8", 1);
    workingDirectory.setAsCurrentWorkingDirectory();

    // A list needs no screen.
    std::unique_ptr<PrivateXServer> server;

    if (! args.list)
    {
        server = std::make_unique<PrivateXServer> (PrivateXServer::Screen {});

        if (! server->isRunning())
        {
            std::cerr << "cuewright-snapshots: " << server->getError() << "\n";
            root.deleteRecursively();
            return 1;
        }

        setenv ("DISPLAY", server->getDisplayName().c_str(), 1);
    }

    XErrorLog::install();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        useTheBuildsSpeechPack();
        result = run (args);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    server.reset();
    root.deleteRecursively();
    return result;
}

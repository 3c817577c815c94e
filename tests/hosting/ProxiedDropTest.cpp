// A MIDI file dragged from a GTK file manager onto the LV2 window in a host that embeds it behind
// an XDND proxy, as Ardour does: the host's window names the plug-in's own X window as its
// XdndProxy. The built LV2 is opened through JUCE's plug-in hosting on the (virtual) screen, the
// host's window is given the proxy, and the tests' own drag source (a separate X client) drags the
// file in as GTK (pcmanfm, Thunar, Nautilus) does: its messages go to the plug-in's window but name
// the host's window, and only answers naming the host's window count. The drop must give the
// plug-in its timeline, and from it the cue track.

#include "HostMessageLoop.h"
#include "LoadedPlugin.h"
#include "ScreenControls.h"
#include "harness/SmfTrack.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
constexpr int windowWidth = 540, windowHeight = 620;

juce::File cueBaseFolder() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Cuewright"); }

/** The first generation of a timeline takes a numbered cue folder: the import was applied. */
bool aCueFolderWasTaken()
{
    return cueBaseFolder().isDirectory() && cueBaseFolder().getNumberOfChildFiles (juce::File::findDirectories, "Cuewrigth_Cue_*") > 0;
}

/** A numbered cue track the plug-in rendered into the user's documents folder. */
bool aCueTrackWasRendered()
{
    for (const auto& entry : juce::RangedDirectoryIterator (cueBaseFolder(), true, "Cuewrigth_cue_*.wav", juce::File::findFiles))
        if (entry.getFileSize() > 0)
            return true;

    return false;
}
} // namespace

TEST (PluginWindowsInAHost, AMidiFileFromAGtkFileManagerReachesTheLv2WindowThroughTheHostsXdndProxy)
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";
    ScreenUser user;
    ASSERT_TRUE (user.isAvailable()) << "needs the XTEST extension";

    // The import notice asks before every drop unless the user said not to; this user did.
    auto preferences = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Cuewright");
    preferences.createDirectory();
    preferences.getChildFile ("user-prefs.json").replaceWithText (R"({"suppressMidiTimelineImportWarning": true, "uiLanguage": "en"})", false, false, nullptr);

    const auto work = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("proxied-drop");
    work.createDirectory();
    SmfTrack conductor;
    conductor.tempo (0, 500000).timeSignature (0, 4, 2).endOfTrack (0);
    SmfTrack notes;
    notes.noteOn (0, 60).noteOff (8 * 1920 - 1, 60).endOfTrack (8 * 1920 - 1);
    const auto bytes = makeStandardMidiFile (1, 480, { conductor, notes });
    const auto midiFile = work.getChildFile ("song.mid");
    ASSERT_TRUE (midiFile.replaceWithData (bytes.data(), bytes.size()));

    auto loaded = loadLv2();
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.setPlayConfigDetails (0, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setOpaque (true);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);

    const auto hostWindow = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
    unsigned long pluginWindow = 0;

    // JUCE's LV2 host shows the plug-in's window only once the view has been resized: the user
    // drags the window smaller and back.
    for (int attempt = 0; attempt < 5 && pluginWindow == 0; ++attempt)
    {
        runUntil ([&]
                  { return (pluginWindow = user.findInnerWindowId (hostWindow, windowWidth, windowHeight)) != 0; },
                  5000);

        if (pluginWindow == 0)
        {
            editor->setSize (405, 465);
            runMessages (200);
            editor->setSize (windowWidth, windowHeight);
        }
    }

    ASSERT_NE (pluginWindow, 0u) << "the plug-in's 540 x 620 window did not show";
    ASSERT_NE (pluginWindow, hostWindow);
    user.setXdndProxy (hostWindow, pluginWindow);

    // Dragged in as a user would: the pointer rests over the window, the file comes in. A drop the
    // window let pass (JUCE's LV2 host may leave the plug-in's window unsure of its place on the
    // screen until the pointer has been over it) is dragged in again.
    const auto log = work.getChildFile ("drag-source.log");
    const auto hostField = juce::String (hostWindow);
    bool imported = false;

    for (int attempt = 0; attempt < 3 && ! imported; ++attempt)
    {
        const auto dropPoint = user.screenBoundsOf (pluginWindow).getPosition() + juce::Point<int> (windowWidth / 2, 150 + 20 * attempt);
        user.moveTo (dropPoint);
        runMessages (100);

        juce::ChildProcess source;
        ASSERT_TRUE (source.start (juce::StringArray { CUEWRIGHT_XDND_DRAG_SOURCE, log.getFullPathName(), juce::String (dropPoint.x), juce::String (dropPoint.y),
                                                       juce::URL (midiFile).toString (false), "20" },
                                   0));
        const auto ended = runUntil ([&]
                                     {
                                         const auto text = log.loadFileAsString();
                                         return text.contains ("finished") || text.contains ("timeout") || text.contains ("no-target"); },
                                     30000);
        source.waitForProcessToFinish (5000);
        source.kill();

        const auto text = log.loadFileAsString();
        ASSERT_TRUE (ended) << text;
        ASSERT_TRUE (text.contains ("target " + hostField + " " + juce::String (pluginWindow))) << "the source goes through the host's proxy\n" << text;
        ASSERT_TRUE (text.contains ("status " + hostField + " 1")) << "the plug-in window's answer names the host's window\n" << text;
        ASSERT_TRUE (text.contains ("finished " + hostField)) << text;

        imported = runUntil (aCueFolderWasTaken, 30000);
    }

    ASSERT_TRUE (imported) << "the dropped file gave no timeline";
    EXPECT_TRUE (runUntil (aCueTrackWasRendered, 120000)) << "no cue track after the drop";

    // Closed as a careful host closes it: hidden, then deleted through the message queue.
    editor->setVisible (false);
    runMessages (30);
    juce::MessageManager::callAsync ([closing = editor.release()]
                                     { delete closing; });
    runMessages (100);
    plugin.releaseResources();
}

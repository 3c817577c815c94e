// Every kind of window paints as soon as it is shown: the plug-in's window, a dialog of ours, a menu
// in our look, and the framework's own windows that the standalone application opens (an alert,
// the file chooser, the Audio/MIDI settings), with nothing else happening meanwhile. Watched on the
// X server (the first drawing into the window after it was mapped); the time of the best of three
// showings is written down with the test's result, not held to a limit, since the machine's load
// decides it as much as the program does.

#include "ui/CuewrightLookAndFeel.h"
#include "ui/StandardDialogs.h"
#include "ui/ThemePalette.h"

#include "harness/DialogDriver.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WindowPaintWatcher.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace
{
struct WindowKind
{
    const char* name;
    std::function<void()> show; ///< puts one window of the kind on the desktop
};

void PrintTo (const WindowKind& kind, std::ostream* out) { *out << kind.name; }

/** What shows the windows and what they need while they live. */
struct Shown
{
    TemporaryUserFolders folders;
    CuewrightLookAndFeel lookAndFeel;
    std::unique_ptr<HeadlessEditor> editor;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::AudioDeviceManager devices;

    void closeAll()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        chooser.reset();

        if (editor != nullptr)
            editor->editor().removeFromDesktop();

        editor.reset();
        MessagePump::runUntil ([]
                               { return juce::Desktop::getInstance().getNumComponents() == 0; },
                               3000);
    }
};

Shown* shown = nullptr;

const WindowKind kinds[] = {
    { "ThePluginWindow", []
      {
          shown->editor = std::make_unique<HeadlessEditor>();
          auto& editor = shown->editor->editor();
          editor.setTopLeftPosition (40, 40);
          editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
          editor.setVisible (true);
      } },
    { "ADialog", []
      { showMessageDialog (nullptr, makeThemePalette (0), 1.0f, "Title", "A message of a few words.", "OK"); } },
    { "AMenu", []
      {
          juce::PopupMenu menu;
          menu.setLookAndFeel (&shown->lookAndFeel);
          menu.addItem (1, "One");
          menu.addItem (2, "Two");
          menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 200, 200, 1, 1 }));
      } },
    { "AnAlertWindow", []
      { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error whilst loading", "Couldn't read from the specified file!"); } },
    { "TheFileChooser", []
      {
          shown->chooser = std::make_unique<juce::FileChooser> ("Load a saved state", shown->folders.documents(), "*", false);
          shown->chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [] (const juce::FileChooser&) {});
      } },
    { "TheAudioAndMidiSettings", []
      {
          // As the standalone application shows them.
          juce::DialogWindow::LaunchOptions options;
          auto content = std::make_unique<juce::AudioDeviceSelectorComponent> (shown->devices, 0, 0, 0, 2, true, false, true, false);
          content->setSize (500, 550);
          options.content.setOwned (content.release());
          options.dialogTitle = "Audio/MIDI Settings";
          options.useNativeTitleBar = true;
          options.resizable = false;
          options.launchAsync();
      } },
};

/** The peer windows on the desktop now. */
std::set<unsigned long> desktopWindows()
{
    std::set<unsigned long> windows;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* peer = desktop.getComponent (i)->getPeer())
            windows.insert ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());

    return windows;
}
} // namespace

struct WindowsPaintWhenShownOnDesktop : ::testing::TestWithParam<WindowKind>
{
};

TEST_P (WindowsPaintWhenShownOnDesktop, WithinAFrameOrTwoOfBeingShown)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display (the test run's Xvfb)";

    WindowPaintWatcher watcher;
    ASSERT_TRUE (watcher.isAvailable()) << "needs the X server's DAMAGE extension";

    Shown showing;
    shown = &showing;
    std::vector<double> delays;

    for (int showingNumber = 0; showingNumber < 3; ++showingNumber)
    {
        const auto before = desktopWindows();
        GetParam().show();

        std::set<unsigned long> added;
        ASSERT_TRUE (MessagePump::runUntil ([&]
                                            {
                                                added.clear();

                                                for (auto window : desktopWindows())
                                                    if (before.count (window) == 0)
                                                        added.insert (window);

                                                return ! added.empty()
                                                       && std::all_of (added.begin(), added.end(), [&] (auto w)
                                                                       { return watcher.wasPainted (w); }); },
                                            3000))
            << "no new window was painted within three seconds";

        // The showing's last window to be drawn decides.
        auto latest = 0.0;

        for (auto window : added)
            latest = std::max (latest, *watcher.firstPaintDelayMs (window));

        delays.push_back (latest);

        showing.closeAll();
    }

    shown = nullptr;
    const auto best = *std::min_element (delays.begin(), delays.end());
    RecordProperty ("firstPaintMs", juce::String (best, 1).toStdString());
    std::cout << GetParam().name << ": first paint " << juce::String (best, 1) << " ms after showing (best of " << delays.size() << ")" << std::endl;
}

INSTANTIATE_TEST_SUITE_P (Kinds,
                          WindowsPaintWhenShownOnDesktop,
                          ::testing::ValuesIn (kinds),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

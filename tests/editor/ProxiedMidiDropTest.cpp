// The window embedded in a host's window, as Ardour embeds an LV2 plug-in window: the host's window
// belongs to another X client and names the plug-in's window as its XdndProxy. A MIDI file is
// dragged in by the tests' own drag source (a separate X client) the way a GTK file manager
// (pcmanfm, Thunar, Nautilus) drags: to the proxy, with the host's window in the window field,
// counting only answers that name the host's window; and the way a Qt one does: to the plug-in's
// window directly. Either way the window takes the drop. Runs on the test's own X server (Xvfb).

#include "harness/ClientLog.h"
#include "harness/EditorTestAccess.h"
#include "harness/ForeignHostWindow.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/SmfTrack.h"
#include "harness/SyntheticPointer.h"
#include "harness/TemporaryUserFolders.h"
#include "support/UiLanguage.h"
#include "support/UserPreferences.h"

#include <gtest/gtest.h>

namespace
{
constexpr int hostX = 60, hostY = 40, hostWidth = 540, hostHeight = 620;

/** How the source addresses its messages. */
struct SourceKind
{
    const char* name;
    bool direct; ///< as Qt: to the plug-in's window itself; else as GTK, through the proxy
};

void PrintTo (const SourceKind& kind, std::ostream* out) { *out << kind.name; }
} // namespace

struct ProxiedMidiDropOnDesktop : ::testing::TestWithParam<SourceKind>
{
};

TEST_P (ProxiedMidiDropOnDesktop, AMidiFileDraggedInFromAFileManagerStartsTheImport)
{
    SyntheticPointer pointer;

    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";
    ASSERT_TRUE (pointer.isAvailable()) << "needs XTEST on its X server";

    TemporaryUserFolders folders;
    setUiLanguage (UiLanguage::english);
    UserPreferences::instance().setSuppressMidiTimelineImportWarning();

    const auto midiFile = folders.documents().getChildFile ("song.mid");
    ASSERT_TRUE (midiFile.getParentDirectory().createDirectory());
    const auto bytes = steadyFourFourFile (4);
    ASSERT_TRUE (midiFile.replaceWithData (bytes.data(), bytes.size()));

    ForeignHostWindow host (hostX, hostY, hostWidth, hostHeight);
    ASSERT_TRUE (host.isOpen());

    HeadlessEditor window;
    auto& editor = window.editor();
    editor.setTopLeftPosition (0, 0);
    editor.addToDesktop (0, (void*) (juce::pointer_sized_uint) host.id());
    editor.setVisible (true);

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto pluginWindow = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return pointer.isViewable (pluginWindow); }))
        << "the plug-in's window shows inside the host's";
    ASSERT_EQ (pointer.topLevelWindowAt (hostX + 270, hostY + 300), host.id());
    host.setXdndProxy (pluginWindow);

    const auto importsBefore = EditorTestAccess::importRequestCounter (editor);

    ClientLog log { folders.root().getChildFile ("drag-source.log") };
    juce::StringArray command { CUEWRIGHT_XDND_DRAG_SOURCE, log.file.getFullPathName(), juce::String (hostX + 270), juce::String (hostY + 300),
                                juce::URL (midiFile).toString (false) };

    if (GetParam().direct)
        command.add ("--direct");

    command.add ("20");
    juce::ChildProcess source;
    ASSERT_TRUE (source.start (command, 0));

    const auto ended = MessagePump::runUntil ([&]
                                              { return log.has ("finished") || log.has ("timeout") || log.has ("no-target"); },
                                              25000);
    source.waitForProcessToFinish (5000);
    source.kill();

    ASSERT_TRUE (ended) << log.file.loadFileAsString();
    const auto field = juce::String (GetParam().direct ? pluginWindow : host.id());
    EXPECT_TRUE (log.has ("target " + field + " " + juce::String (pluginWindow))) << log.file.loadFileAsString();
    EXPECT_TRUE (log.has ("status " + field + " 1")) << "an answer the source counts\n" << log.file.loadFileAsString();
    EXPECT_TRUE (log.has ("finished " + field)) << log.file.loadFileAsString();
    EXPECT_FALSE (log.has ("status-ignored") || log.has ("finished-ignored")) << log.file.loadFileAsString();

    EXPECT_TRUE (MessagePump::runUntil ([&]
                                        { return EditorTestAccess::importRequestCounter (editor) != importsBefore; }))
        << "the dropped file is imported";

    editor.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Sources,
                          ProxiedMidiDropOnDesktop,
                          ::testing::Values (SourceKind { "GtkThroughTheHostsProxy", false }, SourceKind { "QtToThePluginWindow", true }),
                          [] (const auto& param)
                          { return std::string (param.param.name); });

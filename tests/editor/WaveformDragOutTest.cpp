// Drag-out through the real X11 drag-and-drop protocol (XDND): the waveform view in a window of its
// own, the tests' drop target (a separate X client without JUCE) beside it, and the pointer moved
// and pressed through XTEST as a user's mouse would. Runs on the test's own X server (Xvfb).

#include "cues/CueFiles.h"
#include "editor/WaveformView.h"
#include "harness/ClientLog.h"
#include "harness/MessagePump.h"
#include "harness/SyntheticPointer.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/ThumbnailTestData.h"
#include "harness/WaveformViewTestAccess.h"

#include <gtest/gtest.h>

namespace
{
constexpr int viewX = 20, viewY = 20;
constexpr int targetX = 640, targetY = 20, targetSize = 200;

/** One drop: the user's cache folder, where the drag copy goes, below the test's root (its name as
    a folder and as it must appear, escaped, in the dropped URI; an empty name keeps the harness's
    own), and the target: one that takes the drop by copy, as a DAW importing the file does, or a
    file manager's folder, which takes a plain drag from another program by move. */
struct DropCase
{
    const char* label;
    const char* name;
    const char* escaped;
    bool fileManagerMovesIt;
};

void PrintTo (const DropCase& drop, std::ostream* out)
{
    *out << (*drop.escaped != 0 ? drop.escaped : "default") << (drop.fileManagerMovesIt ? " by move" : " by copy");
}
} // namespace

struct WaveformDragOutOnDesktop : ::testing::TestWithParam<DropCase>
{
};

TEST_P (WaveformDragOutOnDesktop, AnX11DropTargetReceivesTheDragCopyAsAFileUriAndNotTheRenderedWav)
{
    SyntheticPointer pointer;

    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr) << "needs the X server of its own that its process starts";
    ASSERT_TRUE (pointer.isAvailable()) << "needs XTEST on its X server";

    TemporaryUserFolders folders; // restores XDG_CACHE_HOME when it goes
    auto cacheFolder = folders.home().getChildFile (".cache");
    auto escapedCache = cacheFolder.getFullPathName();

    if (const auto name = juce::String::fromUTF8 (GetParam().name); name.isNotEmpty())
    {
        cacheFolder = folders.root().getChildFile (name);
        escapedCache = folders.root().getFullPathName() + "/" + GetParam().escaped;
        ASSERT_TRUE (cacheFolder.createDirectory());
        setenv ("XDG_CACHE_HOME", cacheFolder.getFullPathName().toRawUTF8(), 1);
    }

    const auto fileManagerFolder = folders.home().getChildFile ("Music");
    ASSERT_TRUE (fileManagerFolder.createDirectory());
    const auto track = cueFileForNumber (3);
    track.getParentDirectory().createDirectory();
    ASSERT_TRUE (track.replaceWithText ("RIFF rendered cue track"));

    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache (1);
    juce::AudioThumbnail thumbnail (512, formats, cache);
    fillThumbnail (thumbnail, 48000.0, 4 * 48000, 0.3f);

    WaveformView view (thumbnail);
    view.setFilePath (track.getFullPathName());
    view.setVoiceWord ("female");
    view.setBounds (viewX, viewY, 492, 112);
    view.addToDesktop (0);
    view.setVisible (true);

    auto* peer = view.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto viewWindow = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return pointer.isViewable (viewWindow); }))
        << "the view's window is mapped";

    ClientLog log{ folders.root().getChildFile ("drop-target.log") };
    juce::ChildProcess target;
    juce::StringArray targetCommand{ CUEWRIGHT_XDND_DROP_TARGET, log.file.getFullPathName(), juce::String (targetX), juce::String (targetY), juce::String (targetSize), juce::String (targetSize), "60" };

    if (GetParam().fileManagerMovesIt)
        targetCommand.addArray ({ "--move-into", fileManagerFolder.getFullPathName() });

    ASSERT_TRUE (target.start (targetCommand, 0));
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return log.has ("ready"); },
                                        10000))
        << log.file.loadFileAsString();

    // Nothing else of the display covers the two windows where the pointer goes.
    ASSERT_EQ (pointer.topLevelWindowAt (viewX + 100, viewY + 50), viewWindow);
    ASSERT_EQ (juce::String (pointer.topLevelWindowAt (targetX + 60, targetY + 80)), log.value ("ready"));

    // Press on the waveform and move past the drag threshold: the view starts the external drag.
    pointer.moveTo (viewX + 100, viewY + 50);
    pointer.pressLeft();
    ASSERT_TRUE (MessagePump::runUntil ([]
                                        { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }));
    pointer.moveTo (viewX + 115, viewY + 50);
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return WaveformViewTestAccess::dragStarted (view); }))
        << "the drag began";

    // Over the target, moving a pixel at a time until it has been asked where the drop would land
    // (the source sends a position only after the previous one was answered).
    for (int step = 0; ! log.has ("position") && step < 200; ++step)
    {
        pointer.moveTo (targetX + 60 + step % 40, targetY + 80);
        MessagePump::runUntil ([&]
                               { return log.has ("position"); },
                               50);
    }

    ASSERT_TRUE (log.has ("enter")) << log.file.loadFileAsString();
    ASSERT_TRUE (log.has ("position")) << log.file.loadFileAsString();
    EXPECT_TRUE (log.value ("enter").contains ("text/uri-list"));

    // The target answered before it logged, so the source reads the answer before the release.
    pointer.releaseLeft();
    const auto finished = MessagePump::runUntil ([&]
                                                 { return log.has ("finished") || log.has ("timeout") || log.has ("data-refused") || log.has ("leave"); },
                                                 10000);
    target.waitForProcessToFinish (5000);
    target.kill();

    ASSERT_TRUE (finished) << log.file.loadFileAsString();
    ASSERT_TRUE (log.has ("data")) << log.file.loadFileAsString();

    const auto copy = makeDragTempFile (track, "female");
    ASSERT_EQ (copy.getParentDirectory().getParentDirectory(), cacheFolder);
    EXPECT_EQ (log.value ("data"), "file://" + escapedCache + "/Cuewright/" + copy.getFileName()) << "the dropped URI names the drag copy";
    EXPECT_EQ (juce::URL (log.value ("data")).getLocalFile(), copy);
    EXPECT_FALSE (log.value ("data").contains (track.getParentDirectory().getFileName())) << "not the rendered WAV";
    EXPECT_EQ (track.loadFileAsString(), "RIFF rendered cue track") << "the rendered WAV is left where it is";

    if (GetParam().fileManagerMovesIt)
    {
        const auto placed = fileManagerFolder.getChildFile (copy.getFileName());
        EXPECT_EQ (log.value ("moved"), placed.getFullPathName()) << log.file.loadFileAsString();
        EXPECT_EQ (placed.loadFileAsString(), "RIFF rendered cue track") << "the copy now lies in the file manager's folder";
        EXPECT_FALSE (copy.exists()) << "taken away by the move";
    }
    else
    {
        EXPECT_EQ (copy.loadFileAsString(), "RIFF rendered cue track");
    }

    view.removeFromDesktop();
}

INSTANTIATE_TEST_SUITE_P (Drops,
                          WaveformDragOutOnDesktop,
                          ::testing::Values (DropCase{ "PlainFolder", "", "", false },
                                             DropCase{ "FolderWithSpacePercentAndChinese", "drop here 100% \xe4\xb8\xad", "drop%20here%20100%25%20%E4%B8%AD", false },
                                             DropCase{ "IntoAFileManagerThatTakesItByMove", "", "", true }),
                          [] (const auto& testCase)
                          { return std::string (testCase.param.label); });

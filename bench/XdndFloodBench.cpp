// Drops into the window under floods of drag messages from another X client, and drags that offer
// many files:
//   BM_XdndFlood/enters:0    20,000 XdndPosition naming a foreign window that has no XDND proxy
//   BM_XdndFlood/enters:1    20,000 XdndEnter from made-up sources through the host's proxy
//   BM_XdndFlood/enters:2    10,000 such XdndEnter, each followed by an XdndPosition of its drag
//   BM_XdndFlood/enters:3    10,000 such XdndEnter, each followed by an XdndPosition naming a
//                            foreign window: no two XdndEnter come together, each reads the proxy
//                            Each is followed by a real drag through the proxy; the time is until
//                            that drag is answered, what a user dragging a file in meanwhile
//                            waits. The window sits in a host's window that names it as its proxy,
//                            as Ardour embeds the LV2 window. Needs an X display (skipped without).
//   BM_DragOfManyPaths       one move of a drag offering 100,000 paths (none a MIDI file that
//                            exists) over the plug-in window: the framework asks on every move.

#include "harness/ForeignHostWindow.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/XdndMessenger.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>

namespace
{
/** A plain window that takes drops. */
struct DropWindow : juce::Component
{
    DropWindow()
    {
        setOpaque (true);
        setSize (540, 620);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
};

/** Source ids of no client (the server's last client range). */
unsigned long madeUpSource (int i) { return 0x1fe00000ul + (unsigned long) i; }

void BM_XdndFlood (benchmark::State& state)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs an X display");
        return;
    }

    // Messages from made-up sources make the window's answers fail at the server: not measured here.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*)
                                                   { return 0; });

    ForeignHostWindow host (60, 40, 540, 620);
    XdndMessenger messenger;
    DropWindow window;
    window.addToDesktop (0, (void*) (juce::pointer_sized_uint) host.id());
    window.setVisible (true);
    const auto own = (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    host.setXdndProxy (own);
    const auto flood = state.range (0);
    const auto pump = []
    { MessagePump::runFor (1); };

    // Settled: a drag is answered.
    if (! messenger.dragAndAwaitStatus (own, host.id(), pump))
        state.SkipWithError ("the window does not answer a drag");

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < 20000; ++i)
        {
            if (flood == 0 || (flood == 3 && i % 2 == 1))
                messenger.send (XdndMessenger::Kind::position, own, messenger.sourceWindow(), madeUpSource (i));
            else if (flood == 2 && i % 2 == 1)
                messenger.send (XdndMessenger::Kind::position, own, host.id(), madeUpSource (i - 1));
            else
                messenger.send (XdndMessenger::Kind::enter, own, host.id(), madeUpSource (i));
        }

        messenger.flush();

        if (! messenger.dragAndAwaitStatus (own, host.id(), pump, 30000))
        {
            state.SkipWithError ("the drag after the flood was not answered");
            break;
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    window.removeFromDesktop();
    XSetErrorHandler (previousHandler);
}

void BM_DragOfManyPaths (benchmark::State& state)
{
    TemporaryUserFolders folders;
    HeadlessEditor window;
    auto& editor = window.editor();

    juce::StringArray paths;

    for (int i = 0; i < 100000; ++i)
        paths.add (folders.documents().getChildFile ("take " + juce::String (i) + ".mid").getFullPathName());

    editor.fileDragEnter (paths, 10, 10);
    int x = 10;

    for (auto _ : state)
    {
        x = x == 10 ? 11 : 10;
        benchmark::DoNotOptimize (editor.isInterestedInFileDrag (paths));
        editor.fileDragMove (paths, x, 10);
    }

    editor.fileDragExit (paths);
}
} // namespace

BENCHMARK (BM_XdndFlood)->ArgName ("enters")->DenseRange (0, 3)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DragOfManyPaths)->Unit (benchmark::kMillisecond);

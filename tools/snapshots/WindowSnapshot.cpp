#include "WindowSnapshot.h"

#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/PlaybackProject.h"
#include "harness/SimulatedHost.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/WaveformViewTestAccess.h"

#include <optional>

juce::Image renderWindow (const WindowSnapshotSpec& spec)
{
    TemporaryUserFolders folders;
    setUiLanguage (spec.language);

    juce::Image image;
    {
        HeadlessEditor window;
        auto& processor = window.processor();
        auto& editor = window.editor();

        // The reading-mode box tells its change once after the window opens; let it, before the
        // theme is chosen.
        MessagePump::runFor (20);
        processor.setBarReadingMode (spec.theme);

        if (! putWindowInState (processor, editor, spec.state))
            return {};

        std::optional<SimulatedHost> host;

        if (spec.playingAtBar > 0)
        {
            const auto transport = SimulatedTransport::steady (48000.0, 120.0);
            host.emplace (processor, 48000.0, 512);
            const auto start = transport.sampleOfBar (spec.playingAtBar);
            host->play (4, [&transport, start] (juce::int64 block)
                        { return std::optional (positionCountingFromOne (transport, start + block * 512)); });
        }

        editor.setSize (spec.width, spec.height);
        editor.showPage (spec.page);

        if (spec.prepare != nullptr)
            spec.prepare (processor, editor);

        editor.refreshStatus();
        MessagePump::runFor (10);
        editor.refreshStatus();

        // A cue track that has just loaded is revealed over one second: picture the window as a
        // person sees it after that, with the whole waveform.
        WaveformViewTestAccess::finishReveal (EditorTestAccess::waveformView (editor));

        image = window.snapshot (spec.pixelScale);
        host.reset();
    }

    setUiLanguage (UiLanguage::english);
    return image;
}

juce::Image renderComponent (juce::Component& component, float pixelScale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, pixelScale);
}

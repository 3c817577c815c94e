// The Settings page of a 10,000-bar project in the default window (540 x 620), everything on the
// message thread:
//
// Open: the Work page, then the Settings tab as a user clicks it (showPage: the page re-reads the
// processor, its 10,000 cue preview rows seen for the first time, lays itself out), and the
// window's first paint of the page. With the debug log unticked and ticked (the table shown).
// Refresh: the status tick's refreshFromProcessor while the page shows and nothing changed.
// Scroll: the page moved through the cue preview, each step followed by the paint of the page.

#include "editor/CuewrightAudioProcessorEditor.h"
#include "engine/MidiImport.h"
#include "harness/EditorTestAccess.h"
#include "harness/HeadlessEditor.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/SteadyTimeline.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr juce::int32 projectBars = 10000;

struct LongProjectWindow
{
    HeadlessEditor window;
    SettingsPanel& panel = EditorTestAccess::settingsPanel (window.editor());

    explicit LongProjectWindow (bool debugLogTicked)
    {
        auto& processor = window.processor();
        processor.storeSessionTimeline (makeImportedSessionTimeline (steadyTimeline (projectBars), 0));
        processor.requestCuePreviewRebuild();
        MessagePump::runUntil ([&processor]
                               { return processor.getSettingsPanelInfo().rows.size() == (size_t) projectBars; },
                               30000);

        if (debugLogTicked)
        {
            auto& toggle = SettingsPanelTestAccess::debugLogToggle (panel);
            toggle.setToggleState (true, juce::dontSendNotification);
            toggle.onClick();
        }
    }

    bool ready() { return window.processor().getSettingsPanelInfo().rows.size() == (size_t) projectBars; }
};

void paintWindow (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
}
} // namespace

static void BM_SettingsPageOpen (benchmark::State& state)
{
    LongProjectWindow project (state.range (0) != 0);

    if (! project.ready())
    {
        state.SkipWithError ("the cue preview was not built");
        return;
    }

    auto& editor = project.window.editor();
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        state.PauseTiming();
        editor.showPage (EditorPage::work);
        SettingsPanelTestAccess::previewRevision (project.panel) = -1; // the rows are new to the page
        state.ResumeTiming();

        editor.showPage (EditorPage::settings);
        paintWindow (editor, image);
        benchmark::ClobberMemory();
    }

    state.counters["rows"] = (double) SettingsPanelTestAccess::previewRows (project.panel).size();
}
BENCHMARK (BM_SettingsPageOpen)->Arg (0)->Arg (1)->ArgName ("debugLog")->Unit (benchmark::kMillisecond);

static void BM_SettingsPageRefreshWhileShown (benchmark::State& state)
{
    LongProjectWindow project (true);
    auto& editor = project.window.editor();
    editor.showPage (EditorPage::settings);

    for (auto _ : state)
    {
        project.panel.refreshFromProcessor();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SettingsPageRefreshWhileShown)->Unit (benchmark::kMicrosecond);

static void BM_SettingsPreviewScrollPaint (benchmark::State& state)
{
    LongProjectWindow project (true);
    auto& editor = project.window.editor();
    editor.showPage (EditorPage::settings);

    auto& viewport = SettingsPanelTestAccess::viewport (project.panel);
    const auto top = SettingsPanelTestAccess::cuePreviewArea (project.panel).getY();
    const auto end = SettingsPanelTestAccess::content (project.panel).getHeight() - viewport.getHeight();
    juce::Image image (juce::Image::ARGB, project.panel.getWidth(), project.panel.getHeight(), true);

    auto position = top;

    for (auto _ : state)
    {
        position += 37; // a wheel step, landing between row boundaries

        if (position > end)
            position = top;

        viewport.setViewPosition (0, position);
        paintWindow (project.panel, image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SettingsPreviewScrollPaint)->Unit (benchmark::kMicrosecond);

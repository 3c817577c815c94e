// The waveform view and the overlays, in both themes and both languages: the window Ready with its
// waveform fully revealed, the waveform view alone while it loads (at pixel scale 2), the
// generating overlay over the smallest window, and the MIDI drop overlay over the window.

#include "SnapshotRegistry.h"
#include "WindowSnapshot.h"

#include "editor/MidiDropOverlay.h"
#include "editor/WaveformView.h"
#include "harness/EditorTestAccess.h"
#include "harness/TemporaryUserFolders.h"
#include "harness/ThumbnailTestData.h"
#include "harness/WaveformViewTestAccess.h"

#include <memory>

namespace
{
juce::String themeName (BarReadingMode theme) { return theme == BarReadingMode::tactical ? "tactical" : "standard"; }
juce::String languageName (UiLanguage language) { return language == UiLanguage::chinese ? "zh" : "en"; }

/** The window's own refresh starts the one-second reveal of the loaded track; a clock of the
    scene's own runs it to the end, so the picture shows the whole waveform and the hint. */
void finishWaveformReveal (CuewrightAudioProcessor&, CuewrightAudioProcessorEditor& editor)
{
    auto& view = EditorTestAccess::waveformView (editor);
    auto now = std::make_shared<juce::uint32> (0);
    WaveformViewTestAccess::setClock (view, [now]
                                      { return *now; });

    editor.refreshStatus();
    *now += 1000;
    view.timerCallback();
}

juce::Image waveformLoading (BarReadingMode theme, UiLanguage language)
{
    TemporaryUserFolders folders;
    setUiLanguage (language);

    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache (1);
    juce::AudioThumbnail thumbnail (512, formats, cache);
    juce::Image image;

    {
        WaveformView view (thumbnail);
        view.setThemeMode ((int) theme);
        view.setBounds (0, 0, 492, 112);
        view.updateLoadState (true, false, false);

        for (int tick = 0; tick < 12; ++tick) // the arc turned a little from its start
            view.timerCallback();

        image = renderComponent (view, 2.0f);
    }

    setUiLanguage (UiLanguage::english);
    return image;
}

/** The window with the drop overlay over it, as the editor shows it while a MIDI file hovers:
    the whole window, the editor's palette and scale. */
juce::Image midiDropOverWindow (BarReadingMode theme, UiLanguage language)
{
    WindowSnapshotSpec spec;
    spec.state = ShownState::recorded;
    spec.theme = theme;
    spec.language = language;

    auto image = renderWindow (spec);

    if (! image.isValid())
        return image;

    setUiLanguage (language);
    MidiDropOverlay overlay;
    overlay.setThemePalette (makeThemePalette ((int) theme));
    overlay.setScale ((float) spec.height / 620.0f);
    overlay.setBounds (0, 0, spec.width, spec.height);

    {
        juce::Graphics g (image);
        overlay.paintEntireComponent (g, true);
    }

    setUiLanguage (UiLanguage::english);
    return image;
}
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addViewScenes)
{
    for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
        for (auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            const auto suffix = themeName (theme) + "-" + languageName (language);

            WindowSnapshotSpec ready;
            ready.state = ShownState::ready;
            ready.theme = theme;
            ready.language = language;
            ready.prepare = finishWaveformReveal;
            registry.add ("views-waveform-ready-" + suffix, [ready]
                          { return renderWindow (ready); });

            registry.add ("views-waveform-loading-" + suffix, [theme, language]
                          { return waveformLoading (theme, language); });

            WindowSnapshotSpec generating;
            generating.state = ShownState::generating;
            generating.theme = theme;
            generating.language = language;
            generating.width = 405;
            generating.height = 465;
            registry.add ("views-generating-overlay-smallest-" + suffix, [generating]
                          { return renderWindow (generating); });

            registry.add ("views-midi-drop-overlay-" + suffix, [theme, language]
                          { return midiDropOverWindow (theme, language); });
        }
}

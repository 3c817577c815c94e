// The Settings page in both themes and both languages: at the top (the voice-pack catalogue with a
// voice selected, the information band and both boxes unticked), scrolled to the issue-report form
// with a description typed, and scrolled into the debug log's cue preview of a 10,000-bar project.

#include "SnapshotRegistry.h"
#include "WindowSnapshot.h"

#include "cues/SpeechPackRegistry.h"
#include "engine/MidiImport.h"
#include "harness/EditorTestAccess.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"
#include "harness/SteadyTimeline.h"

namespace
{
using Panel = SettingsPanelTestAccess;

juce::String themeName (BarReadingMode theme) { return theme == BarReadingMode::tactical ? "tactical" : "standard"; }
juce::String languageName (UiLanguage language) { return language == UiLanguage::chinese ? "zh" : "en"; }

constexpr juce::int32 longProjectBars = 10000;

enum class SettingsView
{
    top,
    form,
    preview
};

void tick (juce::ToggleButton& toggle)
{
    toggle.setToggleState (true, juce::dontSendNotification);
    toggle.onClick();
}

/** The page as a user leaves it: the speech pack read, the theme of the window, then the view's
    own boxes, text and scroll position. */
void prepareSettings (SettingsView view, BarReadingMode theme, CuewrightAudioProcessor& processor, CuewrightAudioProcessorEditor& editor)
{
    MessagePump::runUntil ([]
                           { return SpeechPackRegistry::isLoadFinished(); });

    auto& panel = EditorTestAccess::settingsPanel (editor);

    if (panel.getPalette().mode != (int) theme)
        panel.setThemePalette ((int) theme);

    panel.setSelectedVoicePack (SpeechVoicePack::female);
    panel.refreshFromProcessor();

    auto& viewport = Panel::viewport (panel);

    switch (view)
    {
        case SettingsView::top:
            break;

        case SettingsView::form:
            tick (Panel::reportIssueToggle (panel));
            Panel::feedbackEditor (panel).setText (isEnglishUi() ? juce::String ("Bar 17 is announced twice after the tempo change to 96.")
                                                                 : juce::String::fromUTF8 ("速度变为 96 后第 17 小节报了两次。"));
            viewport.setViewPosition (0, Panel::reportIssueToggle (panel).getY() - 12);
            break;

        case SettingsView::preview:
            processor.storeSessionTimeline (makeImportedSessionTimeline (steadyTimeline (longProjectBars), 0));
            processor.requestCuePreviewRebuild();
            MessagePump::runUntil ([&panel]
                                   {
                                       panel.refreshFromProcessor();
                                       return Panel::previewRows (panel).size() == (size_t) longProjectBars; },
                                   20000);
            tick (Panel::debugLogToggle (panel));
            // Deep into the table: its header scrolled out, a row cut at the page's top.
            viewport.setViewPosition (0, Panel::cuePreviewArea (panel).getY() + 28 + 4320 * 22 + 9);
            break;
    }
}

void addSettings (SnapshotRegistry& registry, SettingsView view, const juce::String& viewName)
{
    for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
        for (auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            WindowSnapshotSpec spec;
            spec.page = EditorPage::settings;
            spec.state = ShownState::ready;
            spec.theme = theme;
            spec.language = language;
            spec.prepare = [view, theme] (CuewrightAudioProcessor& processor, CuewrightAudioProcessorEditor& editor)
            { prepareSettings (view, theme, processor, editor); };

            registry.add ("settings-" + viewName + "-" + themeName (theme) + "-" + languageName (language), [spec]
                          { return renderWindow (spec); });
        }
}
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addSettingsScenes)
{
    addSettings (registry, SettingsView::top, "top");
    addSettings (registry, SettingsView::form, "form");
    addSettings (registry, SettingsView::preview, "preview");
}

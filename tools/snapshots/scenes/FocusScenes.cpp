// The keyboard focus ring around a control tabbed to, in both themes and both languages: the
// generate button, a header switch and the Settings page's report box. The window goes on the X
// screen for these (keyboard focus needs a shown window): they are rendered on request only
// (--scene "focus-*" or --all) and need a display.

#include "SnapshotRegistry.h"
#include "WindowSnapshot.h"

#include "harness/EditorTestAccess.h"
#include "harness/MessagePump.h"
#include "harness/SettingsPanelTestAccess.h"

namespace
{
juce::String themeName (BarReadingMode theme) { return theme == BarReadingMode::tactical ? "tactical" : "standard"; }
juce::String languageName (UiLanguage language) { return language == UiLanguage::chinese ? "zh" : "en"; }

using ControlOf = juce::Component& (*) (CuewrightAudioProcessorEditor&);

/** Shows the window on the screen and gives the control the keyboard focus, as Tab would. */
void focusOnScreen (CuewrightAudioProcessorEditor& editor, juce::Component& control)
{
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.toFront (true);
    MessagePump::runUntil ([&editor] { return editor.hasKeyboardFocus (true); }, 3000);
    control.grabKeyboardFocus();
    MessagePump::runFor (30); // the ring follows the focus through the desktop's focus callback
}

void addFocusScene (SnapshotRegistry& registry, const juce::String& name, EditorPage page, ControlOf control)
{
    for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
        for (auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            WindowSnapshotSpec spec;
            spec.state = ShownState::ready;
            spec.theme = theme;
            spec.language = language;
            spec.page = page;
            spec.prepare = [control] (CuewrightAudioProcessor&, CuewrightAudioProcessorEditor& editor)
            { focusOnScreen (editor, control (editor)); };

            registry.add (
                "focus-" + name + "-" + themeName (theme) + "-" + languageName (language), [spec]
                { return renderWindow (spec); },
                false);
        }
}
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addFocusScenes)
{
    addFocusScene (registry, "generate", EditorPage::work, [] (CuewrightAudioProcessorEditor& e) -> juce::Component&
                   { return EditorTestAccess::generateButton (e); });
    addFocusScene (registry, "tempo-switch", EditorPage::work, [] (CuewrightAudioProcessorEditor& e) -> juce::Component&
                   { return EditorTestAccess::tempoPreviewToggle (e); });
    addFocusScene (registry, "settings-report", EditorPage::settings, [] (CuewrightAudioProcessorEditor& e) -> juce::Component&
                   { return SettingsPanelTestAccess::reportIssueToggle (EditorTestAccess::settingsPanel (e)); });
}

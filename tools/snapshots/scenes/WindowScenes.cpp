// The whole window: every workflow state in both themes and both languages at the design size,
// the smallest, the largest and an odd size, playing, the Settings page, and at pixel scale 2.

#include "SnapshotRegistry.h"
#include "WindowSnapshot.h"

namespace
{
// Any mode other than tactical is named "standard", and any language other than Chinese is named
// "en".
juce::String themeName (BarReadingMode theme) { return theme == BarReadingMode::tactical ? "tactical" : "standard"; }
juce::String languageName (UiLanguage language) { return language == UiLanguage::chinese ? "zh" : "en"; }

// Every window scene name starts with "window-". The spec is captured by value, so each scene
// renders with the settings it had when it was registered, even though the callers reuse and
// change their spec afterwards.
void addWindow (SnapshotRegistry& registry, const juce::String& name, WindowSnapshotSpec spec, bool inFixedSet = true)
{
    registry.add (
        "window-" + name, [spec]
        { return renderWindow (spec); },
        inFixedSet);
}
} // namespace

CUEWRIGHT_SNAPSHOT_SCENES (addWindowScenes)
{
    // Five states × two themes × two languages give 20 scenes, named like
    // window-ready-tactical-zh, all at the spec's default size.
    for (auto state : { ShownState::idle, ShownState::recorded, ShownState::generating, ShownState::ready, ShownState::error })
        for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
            for (auto language : { UiLanguage::english, UiLanguage::chinese })
            {
                WindowSnapshotSpec spec;
                spec.state = state;
                spec.theme = theme;
                spec.language = language;
                addWindow (registry, shownStateName (state) + "-" + themeName (theme) + "-" + languageName (language), spec);
            }

    for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
        for (auto language : { UiLanguage::english, UiLanguage::chinese })
        {
            WindowSnapshotSpec spec;
            spec.state = ShownState::ready;
            spec.theme = theme;
            spec.language = language;
            spec.playingAtBar = 12;
            addWindow (registry, "playing-" + themeName (theme) + "-" + languageName (language), spec);

            // The same spec is reused, so the playing bar is set back to 0 before it is registered
            // as the Settings scene.
            spec.playingAtBar = 0;
            spec.page = EditorPage::settings;
            addWindow (registry, "settings-" + themeName (theme) + "-" + languageName (language), spec);
        }

    struct Size
    {
        int width, height;
    };

    // The smallest and largest sizes, and an odd scale (700 / 620) whose units round unevenly.
    for (auto size : { Size{ 405, 465 }, Size{ 945, 1085 }, Size{ 610, 700 } })
        for (auto theme : { BarReadingMode::standard, BarReadingMode::tactical })
        {
            WindowSnapshotSpec spec;
            spec.state = ShownState::ready;
            spec.theme = theme;
            // The language follows the theme, so across each size's two scenes both themes and
            // both languages appear.
            spec.language = theme == BarReadingMode::tactical ? UiLanguage::chinese : UiLanguage::english;
            spec.playingAtBar = 3;
            spec.width = size.width;
            spec.height = size.height;
            addWindow (registry, "size-" + juce::String (size.width) + "x" + juce::String (size.height) + "-" + themeName (theme), spec);
        }

    // The Settings page in the smallest window, where its hints have the least room.
    for (auto language : { UiLanguage::english, UiLanguage::chinese })
    {
        WindowSnapshotSpec spec;
        spec.state = ShownState::ready;
        spec.language = language;
        spec.page = EditorPage::settings;
        spec.width = 405;
        spec.height = 465;
        addWindow (registry, "settings-smallest-standard-" + languageName (language), spec);
    }

    // Theme and language are left at the spec's defaults, which the name records as standard and
    // English. Passing false keeps this scene out of the fixed set.
    WindowSnapshotSpec doubled;
    doubled.state = ShownState::ready;
    doubled.playingAtBar = 7;
    doubled.pixelScale = 2.0f;
    addWindow (registry, "ready-standard-en-2x", doubled, false);
}

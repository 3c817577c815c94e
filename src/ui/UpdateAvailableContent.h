#pragma once

#include "ui/PluginDraggableDialogContent.h"
#include "ui/ThemePalette.h"
#include "ui/UpdateChoice.h"

#include <functional>

/** Content of the update offer: the version comparison and release notes in a scrolling editor,
    and the buttons "Skip This Version", "Later" and "Download Now", which call onChoice with an
    UpdateChoice value. */
class UpdateAvailableContent : public PluginDraggableDialogContent
{
public:
    UpdateAvailableContent (const ThemePalette& paletteToUse, float s, const juce::String& offerTextToShow, std::function<void (int)> onChoiceFunction);
    ~UpdateAvailableContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ThemePalette palette;
    float scale = 1.0f;
    juce::String offerText;
    std::function<void (int)> onChoice; ///< called with an UpdateChoice value
    juce::TextEditor messageEditor;
    juce::TextButton skipButton, laterButton, downloadButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateAvailableContent)
};

/** The offer's title ("Update Available"), semibold, top-left in (M, M, width - 2M, T + r (4 s)). */
void drawUpdateDialogTitle (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s);

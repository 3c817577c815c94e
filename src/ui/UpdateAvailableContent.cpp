#include "ui/UpdateAvailableContent.h"

#include "ui/DialogHelpers.h"

UpdateAvailableContent::UpdateAvailableContent (const ThemePalette& paletteToUse, float s, const juce::String& offerTextToShow, std::function<void (int)> onChoiceFunction)
    : palette (paletteToUse), scale (s), offerText (offerTextToShow), onChoice (std::move (onChoiceFunction))
{
    // TODO: the notes editor and the three buttons (skip, later, download), added visibly.
}

UpdateAvailableContent::~UpdateAvailableContent() = default;

void UpdateAvailableContent::paint (juce::Graphics& g)
{
    // TODO: drawDialogPanel, then drawUpdateDialogTitle.
    juce::ignoreUnused (g);
}

void UpdateAvailableContent::resized()
{
    // TODO: the notes editor, then the button row of three.
}

void drawUpdateDialogTitle (juce::Graphics& g, juce::Rectangle<float> bounds, const ThemePalette& palette, float s)
{
    // TODO: textUpdateAvailable fitted top-left on one line.
    juce::ignoreUnused (g, bounds, palette, s);
}

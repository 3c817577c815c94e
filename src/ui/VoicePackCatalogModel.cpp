// The voice-pack catalogue: the model of the settings panel's "voicePacks" table.

#include "ui/SettingsPanel.h"

#include "ui/UiFonts.h"
#include "ui/VoicePackNameCell.h"
#include "ui/VoicePackStatusCell.h"

using VoicePackCatalogModel = SettingsPanel::VoicePackCatalogModel;

VoicePackCatalogModel::VoicePackCatalogModel() = default;
VoicePackCatalogModel::~VoicePackCatalogModel() = default;

void VoicePackCatalogModel::updateRows (int currentVoiceToShow, std::optional<SpeechVoicePack> selectedVoiceToShow)
{
    currentVoice = currentVoiceToShow;
    selectedVoice = selectedVoiceToShow;
    // TODO: rows = the voice-pack list. listVoicePacks blocks until the speech pack has been read:
    // on the message thread use listVoicePacksIfLoaded.
}

void VoicePackCatalogModel::setThemePalette (const ThemePalette& newPalette, float s)
{
    palette = newPalette;
    scale = juce::jmax (s, 0.75f);
}

void VoicePackCatalogModel::setOnSelectVoicePack (std::function<void (SpeechVoicePack)> function)
{
    // TODO: replace only when it is a different object.
    onSelectVoicePack = std::move (function);
}

void VoicePackCatalogModel::setOnSwitchVoicePack (std::function<void (SpeechVoicePack)> function)
{
    // TODO: replace only when it is a different object.
    onSwitchVoicePack = std::move (function);
}

VoicePackStatusDisplay VoicePackCatalogModel::statusForRow (int row) const
{
    // TODO: "Not Installed", "Installed", "Installed · Current", "Installed · Selected".
    juce::ignoreUnused (row);
    return {};
}

int VoicePackCatalogModel::getNumRows()
{
    return (int) rows.size();
}

void VoicePackCatalogModel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
    // TODO: current, selected, alternating fills and the bottom divider.
    juce::ignoreUnused (g, rowNumber, width, height, rowIsSelected);
}

void VoicePackCatalogModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    // The cells are components (refreshComponentForCell); nothing is painted here.
    juce::ignoreUnused (g, rowNumber, columnId, width, height, rowIsSelected);
}

juce::Component* VoicePackCatalogModel::refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected, juce::Component* existingComponentToUpdate)
{
    // TODO: a VoicePackNameCell for column 11, a VoicePackStatusCell for column 12.
    juce::ignoreUnused (rowNumber, columnId, isRowSelected);
    delete existingComponentToUpdate;
    return nullptr;
}

void VoicePackCatalogModel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent& event)
{
    // TODO: select an installed voice that is not current (status column only).
    juce::ignoreUnused (rowNumber, columnId, event);
}

void VoicePackCatalogModel::cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& event)
{
    // TODO: ask to switch to an installed voice (status column only).
    juce::ignoreUnused (rowNumber, columnId, event);
}

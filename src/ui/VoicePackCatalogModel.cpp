// The voice-pack catalogue: the model of the settings panel's "voicePacks" table. A single click on
// the status of an installed voice that is not current selects it; a double click on the status of
// an installed voice asks to switch to it. Both only call the owner's functions.

#include "ui/SettingsPanel.h"

#include "support/InterfaceLabels.h"
#include "ui/UiFonts.h"
#include "ui/VoicePackNameCell.h"
#include "ui/VoicePackStatusCell.h"

using VoicePackCatalogModel = SettingsPanel::VoicePackCatalogModel;

namespace
{
constexpr int nameColumn = 11;
constexpr int statusColumn = 12;

const juce::String statusSeparator = juce::String::fromUTF8 (" \xc2\xb7 "); // blank, U+00B7, blank
} // namespace

VoicePackCatalogModel::VoicePackCatalogModel() = default;
VoicePackCatalogModel::~VoicePackCatalogModel() = default;

void VoicePackCatalogModel::updateRows (int currentVoiceToShow, std::optional<SpeechVoicePack> selectedVoiceToShow)
{
    currentVoice = currentVoiceToShow;
    selectedVoice = selectedVoiceToShow;

    // Reading the speech pack blocks until its one load has finished; the message thread only
    // takes the list once it has. Until then the rows stay as they were (none at first).
    if (auto packs = listVoicePacksIfLoaded())
        rows = std::move (*packs);
}

void VoicePackCatalogModel::setThemePalette (const ThemePalette& newPalette, float s)
{
    palette = newPalette;
    scale = juce::jmax (s, 0.75f);
}

// Both setters take the function by value: the one handed in is always an object of its own, so
// it always replaces the stored one.
void VoicePackCatalogModel::setOnSelectVoicePack (std::function<void (SpeechVoicePack)> function)
{
    onSelectVoicePack = std::move (function);
}

void VoicePackCatalogModel::setOnSwitchVoicePack (std::function<void (SpeechVoicePack)> function)
{
    onSwitchVoicePack = std::move (function);
}

VoicePackStatusDisplay VoicePackCatalogModel::statusForRow (int row) const
{
    if (row < 0 || row >= (int) rows.size())
        return { {}, juce::Colour(), juce::Colour() };

    const auto& info = rows[(size_t) row];
    const auto selector = selectorTextColour (palette);
    const auto isCurrent = (juce::int32) info.voice == currentVoice;
    const auto isSelected = selectedVoice.has_value() && *selectedVoice == info.voice;

    if (! info.installed)
        return { textNotInstalled(), palette.textMuted, selector };

    if (isCurrent)
        return { textInstalled() + statusSeparator + textCurrent(), selector, selector };

    if (isSelected)
        return { textInstalled() + statusSeparator + textSelected(), palette.textSecondary, selector };

    return { textInstalled(), palette.text, selector };
}

int VoicePackCatalogModel::getNumRows()
{
    return (int) rows.size();
}

void VoicePackCatalogModel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    const auto voice = rows[(size_t) rowNumber].voice;

    if ((juce::int32) voice == currentVoice)
        g.fillAll (palette.highlight);
    else if (selectedVoice.has_value() && *selectedVoice == voice)
        g.fillAll (palette.well);
    else
        g.fillAll (rowNumber % 2 != 0 ? palette.rowAlt : palette.surface);

    if (width > 0)
    {
        g.setColour (palette.divider);
        g.fillRect (0, height - 1, width, 1);
    }
}

void VoicePackCatalogModel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    // The cells are components (refreshComponentForCell); nothing is painted here.
    juce::ignoreUnused (g, rowNumber, columnId, width, height, rowIsSelected);
}

juce::Component* VoicePackCatalogModel::refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existingComponentToUpdate)
{
    if ((columnId != nameColumn && columnId != statusColumn) || rowNumber < 0 || rowNumber >= (int) rows.size())
    {
        delete existingComponentToUpdate;
        return nullptr;
    }

    const auto& info = rows[(size_t) rowNumber];

    if (columnId == nameColumn)
    {
        auto* cell = dynamic_cast<VoicePackNameCell*> (existingComponentToUpdate);

        if (cell == nullptr)
        {
            delete existingComponentToUpdate;
            cell = new VoicePackNameCell();
            cell->setOpaque (false);
        }

        const auto isCurrent = (juce::int32) info.voice == currentVoice;
        const auto isSelected = selectedVoice.has_value() && *selectedVoice == info.voice;
        const auto colour = isCurrent ? selectorTextColour (palette) : isSelected ? palette.textSecondary
                                                                                  : palette.text;
        cell->setContent (info.displayName, colour, scale);
        return cell;
    }

    auto* cell = dynamic_cast<VoicePackStatusCell*> (existingComponentToUpdate);

    if (cell == nullptr)
    {
        delete existingComponentToUpdate;
        cell = new VoicePackStatusCell();
        cell->setOpaque (false);
    }

    const auto display = statusForRow (rowNumber);
    cell->setContent (
        display.text,
        display.textColour,
        display.accentColour,
        scale,
        rowNumber,
        [this] (int row, const juce::MouseEvent& event)
        { cellClicked (row, statusColumn, event); },
        [this] (int row, const juce::MouseEvent& event)
        { cellDoubleClicked (row, statusColumn, event); });
    return cell;
}

void VoicePackCatalogModel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != statusColumn || rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    const auto& info = rows[(size_t) rowNumber];

    if (info.installed && (juce::int32) info.voice != currentVoice && onSelectVoicePack != nullptr)
    {
        // The owner's answer updates the rows (and so this model's functions): call a copy.
        const auto select = onSelectVoicePack;
        select (info.voice);
    }
}

void VoicePackCatalogModel::cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != statusColumn || rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    const auto& info = rows[(size_t) rowNumber];

    if (info.installed && onSwitchVoicePack != nullptr)
    {
        const auto switchTo = onSwitchVoicePack;
        switchTo (info.voice);
    }
}

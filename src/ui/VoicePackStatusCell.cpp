/*
 * Shows one catalogue status as text. Under the mouse it gains a tinted rounded background, the
 * brighter accent colour, a semibold font and a pointing cursor. The catalogue hands in the row
 * and both click functions on every refresh through setContent. mouseUp and mouseDoubleClick then
 * call those functions with that row, so a click reaches the row the cell was last set up for.
 */
#include "ui/VoicePackStatusCell.h"

#include "ui/UiFonts.h"

VoicePackStatusCell::VoicePackStatusCell() = default;
VoicePackStatusCell::~VoicePackStatusCell() = default;

void VoicePackStatusCell::setContent (juce::String newText,
                                      juce::Colour newTextColour,
                                      juce::Colour newAccentColour,
                                      float newScale,
                                      int row,
                                      ClickFunction clickFunction,
                                      ClickFunction doubleClickFunction)
{
    // The functions are stored before the unchanged check, so even a call that leaves the display
    // as it was installs the newly handed functions.
    onCellClick = std::move (clickFunction);
    onCellDoubleClick = std::move (doubleClickFunction);

    // The settings page refreshes the catalogue every status tick: repaint only what changed.
    if (text == newText && textColour == newTextColour && accentColour == newAccentColour && scale == newScale && rowIndex == row)
        return;

    text = std::move (newText);
    textColour = newTextColour;
    accentColour = newAccentColour;
    scale = newScale;
    rowIndex = row;
    repaint();
}

void VoicePackStatusCell::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void VoicePackStatusCell::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void VoicePackStatusCell::mouseUp (const juce::MouseEvent& event)
{
    // A drag across the cell is no click, and the second click of a double click is the double
    // click's alone.
    if (event.mouseWasDraggedSinceMouseDown() || event.getNumberOfClicks() != 1 || onCellClick == nullptr)
        return;

    // The answer may refresh this cell (and replace its functions): call a copy, touch nothing after.
    const auto click = onCellClick;
    // rowIndex stays -1 until the first setContent sets it.
    click (rowIndex, event);
}

void VoicePackStatusCell::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (onCellDoubleClick == nullptr)
        return;

    const auto doubleClick = onCellDoubleClick;
    doubleClick (rowIndex, event);
}

void VoicePackStatusCell::paint (juce::Graphics& g)
{
    // The same inset as the name cell: 4 pixels on each side, and no text width below 9 pixels.
    const auto width = getWidth() >= 9 ? getWidth() - 8 : 0;
    const auto height = juce::jmax (getHeight(), 0);

    if (hovered)
    {
        // The hover background sits 2 pixels in from each edge, with a 4-pixel corner radius.
        g.setColour (accentColour.withAlpha ((juce::uint8) 0x38));
        g.fillRoundedRectangle (juce::Rectangle<int> (2, 2, juce::jmax (getWidth() - 4, 0), juce::jmax (getHeight() - 4, 0)).toFloat(), 4.0f);
        g.setColour (accentColour.brighter (0.2f));
        g.setFont (juce::Font (makeUiFont (12.0f * scale, UiFontStyle::semibold)));
    }
    else
    {
        g.setColour (textColour);
        g.setFont (juce::Font (makeUiFont (12.0f * scale)));
    }

    g.drawText (text, 4, 0, width, height, juce::Justification::centredLeft, true);
}

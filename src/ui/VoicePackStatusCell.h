#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The status cell of the voice-pack catalogue: its text lights up under the mouse; a single
    click and a double click are handed to the catalogue with the row. */
class VoicePackStatusCell : public juce::Component
{
public:
    using ClickFunction = std::function<void (int row, const juce::MouseEvent&)>;

    VoicePackStatusCell();
    ~VoicePackStatusCell() override;

    /** Stores the values (texts and functions moved in) and repaints. */
    void setContent (juce::String newText,
                     juce::Colour newTextColour,
                     juce::Colour newAccentColour,
                     float newScale,
                     int row,
                     ClickFunction clickFunction,
                     ClickFunction doubleClickFunction);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    int getRowIndex() const noexcept { return rowIndex; }
    const juce::String& getText() const noexcept { return text; }
    bool isHovered() const noexcept { return hovered; }

private:
    juce::int32 rowIndex = -1;
    juce::String text;
    juce::Colour textColour, accentColour;
    float scale = 1.0f;
    bool hovered = false;
    ClickFunction onCellClick, onCellDoubleClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePackStatusCell)
};

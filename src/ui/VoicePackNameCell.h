#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The name cell of the voice-pack catalogue: the voice's display name, centred-left with an
    ellipsis. Takes no mouse clicks. */
class VoicePackNameCell : public juce::Component
{
public:
    VoicePackNameCell();
    ~VoicePackNameCell() override;

    /** Stores the values (the text moved in) and repaints. */
    void setContent (juce::String newText, juce::Colour colour, float newScale);

    void paint (juce::Graphics& g) override;

    const juce::String& getText() const noexcept { return text; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    float getScale() const noexcept { return scale; }

private:
    juce::String text;
    juce::Colour textColour;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePackNameCell)
};

#include "editor/CuewrightAudioProcessorEditor.h"

#include "engine/CuewrightAudioProcessor.h"

CuewrightAudioProcessorEditor::CuewrightAudioProcessorEditor (CuewrightAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      cuewrightProcessor (processorToEdit)
{
    setSize (540, 620);
}

CuewrightAudioProcessorEditor::~CuewrightAudioProcessorEditor()
{
    cuewrightProcessor.prepareForShutdown();
}

void CuewrightAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e2126));
    g.setColour (juce::Colours::white);
    g.setFont (18.0f);
    g.drawFittedText (cuewrightProcessor.getName() + " " + cuewrightProcessor.getStatus().stateMessage,
                      getLocalBounds().reduced (20),
                      juce::Justification::centred,
                      3);
}

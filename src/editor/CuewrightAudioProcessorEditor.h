#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CuewrightAudioProcessor;

/** The plug-in window. */
class CuewrightAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CuewrightAudioProcessorEditor (CuewrightAudioProcessor& processorToEdit);
    ~CuewrightAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    CuewrightAudioProcessor& cuewrightProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuewrightAudioProcessorEditor)
};

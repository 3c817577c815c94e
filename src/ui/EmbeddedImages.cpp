#include "ui/EmbeddedImages.h"

// TODO: the texture resources are not embedded yet; every image is null until they are.

juce::Image getEmbeddedImage (EmbeddedImageId id)
{
    juce::ignoreUnused (id);
    return {};
}

juce::Image buttonFaceTextureImage (int mode)
{
    juce::ignoreUnused (mode);
    return {};
}

juce::Image panelTextureImage (int mode)
{
    juce::ignoreUnused (mode);
    return {};
}

void drawRoundedTexture (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, const juce::Image& image, float opacity)
{
    juce::ignoreUnused (g, area, cornerSize, image, opacity);
}

void tileImage (juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image, float opacity)
{
    juce::ignoreUnused (g, area, image, opacity);
}

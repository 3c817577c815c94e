#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The texture images compiled into the program (8-bit RGBA PNGs). */
enum class EmbeddedImageId : juce::int32
{
    buttonFaceStandard = 0, ///< 512 x 128, fine dark-navy noise: the Standard primary-button face
    buttonFaceTactical = 1, ///< 512 x 128, fine dark-green noise: the Tactical primary-button face
    panelStandard = 2,      ///< 128 x 128, dark-navy weave: Standard display windows and panels
    panelTactical = 3       ///< 128 x 128, dark-olive texture: Tactical panels, the airport switch
};

/** The decoded image, decoded on first request and kept until JUCE shuts down (the same shared
    image every time until then); an unknown id or undecodable bytes give a null image. Message
    thread. */
juce::Image getEmbeddedImage (EmbeddedImageId id);

/** buttonFaceTactical for mode 1, buttonFaceStandard otherwise. */
juce::Image buttonFaceTextureImage (int mode);

/** panelTactical for mode 1, panelStandard otherwise. */
juce::Image panelTextureImage (int mode);

/** The image tiled inside a rounded rectangle; nothing for a null image or an empty area. */
void drawRoundedTexture (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, const juce::Image& image, float opacity);

/** The image tiled over the area from its top-left corner (the last row and column cropped, not
    scaled); tiles outside the clip region are skipped. */
void tileImage (juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image, float opacity);

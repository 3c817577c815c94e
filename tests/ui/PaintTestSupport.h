#pragma once

// Small helpers for pixel tests of the paint helpers: draw into an image, then probe pixels.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace PaintTest
{
/** An ARGB image of the size, filled with the background (transparent by default), with
    `draw` run on a Graphics over it. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    if (! background.isTransparent())
        g.fillAll (background);

    draw (g);
    return image;
}

/** The pixel as 0xAARRGGBB (not premultiplied). */
inline juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

inline juce::uint8 alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

/** The smallest rectangle holding every pixel whose alpha is above the threshold (empty when
    none is). */
inline juce::Rectangle<int> paintedBounds (const juce::Image& image, int alphaThreshold = 0)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}

/** Number of pixels whose alpha is above 0. */
inline int paintedPixelCount (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;

    return count;
}

/** True when the two colours differ by at most `tolerance` in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
           && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

/** What `colour` gives when painted at full coverage over an opaque `background`. */
inline juce::Colour over (juce::Colour background, juce::Colour colour)
{
    return background.overlaidWith (colour);
}

/** The colour as a transparent image stores it after a full-coverage fill (premultiplied
    storage rounds the channels of translucent colours). */
inline juce::Colour stored (juce::Colour colour)
{
    return render (1, 1, [&] (juce::Graphics& g)
                   { g.fillAll (colour); })
        .getPixelAt (0, 0);
}

/** The colour as stored after filling `colour` over `background` on a transparent image. */
inline juce::Colour stored (juce::Colour background, juce::Colour colour)
{
    return render (1, 1, [&] (juce::Graphics& g)
                   {
                           g.fillAll (background);
                           g.fillAll (colour); })
        .getPixelAt (0, 0);
}

/** "AARRGGBB", for messages. */
inline juce::String hex (juce::Colour c)
{
    return c.toDisplayString (true);
}
} // namespace PaintTest

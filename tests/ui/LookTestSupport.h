#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

/** Pixel probes for the look tests: paint into a software image, then ask where the ink is and
    what colour it has. */
namespace LookTestSupport
{
/** A software ARGB image of the size, filled with the background, with the painting on it. */
inline juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& paint, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

/** The smallest rectangle holding every pixel whose alpha is above the threshold (empty when
    there is none). */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaAbove = 0, juce::Rectangle<int> within = {})
{
    const auto area = within.isEmpty() ? image.getBounds() : within.getIntersection (image.getBounds());
    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** The smallest rectangle holding every pixel that differs from the background by more than the
    tolerance in some channel (for text drawn on a filled box). */
inline juce::Rectangle<int> boundsOfPixelsUnlike (const juce::Image& image, juce::Colour background, int tolerance = 24)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getRed() - background.getRed()) > tolerance || std::abs (p.getGreen() - background.getGreen()) > tolerance
                || std::abs (p.getBlue() - background.getBlue()) > tolerance || std::abs (p.getAlpha() - background.getAlpha()) > tolerance)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }

    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

/** How many rows of the ink's bounds have ink (alpha above the threshold) in their middle three
    columns. A tall cross like "中" is inked there from top to bottom, while the box a face draws
    for a missing glyph is hollow in the middle. */
inline int rowsInkedThroughTheMiddle (const juce::Image& image, juce::Rectangle<int> ink, int alphaAbove)
{
    int inkedRows = 0;

    for (int y = ink.getY(); y < ink.getBottom(); ++y)
    {
        bool inked = false;

        for (int x = ink.getCentreX() - 1; x <= ink.getCentreX() + 1; ++x)
            inked = inked || image.getPixelAt (x, y).getAlpha() > alphaAbove;

        inkedRows += inked ? 1 : 0;
    }

    return inkedRows;
}

inline bool hasInk (const juce::Image& image, juce::Rectangle<int> within = {}, int alphaAbove = 0)
{
    return ! inkBounds (image, alphaAbove, within).isEmpty();
}

inline int countDifferentPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    int different = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (std::abs (p.getAlpha() - q.getAlpha()) > tolerance || std::abs (p.getRed() - q.getRed()) > tolerance
                || std::abs (p.getGreen() - q.getGreen()) > tolerance || std::abs (p.getBlue() - q.getBlue()) > tolerance)
                ++different;
        }

    return different;
}

/** The most opaque pixel of the area (the first one found when several tie). */
inline juce::Colour mostOpaquePixel (const juce::Image& image, juce::Rectangle<int> within = {})
{
    const auto area = within.isEmpty() ? image.getBounds() : within.getIntersection (image.getBounds());
    juce::Colour best = juce::Colours::transparentBlack;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);

    return best;
}

/** Channel by channel within the tolerance, alpha included. */
inline bool closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    return std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance && std::abs (actual.getRed() - expected.getRed()) <= tolerance
           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

/** Red, green and blue summed over the area: how bright it is. */
inline double brightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            sum += p.getRed() + p.getGreen() + p.getBlue();
        }

    return sum;
}

/** The relative luminance of an sRGB colour (0 black to 1 white), its alpha ignored. */
inline double relativeLuminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 channel)
    {
        const auto v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };

    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

/** How well two opaque colours stand apart: 1 for equal colours, 21 for black on white (the
    measure readability guidelines ask 4.5 of small text and 3 of a control's outline for). */
inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

/** A hex string of the colour, for failure messages. */
inline std::string hex (juce::Colour c) { return c.toDisplayString (true).toStdString(); }
} // namespace LookTestSupport

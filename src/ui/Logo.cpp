#include "ui/Logo.h"

#include "CuewrightImageData.h"

const juce::Drawable* getLogoDrawable()
{
    // Parsed once, even under concurrent first calls; null when the document cannot be parsed.
    // Never released: it lives as long as the process, past JUCE's own shutdown.
    static const juce::Drawable* const logo =
        juce::Drawable::createFromImageData (CuewrightImageData::cuewrightlogo_svg, (size_t) CuewrightImageData::cuewrightlogo_svgSize).release();

    return logo;
}

void recolourDrawable (juce::Drawable& drawable, juce::Colour colour)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&drawable))
    {
        const juce::FillType fill (colour);

        // The setters repaint only when the fill really changes.
        shape->setFill (fill);

        if (shape->getStrokeType().getStrokeThickness() > 0.0f)
            shape->setStrokeFill (fill);

        return;
    }

    for (auto* child : drawable.getChildren())
        if (auto* childDrawable = dynamic_cast<juce::Drawable*> (child))
            recolourDrawable (*childDrawable, colour);
}

void drawLogo (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour colour)
{
    const auto* logo = getLogoDrawable();

    if (rect.isEmpty() || logo == nullptr)
        return;

    const auto tinted = logo->createCopy();
    recolourDrawable (*tinted, colour);

    // Centred, and never enlarged above the mark's natural 124-unit size.
    tinted->drawWithin (g, rect.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

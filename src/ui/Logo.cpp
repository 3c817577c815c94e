#include "ui/Logo.h"

#include "CuewrightImageData.h"

namespace
{
/** The parsed logo. Made on first use and deleted when JUCE shuts down (in a plug-in: once the
    host has deleted the module's last instance); the next request parses it again. Made once even
    under concurrent first calls. */
class LogoHolder final : private juce::DeletedAtShutdown
{
public:
    LogoHolder()
        : logo (juce::Drawable::createFromImageData (CuewrightImageData::cuewrightlogo_svg, (size_t) CuewrightImageData::cuewrightlogo_svgSize))
    {
    }

    ~LogoHolder() override { clearSingletonInstance(); }

    const std::unique_ptr<juce::Drawable> logo; // null when the document cannot be parsed

    JUCE_DECLARE_SINGLETON (LogoHolder, false)
    JUCE_DECLARE_NON_COPYABLE (LogoHolder)
};

JUCE_IMPLEMENT_SINGLETON (LogoHolder)
} // namespace

const juce::Drawable* getLogoDrawable()
{
    return LogoHolder::getInstance()->logo.get();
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

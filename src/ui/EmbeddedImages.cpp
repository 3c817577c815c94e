#include "ui/EmbeddedImages.h"

#include "CuewrightImageData.h"

#include <array>
#include <optional>

namespace
{
struct EmbeddedImageBytes
{
    const char* data;
    int size;
};

constexpr int numEmbeddedImages = 4;

/** The PNG bytes of an id, or nothing for a value outside the enum. */
std::optional<EmbeddedImageBytes> bytesFor (EmbeddedImageId id)
{
    switch (id)
    {
        case EmbeddedImageId::buttonFaceStandard:
            return EmbeddedImageBytes{ CuewrightImageData::buttonfacestandard_png, CuewrightImageData::buttonfacestandard_pngSize };
        case EmbeddedImageId::buttonFaceTactical:
            return EmbeddedImageBytes{ CuewrightImageData::buttonfacetactical_png, CuewrightImageData::buttonfacetactical_pngSize };
        case EmbeddedImageId::panelStandard:
            return EmbeddedImageBytes{ CuewrightImageData::panelstandard_png, CuewrightImageData::panelstandard_pngSize };
        case EmbeddedImageId::panelTactical:
            return EmbeddedImageBytes{ CuewrightImageData::paneltactical_png, CuewrightImageData::paneltactical_pngSize };
    }

    return std::nullopt;
}

/** One decoded image per id. Made on first use and deleted when JUCE shuts down (in a plug-in:
    once the host has deleted the module's last instance), so the pixels do not outlive the module;
    a later request decodes again. Made once even under concurrent first calls; its entries are
    filled on the message thread only. */
class EmbeddedImageCache final : private juce::DeletedAtShutdown
{
public:
    EmbeddedImageCache() = default;
    ~EmbeddedImageCache() override { clearSingletonInstance(); }

    std::array<juce::Image, numEmbeddedImages> images;

    JUCE_DECLARE_SINGLETON (EmbeddedImageCache, false)
    JUCE_DECLARE_NON_COPYABLE (EmbeddedImageCache)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedImageCache)

std::array<juce::Image, numEmbeddedImages>& imageCache()
{
    return EmbeddedImageCache::getInstance()->images;
}
} // namespace

juce::Image getEmbeddedImage (EmbeddedImageId id)
{
    const auto bytes = bytesFor (id);

    if (! bytes.has_value())
        return {};

    auto& entry = imageCache()[(size_t) id];

    // A failed decode leaves the entry null, so a later request tries again.
    if (! entry.isValid())
        entry = juce::ImageFileFormat::loadFrom (bytes->data, (size_t) bytes->size);

    return entry;
}

juce::Image buttonFaceTextureImage (int mode)
{
    return getEmbeddedImage (mode == 1 ? EmbeddedImageId::buttonFaceTactical : EmbeddedImageId::buttonFaceStandard);
}

juce::Image panelTextureImage (int mode)
{
    return getEmbeddedImage (mode == 1 ? EmbeddedImageId::panelTactical : EmbeddedImageId::panelStandard);
}

void drawRoundedTexture (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, const juce::Image& image, float opacity)
{
    if (! image.isValid() || area.isEmpty())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, cornerSize);
    g.reduceClipRegion (clip);
    tileImage (g, area, image, opacity);
}

void tileImage (juce::Graphics& g, juce::Rectangle<float> area, const juce::Image& image, float opacity)
{
    if (! image.isValid() || area.isEmpty())
        return;

    const auto imageWidth = (float) image.getWidth();
    const auto imageHeight = (float) image.getHeight();

    g.setOpacity (opacity);

    // Tiles are placed from the area's top-left corner; the last row and column are cropped, never
    // scaled, and tiles outside the clip region are skipped.
    for (auto y = area.getY(); y < area.getBottom(); y += imageHeight)
    {
        for (auto x = area.getX(); x < area.getRight(); x += imageWidth)
        {
            const juce::Rectangle<int> tile (juce::roundToInt (x),
                                             juce::roundToInt (y),
                                             juce::roundToInt (juce::jmin (area.getRight() - x, imageWidth)),
                                             juce::roundToInt (juce::jmin (area.getBottom() - y, imageHeight)));

            if (tile.isEmpty() || ! g.clipRegionIntersects (tile))
                continue;

            g.drawImage (image, tile.getX(), tile.getY(), tile.getWidth(), tile.getHeight(), 0, 0, tile.getWidth(), tile.getHeight());
        }
    }

    g.setOpacity (1.0f);
}

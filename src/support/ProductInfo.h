#pragma once

#include <juce_core/juce_core.h>

/** Fixed facts about this build of the product. The outside addresses come from the build's
    settings (cmake/CuewrightSettings.cmake), so a release can point them elsewhere without code.
*/
namespace ProductInfo
{
    inline constexpr const char* name = "Cuewright";
    inline constexpr const char* version = "1.5.0";

    /** Identifies the record build in start-up lines and reports; empty in this version. */
    inline constexpr const char* buildId = "";

    /** Release-feed addresses built in, in the order they are asked. */
    inline juce::StringArray builtInUpdateFeeds()
    {
        return juce::StringArray::fromTokens (CUEWRIGHT_UPDATE_FEEDS, "|", {});
    }

    inline juce::String makerSite()      { return CUEWRIGHT_MAKER_SITE; }
    inline juce::String productPage()    { return CUEWRIGHT_PRODUCT_PAGE; }
    inline juce::String releasesPage()   { return CUEWRIGHT_RELEASES_PAGE; }
    inline juce::String supportMailbox() { return CUEWRIGHT_SUPPORT_MAILBOX; }
} // namespace ProductInfo

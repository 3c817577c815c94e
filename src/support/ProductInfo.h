#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Fixed facts about this build of the product. The outside addresses come from the build's
    settings (cmake/CuewrightSettings.cmake), so a release can point them elsewhere without code.
    A build made without them has none: it asks no release feed, links to no web page and names no
    support mailbox (each user of an address says what it does instead).
*/
namespace ProductInfo
{
    inline constexpr const char* name = "Cuewright";
    inline constexpr const char* version = "1.5.0";

    /** Identifies the record build in start-up lines and reports; empty in this version. */
    inline constexpr const char* buildId = "";

    /** Every address the product may reach outside the machine; an empty one is not set. */
    struct Addresses
    {
        juce::StringArray updateFeeds; ///< release-feed addresses, asked in this order
        juce::String makerSite;        ///< the settings page's logo
        juce::String productPage;
        juce::String releasesPage;
        juce::String supportMailbox;   ///< where feedback reports are mailed
    };

    /** The addresses this build was made with. */
    Addresses builtInAddresses();

    /** The addresses in force: the build's, unless a test put others in their place. Any thread. */
    Addresses addresses();

    /** Test seam: puts other addresses in force (none: the build's again). */
    void setAddressesForTesting (std::optional<Addresses> replacement);

    inline juce::StringArray builtInUpdateFeeds() { return addresses().updateFeeds; }
    inline juce::String makerSite()               { return addresses().makerSite; }
    inline juce::String productPage()             { return addresses().productPage; }
    inline juce::String releasesPage()            { return addresses().releasesPage; }
    inline juce::String supportMailbox()          { return addresses().supportMailbox; }
} // namespace ProductInfo

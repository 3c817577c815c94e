/*
 * Supplies the product's outside addresses, either as they were built in or as a test has replaced
 * them. A test override kept under a mutex takes precedence over the built-in values. Those are
 * read from the build settings on each call, with whitespace trimmed.
 */
#include "support/ProductInfo.h"

#include <mutex>

namespace
{
    std::mutex lock;
    std::optional<ProductInfo::Addresses> testAddresses; // under lock

    juce::String setting (const char* value)
    {
        return juce::String (value).trim();
    }
} // namespace

namespace ProductInfo
{
    Addresses builtInAddresses()
    {
        Addresses built;

        // Empty pieces are skipped, so a setting such as "a| |b|" gives exactly two feeds, "a" and
        // "b".
        for (const auto& feed : juce::StringArray::fromTokens (CUEWRIGHT_UPDATE_FEEDS, "|", {}))
            if (feed.trim().isNotEmpty())
                built.updateFeeds.add (feed.trim());

        built.makerSite = setting (CUEWRIGHT_MAKER_SITE);
        built.productPage = setting (CUEWRIGHT_PRODUCT_PAGE);
        built.releasesPage = setting (CUEWRIGHT_RELEASES_PAGE);
        built.supportMailbox = setting (CUEWRIGHT_SUPPORT_MAILBOX);
        return built;
    }

    Addresses addresses()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            // The lock covers only the override. The built-in path runs unlocked because it reads
            // nothing but build constants.
            if (testAddresses.has_value())
                return *testAddresses;
        }

        return builtInAddresses();
    }

    void setAddressesForTesting (std::optional<Addresses> replacement)
    {
        const std::lock_guard<std::mutex> guard (lock);
        testAddresses = std::move (replacement);
    }
} // namespace ProductInfo

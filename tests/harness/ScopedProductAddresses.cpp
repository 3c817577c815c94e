/*
 * Keeps the addresses in force at construction and puts the given ones in through ProductInfo's
 * test seam. The destructor restores the kept ones, so nested scopes unwind in reverse order.
 */
#include "harness/ScopedProductAddresses.h"

ScopedProductAddresses::ScopedProductAddresses (const ProductInfo::Addresses& addresses)
    : previous (ProductInfo::addresses())
{
    ProductInfo::setAddressesForTesting (addresses);
}

ScopedProductAddresses::~ScopedProductAddresses()
{
    ProductInfo::setAddressesForTesting (previous);
}

ProductInfo::Addresses ScopedProductAddresses::examples()
{
    ProductInfo::Addresses examples;
    // Two update feed entries, both under the reserved example domain.
    examples.updateFeeds = { "https://updates.example.com/v1/release/latest", "https://updates.example.com/release-latest.json" };
    examples.makerSite = "https://www.example.com";
    examples.productPage = "https://www.example.com/cuewright";
    examples.releasesPage = "https://www.example.com/cuewright/releases";
    examples.supportMailbox = "support@example.com";
    return examples;
}

#pragma once

#include "support/ProductInfo.h"

/** Puts other outside addresses in force for its lifetime (ProductInfo's test seam), then the ones
    that were in force before. The test runner puts examples() in force for every test, so a test
    that needs a build without addresses makes one of these with none(). Message thread. */
class ScopedProductAddresses
{
public:
    explicit ScopedProductAddresses (const ProductInfo::Addresses& addresses);
    ~ScopedProductAddresses();

    /** Addresses under example.com, a domain reserved for examples, that no test ever contacts. */
    static ProductInfo::Addresses examples();

    /** A build made without any address. */
    static ProductInfo::Addresses none() { return {}; }

private:
    ProductInfo::Addresses previous;

    ScopedProductAddresses (const ScopedProductAddresses&) = delete;
    ScopedProductAddresses& operator= (const ScopedProductAddresses&) = delete;
};

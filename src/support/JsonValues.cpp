/*
 * Converts juce::var numbers into double, int64 and int32. Doubles bound for an integer go through
 * clampToInteger, which maps non-finite values to 0 and saturates at the target type's limits.
 * Other vars convert as juce::var converts them, and the int32 path clamps through int64.
 */
#include "support/JsonValues.h"

#include <cmath>
#include <limits>

namespace
{
    template <typename Integer>
    Integer clampToInteger (double value) noexcept
    {
        if (! std::isfinite (value))
            return 0;

        constexpr auto lowest = std::numeric_limits<Integer>::min();
        constexpr auto highest = std::numeric_limits<Integer>::max();

        if (value <= static_cast<double> (lowest))
            return lowest;

        // For int64, the highest value converted to double rounds up to 2^63, which is itself out
        // of range. Using >= rather than > clamps that value instead of casting it.
        if (value >= static_cast<double> (highest))
            return highest;

        return static_cast<Integer> (value);
    }
} // namespace

namespace JsonValues
{
    double readDouble (const juce::var& value)
    {
        const auto number = static_cast<double> (value);
        // NaN and the infinities become 0.0; every other value passes through unchanged.
        return std::isfinite (number) ? number : 0.0;
    }

    juce::int64 readInt64 (const juce::var& value)
    {
        if (value.isDouble())
            return clampToInteger<juce::int64> (static_cast<double> (value));

        return static_cast<juce::int64> (value);
    }

    juce::int32 readInt32 (const juce::var& value)
    {
        if (value.isDouble())
            return clampToInteger<juce::int32> (static_cast<double> (value));

        // A non-double var is read as int64 first and then clamped, so an int64 of 5000000000
        // gives 2147483647 rather than wrapping.
        return static_cast<juce::int32> (juce::jlimit<juce::int64> (std::numeric_limits<juce::int32>::min(),
                                                                    std::numeric_limits<juce::int32>::max(),
                                                                    static_cast<juce::int64> (value)));
    }
} // namespace JsonValues

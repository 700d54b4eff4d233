/*
 * Teaches fmt to print a Vector2<unsigned int> as "(x:1280 y:720)", so window log lines can pass a
 * size straight to "{}" without formatting it by hand.
 */
#pragma once
// Log formatting of a window size: "(x:1280 y:720)".

#include <fmt/format.h>

#include "foundation/Vector.h"

template <>
struct fmt::formatter<CommonUtilities::Vector2<unsigned int>>
{
    constexpr auto parse(fmt::format_parse_context& aContext) { return aContext.begin(); }

    template <typename FormatContext>
    auto format(const CommonUtilities::Vector2<unsigned int>& aVector, FormatContext& aContext) const
    {
        return fmt::format_to(aContext.out(), "(x:{} y:{})", aVector.x, aVector.y);
    }
};

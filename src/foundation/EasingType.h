#pragma once
// The curve of a timed movement; camera sequences and script pins name it.
// The tables have internal linkage: each including file builds its own copy before main and only
// reads it afterwards, so any thread may use them without locking.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

// Linear, then In, Out and InOut of each family. Stored in one byte.
enum class EasingType : std::uint8_t
{
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InQuart = 7,
    OutQuart = 8,
    InOutQuart = 9,
    InQuint = 10,
    OutQuint = 11,
    InOutQuint = 12,
    InSine = 13,
    OutSine = 14,
    InOutSine = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBack = 22,
    OutBack = 23,
    InOutBack = 24,
    InElastic = 25,
    OutElastic = 26,
    InOutElastic = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
};

// Each type's name by its value, as files and pins write it.
inline constexpr std::string_view EasingTypeNames[] = {
    "Linear",    "InQuad",     "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic", "InQuart",
    "OutQuart",  "InOutQuart", "InQuint",    "OutQuint",     "InOutQuint", "InSine",    "OutSine",    "InOutSine",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",     "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
static_assert(std::size(EasingTypeNames) == std::size_t(EasingType::InOutBounce) + 1);

namespace
{
const std::unordered_map<std::string, EasingType> globalEasingTypeValues = [] {
    std::unordered_map<std::string, EasingType> values;
    for (std::size_t i = 0; i < std::size(EasingTypeNames); ++i)
        values.emplace(EasingTypeNames[i], static_cast<EasingType>(i));
    return values;
}();
const std::unordered_map<EasingType, std::string> globalEasingTypeNames = [] {
    std::unordered_map<EasingType, std::string> names;
    for (std::size_t i = 0; i < std::size(EasingTypeNames); ++i)
        names.emplace(static_cast<EasingType>(i), EasingTypeNames[i]);
    return names;
}();
} // namespace

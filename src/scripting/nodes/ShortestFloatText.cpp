/*
 * Formats a float into a fixed buffer with std::to_chars, and returns empty text if the conversion
 * reports an error.
 */
#include "scripting/nodes/ShortestFloatText.h"

#include <array>
#include <charconv>

std::string ShortestFloatText(float aValue)
{
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), aValue);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

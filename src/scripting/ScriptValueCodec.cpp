/*
 * Implements the non-template codec parts: bool, string and string-list conversion, plus the
 * 8-byte count that prefixes lists. Counts are raw uint64 memory copies, which the static_assert
 * limits to little-endian hosts.
 */
#include "scripting/ScriptValueCodec.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "script values are encoded little-endian as in memory");

namespace ScriptValueCodec
{
bool BoolFromBytes(std::span<const std::uint8_t> someBytes, void* aValue)
{
    // No bytes keep the current value; one byte sets true for anything nonzero, so 0x02 reads as
    // true.
    bool& value = *static_cast<bool*>(aValue);
    // More than one byte is malformed and leaves false.
    if (someBytes.size() > 1)
    {
        value = false;
        return false;
    }
    if (!someBytes.empty())
        value = someBytes[0] != 0;
    return true;
}

void StringToBytes(const void* aValue, std::vector<std::uint8_t>& someBytes)
{
    const auto& text = *static_cast<const std::string*>(aValue);
    someBytes.assign(text.begin(), text.end());
}

bool StringFromBytes(std::span<const std::uint8_t> someBytes, void* aValue)
{
    // Any length is valid; no bytes give an empty string rather than keeping the old one.
    static_cast<std::string*>(aValue)->assign(someBytes.begin(), someBytes.end());
    return true;
}

void WriteCount(std::uint64_t aCount, std::uint8_t* aDestination)
{
    // memcpy needs no alignment; the destination must have 8 writable bytes.
    std::memcpy(aDestination, &aCount, sizeof(aCount));
}

std::uint64_t ReadCount(const std::uint8_t* aSource)
{
    std::uint64_t count = 0;
    std::memcpy(&count, aSource, sizeof(count));
    return count;
}

void StringListToBytes(const void* aValue, std::vector<std::uint8_t>& someBytes)
{
    const auto& list = *static_cast<const std::vector<std::string>*>(aValue);
    // Layout is an 8-byte count, then an 8-byte length and the bytes of each string: {"ab", ""}
    // takes 8 + 10 + 8 = 26 bytes.
    std::size_t total = 8;
    for (const std::string& text : list)
        total += 8 + text.size();
    someBytes.resize(total);
    WriteCount(list.size(), someBytes.data());
    std::size_t cursor = 8;
    for (const std::string& text : list)
    {
        WriteCount(text.size(), someBytes.data() + cursor);
        if (!text.empty())
            std::memcpy(someBytes.data() + cursor + 8, text.data(), text.size());
        cursor += 8 + text.size();
    }
}

bool StringListFromBytes(std::span<const std::uint8_t> someBytes, void* aValue)
{
    auto& list = *static_cast<std::vector<std::string>*>(aValue);
    list.clear();
    if (someBytes.size() < 8)
        return false;
    const std::uint64_t count = ReadCount(someBytes.data());
    // Every string takes at least its 8-byte length.
    if (count > (someBytes.size() - 8) / 8)
        return false;
    std::vector<std::string> decoded(static_cast<std::size_t>(count));
    std::size_t cursor = 8;
    for (std::string& text : decoded)
    {
        // Each earlier length check keeps cursor at or below size, so this subtraction cannot
        // wrap.
        if (someBytes.size() - cursor < 8)
            return false;
        const std::uint64_t length = ReadCount(someBytes.data() + cursor);
        cursor += 8;
        if (length > someBytes.size() - cursor)
            return false;
        text.assign(reinterpret_cast<const char*>(someBytes.data() + cursor), static_cast<std::size_t>(length));
        cursor += static_cast<std::size_t>(length);
    }
    // Decoding into a temporary leaves the list empty on failure, as cleared above. Bytes after
    // the last string are ignored.
    list = std::move(decoded);
    return true;
}
} // namespace ScriptValueCodec

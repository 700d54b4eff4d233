#pragma once
// The byte encoding of script values (the "value" arrays of ".graph" files): fixed-size values
// are their little-endian memory image, strings their bytes, lists a 64-bit count followed by
// the elements. Decoders read nothing past the array and report malformed arrays by returning
// false.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace ScriptValueCodec
{
// Fixed-size values: the value's bytes in memory order.
template <typename T>
void FixedToBytes(const void* aValue, std::vector<std::uint8_t>& someBytes)
{
    static_assert(std::is_trivially_copyable_v<T>);
    someBytes.resize(sizeof(T));
    std::memcpy(someBytes.data(), aValue, sizeof(T));
}

// No bytes keep the value; fewer than its width replace its first bytes; more are malformed and
// leave it all zero bytes.
template <typename T>
bool FixedFromBytes(std::span<const std::uint8_t> someBytes, void* aValue)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (someBytes.size() > sizeof(T))
    {
        std::memset(aValue, 0, sizeof(T));
        return false;
    }
    if (!someBytes.empty())
        std::memcpy(aValue, someBytes.data(), someBytes.size());
    return true;
}

// A stored byte other than 0 or 1 still gives a valid bool (a raw copy would not).
bool BoolFromBytes(std::span<const std::uint8_t> someBytes, void* aValue);

// An address means nothing outside the process that wrote it: a decoded pointer is always null.
template <typename T>
bool PointerFromBytes(std::span<const std::uint8_t> someBytes, void* aValue)
{
    static_assert(std::is_pointer_v<T>);
    *static_cast<T*>(aValue) = nullptr;
    return someBytes.size() <= sizeof(T);
}

void StringToBytes(const void* aValue, std::vector<std::uint8_t>& someBytes);
bool StringFromBytes(std::span<const std::uint8_t> someBytes, void* aValue);

void WriteCount(std::uint64_t aCount, std::uint8_t* aDestination);
std::uint64_t ReadCount(const std::uint8_t* aSource);

template <typename E>
void ListToBytes(const void* aValue, std::vector<std::uint8_t>& someBytes)
{
    static_assert(std::is_trivially_copyable_v<E>);
    const auto& list = *static_cast<const std::vector<E>*>(aValue);
    someBytes.resize(8 + list.size() * sizeof(E));
    WriteCount(list.size(), someBytes.data());
    if (!list.empty())
        std::memcpy(someBytes.data() + 8, list.data(), list.size() * sizeof(E));
}

// The count is checked against the array before anything is allocated, so a file cannot ask for
// more memory than its own size; a malformed array leaves the list empty.
template <typename E>
bool ListFromBytes(std::span<const std::uint8_t> someBytes, void* aValue)
{
    static_assert(std::is_trivially_copyable_v<E>);
    auto& list = *static_cast<std::vector<E>*>(aValue);
    if (someBytes.size() < 8)
    {
        list.clear();
        return false;
    }
    const std::uint64_t count = ReadCount(someBytes.data());
    if (count > (someBytes.size() - 8) / sizeof(E))
    {
        list.clear();
        return false;
    }
    list.assign(static_cast<std::size_t>(count), E());
    if (count > 0)
        std::memcpy(list.data(), someBytes.data() + 8, static_cast<std::size_t>(count) * sizeof(E));
    return true;
}

void StringListToBytes(const void* aValue, std::vector<std::uint8_t>& someBytes);
bool StringListFromBytes(std::span<const std::uint8_t> someBytes, void* aValue);
} // namespace ScriptValueCodec

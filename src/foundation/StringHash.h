#pragma once
// Name ids: a CRC-32 (reflected 0xEDB88320, start 0, no final inversion) of a name's bytes,
// computed at compile time for literals. Also the 64-bit FNV-1a hasher used by string-keyed maps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace CommonUtilities
{
namespace Detail
{
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}
inline constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

// Tables for eight bytes a step: table k advances a byte through k further zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeSlicingTables()
{
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    tables[0] = MakeCrcTable();
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
    return tables;
}
inline constexpr std::array<std::array<std::uint32_t, 256>, 8> SlicingTables = MakeSlicingTables();

constexpr std::uint32_t CrcBytewise(std::uint32_t h, const char* aData, std::size_t aSize)
{
    for (std::size_t i = 0; i < aSize; ++i)
        h = (h >> 8) ^ CrcTable[(h ^ static_cast<std::uint8_t>(aData[i])) & 0xFFu];
    return h;
}

constexpr std::uint32_t Crc(const char* aData, std::size_t aSize)
{
    if (std::is_constant_evaluated() || aSize < 16)
        return CrcBytewise(0, aData, aSize);
    // Long names (text assets, file contents) at run time: eight bytes per step.
    std::uint32_t h = 0;
    std::size_t i = 0;
    const auto byte = [aData](std::size_t aIndex) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(aData[aIndex]));
    };
    for (; i + 8 <= aSize; i += 8)
    {
        const std::uint32_t low = h ^ (byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24);
        const std::uint32_t high = byte(i + 4) | byte(i + 5) << 8 | byte(i + 6) << 16 | byte(i + 7) << 24;
        h = SlicingTables[7][low & 0xFF] ^ SlicingTables[6][(low >> 8) & 0xFF] ^ SlicingTables[5][(low >> 16) & 0xFF] ^
            SlicingTables[4][low >> 24] ^ SlicingTables[3][high & 0xFF] ^ SlicingTables[2][(high >> 8) & 0xFF] ^
            SlicingTables[1][(high >> 16) & 0xFF] ^ SlicingTables[0][high >> 24];
    }
    return CrcBytewise(h, aData + i, aSize - i);
}
} // namespace Detail

template <typename CharT>
struct TStringHash;

template <>
struct TStringHash<char>
{
    constexpr TStringHash() = default;
    constexpr TStringHash(const char* aName) : myHash(Detail::Crc(aName, std::char_traits<char>::length(aName))) {}
    constexpr TStringHash(const std::string& aName) : myHash(Detail::Crc(aName.data(), aName.size())) {}
    constexpr explicit TStringHash(std::string_view aName) : myHash(Detail::Crc(aName.data(), aName.size())) {}

    constexpr bool operator==(const TStringHash& aOther) const { return myHash == aOther.myHash; }
    constexpr bool operator<(const TStringHash& aOther) const { return myHash < aOther.myHash; }

    std::uint32_t myHash = 0;
};

using StringId = TStringHash<char>;

// 64-bit FNV-1a over the bytes of a string: the hasher of the engine's name-keyed maps.
constexpr std::uint64_t Fnv1a64(std::string_view aText)
{
    std::uint64_t h = 14695981039346656037ull;
    for (char c : aText)
    {
        h ^= static_cast<std::uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

struct Fnv1aHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view aText) const { return static_cast<std::size_t>(Fnv1a64(aText)); }
    std::size_t operator()(const std::string& aText) const { return static_cast<std::size_t>(Fnv1a64(aText)); }
    std::size_t operator()(const char* aText) const { return static_cast<std::size_t>(Fnv1a64(aText)); }
};
} // namespace CommonUtilities

template <>
struct std::hash<CommonUtilities::TStringHash<char>>
{
    std::size_t operator()(const CommonUtilities::TStringHash<char>& aId) const noexcept { return aId.myHash; }
};

#pragma once
// The fuzzer's input as a std::istream, read in place, for the loaders' stream entry points.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

#include "foundation/AssetLogCategories.h"

namespace Fuzz
{
class MemoryBuffer : public std::streambuf
{
public:
    MemoryBuffer(const std::uint8_t* aData, std::size_t aSize)
    {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(aData));
        setg(begin, begin, begin + aSize);
    }
};

// Refusals are the normal outcome of fuzzed input; writing each would only slow the search down.
inline void SilenceAssetLogs()
{
    LogAssetManager.myVerbosity = 0;
    LogAssets.myVerbosity = 0;
}

// Feeds the bytes to an asset's stream loader. A load that reports success must have built its
// resource, and a refusal must not have.
template <typename AssetType>
bool LoadFromBytes(AssetType& anAsset, const std::uint8_t* aData, std::size_t aSize, const char* aPath)
{
    MemoryBuffer buffer(aData, aSize);
    std::istream stream(&buffer);
    const bool loaded = anAsset.LoadFromStream(stream, aPath);
    if (loaded != (anAsset.myResource != nullptr))
        __builtin_trap();
    return loaded;
}

// Keeps the compiler from dropping reads whose only purpose is to touch memory.
inline void Consume(std::size_t aValue)
{
    volatile std::size_t sink = aValue;
    (void)sink;
}
} // namespace Fuzz

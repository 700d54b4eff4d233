#pragma once
// Hasher of the id-keyed tables of graphs and nodes: 64-bit FNV-1a over the id's four bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "foundation/StringHash.h"

struct ScriptGraphIdHash
{
    std::size_t operator()(std::int32_t aId) const
    {
        char bytes[sizeof(aId)];
        std::memcpy(bytes, &aId, sizeof(aId));
        return static_cast<std::size_t>(CommonUtilities::Fnv1a64(std::string_view(bytes, sizeof(bytes))));
    }
};

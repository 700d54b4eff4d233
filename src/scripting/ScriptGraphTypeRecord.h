#pragma once
// One registration in the script schema: a value type or a node class, with the functions that
// make, copy and encode its values.

#include <cstdint>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "scripting/ScriptNamePins.h"

using ScriptValueCreateFn = void* (*)();
using ScriptValueDestroyFn = void (*)(void* aInstance);
using ScriptValueCopyFn = void (*)(const void* aSource, void* aDestination);
// Replaces the array's contents with the value's encoding.
using ScriptValueToBytesFn = void (*)(const void* aValue, std::vector<std::uint8_t>& someBytes);
// Decodes into an existing value; false when the bytes are malformed (the value then holds what
// the type's decoder leaves for that case).
using ScriptValueFromBytesFn = bool (*)(std::span<const std::uint8_t> someBytes, void* aValue);

struct ScriptGraphTypeRecord
{
    std::string myName;
    std::type_index myType = typeid(void);
    std::uint64_t mySize = 0;
    std::uint32_t myAlignment = 0;
    void* myPrototype = nullptr;
    ScriptValueCreateFn myCreate = nullptr;
    ScriptValueDestroyFn myDestroy = nullptr;
    // Empty for node classes: nodes are neither copied nor encoded.
    ScriptValueCopyFn myCopy = nullptr;
    ScriptValueToBytesFn myToBytes = nullptr;
    ScriptValueFromBytesFn myFromBytes = nullptr;
    // A node class's inputs that name something and what each names, and what it needs of the
    // objects its object inputs receive (ScriptNamePins.h); empty for value types.
    std::span<const ScriptNamePin> myNamePins;
    std::span<const ScriptObjectPin> myObjectPins;
};

#pragma once
// What scene population hands a game-object factory about one level actor. Built on the stack
// and valid only during the factory call.

#include <cstdint>

struct FactoryBounds;

struct FactoryInfo
{
    std::uint64_t myTagCount = 0;
    // The actor's tags as written in the level ("Key:Value"), the factory tag included.
    const char** myTags = nullptr;
    std::uint64_t myBoundsCount = 0;
    // The actor's collision shapes, in level order.
    FactoryBounds* myBounds = nullptr;
};

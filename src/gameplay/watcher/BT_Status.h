#pragma once
// The result of a behaviour-tree node's run, also the watcher sight test's answer.

#include <cstdint>

enum class BT_Status : std::int32_t
{
    Running = 0,
    Success = 1,
    Failure = 2,
    // Never updated yet; no Update returns it.
    Invalid = 3,
};

enum class BT_NodeType : std::int32_t
{
    Condition = 0,
    Selector = 1,
    Sequence = 2,
    Action = 6,
};

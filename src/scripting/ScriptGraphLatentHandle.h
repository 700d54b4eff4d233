#pragma once
// The handle of one running latent node, carried by "Latent Handle" pins; 0 means none.

#include <cstdint>

struct ScriptGraphLatentHandle
{
    std::int32_t myHandle = 0;
};
static_assert(sizeof(ScriptGraphLatentHandle) == 4);

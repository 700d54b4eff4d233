/*
 * One process-wide ShaderLimits guarded by a mutex: Current returns a copy, and SetCurrent
 * replaces it.
 */
#include "graphics/rhi/ShaderLimits.h"

#include <mutex>

namespace
{
std::mutex ourMutex;
ShaderLimits ourLimits;
} // namespace

ShaderLimits ShaderLimits::Current()
{
    std::lock_guard lock(ourMutex);
    return ourLimits;
}

void ShaderLimits::SetCurrent(const ShaderLimits& someLimits)
{
    std::lock_guard lock(ourMutex);
    ourLimits = someLimits;
}

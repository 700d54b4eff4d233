#pragma once
// Whether a camera move looks where it goes (Free) or at a target (LookAt).
// The tables have internal linkage: each including file builds its own copy before main and only
// reads it afterwards, so any thread may use them without locking.

#include <cstdint>
#include <string>
#include <unordered_map>

// Stored as a 32-bit integer in camera sequences.
enum class FocusType : std::int32_t
{
    Free = 0,
    LookAt = 1,
};

namespace
{
const std::unordered_map<FocusType, std::string> globalFocusTypeNames = {
    {FocusType::Free, "Free"},
    {FocusType::LookAt, "LookAt"},
};
} // namespace

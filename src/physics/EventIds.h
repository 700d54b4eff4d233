#pragma once
// Ids of the per-actor physics events. They are hashes of names that are stored nowhere, so they
// are given by number.

#include "foundation/StringHash.h"

#include <cstdint>

namespace physics::EventIds
{
constexpr CommonUtilities::StringId FromHash(std::uint32_t aHash)
{
    CommonUtilities::StringId id;
    id.myHash = aHash;
    return id;
}

inline constexpr CommonUtilities::StringId CollisionEnter = FromHash(0xc2b5bedbu);
inline constexpr CommonUtilities::StringId CollisionExit = FromHash(0xef36efc2u);
inline constexpr CommonUtilities::StringId TriggerEnter = FromHash(0xd20ab7ffu);
inline constexpr CommonUtilities::StringId TriggerExit = FromHash(0x8a459158u);
inline constexpr CommonUtilities::StringId ContactPoint = FromHash(0xb41ba27au);
inline constexpr CommonUtilities::StringId Moved = FromHash(0x323131d2u);
inline constexpr CommonUtilities::StringId Sleep = FromHash(0x27149346u);
inline constexpr CommonUtilities::StringId Wake = FromHash(0xe59bc5ebu);
inline constexpr CommonUtilities::StringId ControllerGrounded = FromHash(0xcad0acdau);
inline constexpr CommonUtilities::StringId ControllerUngrounded = FromHash(0xe719c38fu);
// A controller pressed into a solid that it cannot get out of without passing into another: the
// game may kill or respawn the character. Posted once when the crush begins.
inline constexpr CommonUtilities::StringId ControllerCrushed{"ControllerCrushed"};
} // namespace physics::EventIds

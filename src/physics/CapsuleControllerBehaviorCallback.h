#pragma once
// How a character controller treats what it touches: it rides shapes and obstacles (their motion
// carries it) and slides off other controllers (their tops are not walkable).

#include <cstdint>

namespace physics
{
class Actor;
class CapsuleController;
class Shape;

namespace ControllerBehaviorFlags
{
inline constexpr std::uint8_t CanRideOnObject = 1;
inline constexpr std::uint8_t Slide = 2;
inline constexpr std::uint8_t UserDefinedRide = 4;
} // namespace ControllerBehaviorFlags

class CapsuleControllerBehaviorCallback
{
public:
    virtual ~CapsuleControllerBehaviorCallback() = default;
    virtual std::uint8_t GetBehaviorFlags(const Shape& aShape, const Actor& aActor);
    virtual std::uint8_t GetBehaviorFlags(const CapsuleController& aController);
    virtual std::uint8_t GetObstacleBehaviorFlags();
};
} // namespace physics

// The one behaviour callback every controller uses.
extern physics::CapsuleControllerBehaviorCallback globalCapsuleControllerBehaviorCallback;

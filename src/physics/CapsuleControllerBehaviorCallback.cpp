/*
 * Gives every controller the same answers, whatever is asked about: shapes and obstacles it
 * touches can carry it, and other controllers are only slid along.
 */
#include "physics/CapsuleControllerBehaviorCallback.h"

physics::CapsuleControllerBehaviorCallback globalCapsuleControllerBehaviorCallback;

namespace physics
{
std::uint8_t CapsuleControllerBehaviorCallback::GetBehaviorFlags(const Shape&, const Actor&)
{
    return ControllerBehaviorFlags::CanRideOnObject;
}

std::uint8_t CapsuleControllerBehaviorCallback::GetBehaviorFlags(const CapsuleController&)
{
    return ControllerBehaviorFlags::Slide;
}

std::uint8_t CapsuleControllerBehaviorCallback::GetObstacleBehaviorFlags()
{
    return ControllerBehaviorFlags::CanRideOnObject;
}
} // namespace physics

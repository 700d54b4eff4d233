/*
 * Friction reads zero when DisableFriction is set; otherwise it is the dynamic coefficient, and
 * static friction is never used.
 */
#include "physics/Material.h"

namespace physics
{
float Material::GetFriction() const
{
    if (myDesc.flags & MaterialFlags::DisableFriction)
        return 0.0f;
    return myDesc.dynamicFriction;
}
} // namespace physics

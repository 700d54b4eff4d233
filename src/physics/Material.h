#pragma once
// A surface material. Bullet has no material object: the values are applied to the bodies whose
// shapes use it, and pairs combine them by averaging.

#include "physics/Object.h"

#include <cstdint>

namespace physics
{
namespace MaterialFlags
{
inline constexpr std::uint16_t DisableFriction = 1;
inline constexpr std::uint16_t DisableStrongFriction = 2;
inline constexpr std::uint16_t ImprovedPatchFriction = 4;
} // namespace MaterialFlags

struct MaterialDesc
{
    std::uint16_t flags = 0;
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    float restitution = 0.0f;
    float damping = 0.0f;
};

class Material : public Object
{
public:
    explicit Material(const MaterialDesc& aDesc) : myDesc(aDesc) {}

    const MaterialDesc& GetDesc() const { return myDesc; }
    // The one friction coefficient Bullet's solver uses.
    float GetFriction() const;

private:
    MaterialDesc myDesc;
};
} // namespace physics

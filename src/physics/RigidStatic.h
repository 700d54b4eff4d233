#pragma once
// An immovable body: level geometry. Static–static pairs are never looked at.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "physics/RigidActor.h"

#include <cstdint>
#include <string>

namespace physics
{
struct RigidStaticDesc
{
    std::string name;
    std::uint16_t rigidBodyFlags = 0; // kept in the copy only: a static body has no body flags
    std::uint16_t actorFlags = 0;
    CommonUtilities::Vector3f position; // cm
    Quaternion rotation;
};

class RigidStatic : public RigidActor
{
public:
    RigidStatic() = default;
    ~RigidStatic() override = default;

    void Initialize(Scene& aScene, const RigidStaticDesc& aDesc);

    bool AttachShape(Shape* aShape) override;
    bool DetachShape(Shape* aShape) override;
    const RigidStaticDesc& GetDesc() const { return myDesc; }

private:
    RigidStaticDesc myDesc;
};
} // namespace physics

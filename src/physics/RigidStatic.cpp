/*
 * Builds an immovable body from a copy of its description and hands shapes to the shared actor
 * code. A failed attach is warned about and returns false, while detaching always reports success.
 */
#include "physics/RigidStatic.h"

#include "foundation/PhysicsLogCategories.h"

namespace physics
{
void RigidStatic::Initialize(Scene& aScene, const RigidStaticDesc& aDesc)
{
    myDesc = aDesc;
    // Normalised in the kept copy before the body exists, so the body and GetDesc agree.
    myDesc.rotation = myDesc.rotation.GetNormalized();
    CreateBody(aScene, BodyKind::Static, myDesc.position, myDesc.rotation);
    SetName(myDesc.name.c_str());
    SetActorFlags(myDesc.actorFlags);
}

bool RigidStatic::AttachShape(Shape* aShape)
{
    if (!AttachShapeToBody(aShape))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Warning, "[ RigidStatic.cpp->RigidStatic::AttachShape ] Failed to "
                                                        "attach Shape! physx::PxRigidActor::attachShape failed!");
        return false;
    }
    return true;
}

bool RigidStatic::DetachShape(Shape* aShape)
{
    DetachShapeFromBody(aShape);
    return true;
}
} // namespace physics

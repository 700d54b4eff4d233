/*
 * Installs the engine's process-wide Bullet hooks and creates scenes, shapes and materials on
 * request. Initialize sets the child-pair filter and the friction and restitution combine
 * callbacks, then builds the default material through CreateMaterial, which the destructor
 * releases. Each Create method checks its description and returns false with a log entry, leaving
 * the out pointer untouched. On success it cleans a copy of the description, builds the object and
 * hands it back with one reference already taken.
 */
#include "physics/PhysicsEngine.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/ErrorCallbackManager.h"
#include "physics/FilterShader.h"
#include "physics/Material.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "physics/SimulationCallbackManager.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace
{
// The exact filter rule per shape pair, run by Bullet for each child pair of two compounds (every
// actor body is one) before any contact is made.
bool ChildShapesInteract(const btCollisionShape* aShape0, const btCollisionShape* aShape1)
{
    const auto* shape0 = static_cast<const physics::Shape*>(aShape0->getUserPointer());
    const auto* shape1 = static_cast<const physics::Shape*>(aShape1->getUserPointer());
    // A collision shape with no wrapper behind its user pointer is not filtered here, so the pair
    // is allowed.
    if (!shape0 || !shape1)
        return true;
    const bool takesPart0 = shape0->IsTrigger() || shape0->IsSimulationShape();
    const bool takesPart1 = shape1->IsTrigger() || shape1->IsSimulationShape();
    // A shape that is neither a trigger nor a simulation shape takes part in nothing, and two
    // triggers never pair with each other.
    if (!takesPart0 || !takesPart1 || (shape0->IsTrigger() && shape1->IsTrigger()))
        return false;
    // Only pairs that pass the checks above reach the layer and mask test.
    return physics::ShapesInteract(shape0->GetLayer(), shape0->GetMask(), shape1->GetLayer(), shape1->GetMask());
}

// PhysX's default combine mode: the average (Bullet multiplies).
btScalar AverageFriction(const btCollisionObject* aBody0, const btCollisionObject* aBody1)
{
    // For example, frictions of 0.2 and 0.8 give 0.5, where Bullet's product would give 0.16.
    return (aBody0->getFriction() + aBody1->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* aBody0, const btCollisionObject* aBody1)
{
    return (aBody0->getRestitution() + aBody1->getRestitution()) * 0.5f;
}

bool IsUnitInterval(float aValue)
{
    // The finiteness test comes first because an infinite value would pass the range comparisons
    // alone.
    return std::isfinite(aValue) && aValue >= 0.0f && aValue <= 1.0f;
}
bool IsNotNegative(float aValue)
{
    return std::isfinite(aValue) && aValue >= 0.0f;
}
} // namespace

PhysicsEngine::PhysicsEngine()
    : mySimulationCallbackManager(std::make_unique<physics::SimulationCallbackManager>()),
      myErrorCallbackManager(std::make_unique<ErrorCallbackManager>())
{
}

PhysicsEngine::~PhysicsEngine()
{
    // Drops the reference that CreateMaterial took during Initialize.
    physics::Object::Release(&myDefaultMaterial);
    myDefaultMaterial = nullptr;
}

bool PhysicsEngine::Initialize()
{
    // A repeated call keeps the hooks and the default material that are already in place.
    if (myIsInitialized)
        return true;
    // Process-wide Bullet hooks; they only read the wrappers reached through shape user pointers.
    gCompoundChildShapePairCallback = ChildShapesInteract;
    gCompoundCompoundChildShapePairCallback = ChildShapesInteract;
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;

    physics::MaterialDesc desc;
    desc.staticFriction = 0.5f;
    desc.dynamicFriction = 0.5f;
    desc.restitution = 0.6f;
    desc.damping = 0.0f;
    desc.flags = 0;
    // On failure the hooks stay installed but myIsInitialized stays false, so a later call tries
    // again.
    if (!CreateMaterial(myDefaultMaterial, desc))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ PhysicsEngine.cpp->PhysicsEngine::Initialize ] Failed to create default "
                             "Material! Call to PhysicsEngine::CreateMaterial failed.");
        return false;
    }
    myIsInitialized = true;
    return true;
}

bool PhysicsEngine::CreateScene(physics::Scene*& aOutScene, const physics::SceneDesc& aDesc)
{
    auto* scene = new physics::Scene(this, aDesc);
    // An invalid scene is deleted before any reference is taken, so nothing else can hold it.
    if (!scene->IsValid())
    {
        delete scene;
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ PhysicsEngine.cpp->PhysicsEngine::CreateScene ] Failed to create PxScene! "
                             "Call to physx::PxPhysics::createScene failed.");
        return false;
    }
    // The caller receives the single reference and owns it.
    scene->AddReference();
    aOutScene = scene;
    return true;
}

bool PhysicsEngine::CreateShape(physics::Shape*& aOutShape, const physics::ShapeDesc& aDesc)
{
    if (!aDesc.material)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ PhysicsEngine.cpp->PhysicsEngine::CreateShape ] Failed to create Shape '{}'! "
                             "It has no material; use PhysicsEngine::GetDefaultMaterial.",
                             aDesc.name);
        return false;
    }
    // The pose is checked before the collision shape is built, so a rejected pose allocates
    // nothing.
    if (!physics::IsFinite(aDesc.localPosition) || !physics::IsFinite(aDesc.localRotation))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ PhysicsEngine.cpp->PhysicsEngine::CreateShape ] Failed to create Shape '{}'! "
                             "Its local pose is not finite.",
                             aDesc.name);
        return false;
    }
    std::string error;
    // On failure, error holds the reason, which is logged together with the shape's name.
    btCollisionShape* collisionShape = physics::Shape::BuildCollisionShape(aDesc.geometry, error);
    if (!collisionShape)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ PhysicsEngine.cpp->PhysicsEngine::CreateShape ] Failed to create Shape '{}'! {}",
                             aDesc.name, error);
        return false;
    }
    physics::ShapeDesc desc = aDesc;
    // Flag bits outside ShapeFlags::All are dropped from the stored copy.
    desc.flags &= physics::ShapeFlags::All;
    // A shape cannot be solid and a trigger at once; the trigger wins.
    if (desc.flags & physics::ShapeFlags::TriggerShape)
        desc.flags &= static_cast<std::uint16_t>(~physics::ShapeFlags::SimulationShape);
    // The rotation is already known to be finite, and it is stored normalized.
    desc.localRotation = desc.localRotation.GetNormalized();
    auto* shape = new physics::Shape(desc, collisionShape);
    shape->AddReference();
    aOutShape = shape;
    return true;
}

bool PhysicsEngine::CreateMaterial(physics::Material*& aOutMaterial, const physics::MaterialDesc& aDesc)
{
    // Restitution must lie in [0, 1], and both frictions and damping must be finite and at least
    // 0. For example, a restitution of 1.2 or a friction of -0.1 is rejected.
    if (!IsNotNegative(aDesc.staticFriction) || !IsNotNegative(aDesc.dynamicFriction) ||
        !IsUnitInterval(aDesc.restitution) || !IsNotNegative(aDesc.damping))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ PhysicsEngine.cpp->PhysicsEngine::CreateMaterial ] Failed to create "
                             "PxMaterial! Call to physx::PxPhysics::createMaterial failed.");
        return false;
    }
    physics::MaterialDesc desc = aDesc;
    // Only the three friction flags survive; any other bit is dropped without a log entry.
    desc.flags &= physics::MaterialFlags::DisableFriction | physics::MaterialFlags::DisableStrongFriction |
                  physics::MaterialFlags::ImprovedPatchFriction;
    auto* material = new physics::Material(desc);
    material->AddReference();
    aOutMaterial = material;
    return true;
}

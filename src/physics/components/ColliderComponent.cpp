/*
 * Attaches one counted collision shape to the nearest physics actor component on the owner or an
 * ancestor, and before each fixed step recomputes the shape's pose in that actor's frame. OnStart
 * finds the actor component and hands the collider over through AddCollider, FixedUpdate pushes a
 * changed pose and rests once the pose matches, and OnDestroy takes the collider back through
 * RemoveCollider. The collider and the actor component point at each other, so whichever goes
 * first tells the other: this destructor calls ForgetCollider, and the actor component calls
 * ForgetPhysicsActorComponent. A collider with no shape at OnStart turns inert and skips its later
 * work.
 */
#include "physics/components/ColliderComponent.h"

#include "engine/Engine.h"
#include "foundation/Matrix4x4.h"
#include "foundation/PhysicsLogCategories.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidActor.h"
#include "physics/Shape.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scene/Transform.h"

#include <cmath>
#include <string>

namespace
{
// Owner name for log lines. A component without an owner shows as "?", which is static because it
// is returned by reference.
const std::string& NameOf(const Component& aComponent)
{
    static const std::string none = "?";
    return aComponent.GetOwner() != nullptr ? aComponent.GetOwner()->GetName() : none;
}

bool IsFinite(const CommonUtilities::Vector3f& aVector)
{
    return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
}
} // namespace

// The collider leaves the actor component's lists before its shape is released, so that component
// keeps no pointer to it.
ColliderComponent::~ColliderComponent()
{
    if (myPhysicsActorComponent != nullptr)
        myPhysicsActorComponent->ForgetCollider(this);
    physics::Object::Release(&myShape);
    myShape = nullptr;
}

// Only a missing engine is logged; a failed create returns quietly. SetShape takes its own
// reference, so the reference that came with creation is released here and the component keeps one
// reference of its own.
void ColliderComponent::CreateShape(physics::ShapeDesc& aDesc)
{
    Engine* engine = Engine::Get();
    PhysicsEngine* physicsEngine = engine != nullptr ? engine->GetPhysicsEngine() : nullptr;
    if (physicsEngine == nullptr)
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error, "No physics engine to create a '{}' collider shape.", aDesc.name);
        return;
    }
    aDesc.material = physicsEngine->GetDefaultMaterial();
    physics::Shape* shape = nullptr;
    if (!physicsEngine->CreateShape(shape, aDesc) || shape == nullptr)
        return;
    SetShape(shape);
    physics::Object::Release(&shape);
}

// The new shape gains its reference before the old one is released, so passing the shape already
// held cannot free it in between. Null clears the shape.
void ColliderComponent::SetShape(physics::Shape* aShape)
{
    if (aShape != nullptr)
        aShape->AddReference();
    physics::Object::Release(&myShape);
    myShape = aShape;
    if (myShape != nullptr)
        myShape->SetUserData(this);
    WakeFixedStep();
}

void ColliderComponent::WarnInvalidSize(const char* aWhat, float aValue) const
{
    LogPhysicsEngine.Log(Logger::LogLevel::Warning, "'{}': collider {} {} refused; the size is kept.", NameOf(*this),
                         aWhat, aValue);
}

// A hit is cached, and this collider registers as dependent so that the actor component can clear
// the cache when it goes. A miss caches nothing, and the walk from the owner up the parent chain
// repeats on the next call. Transforms without a game object are passed over.
PhysicsActorComponent* ColliderComponent::GetPhysicsActorComponent()
{
    if (myPhysicsActorComponent != nullptr)
        return myPhysicsActorComponent;
    GameObject* owner = GetOwner();
    for (Transform* transform = owner != nullptr ? &owner->GetTransform() : nullptr; transform != nullptr;
         transform = transform->GetParent())
    {
        GameObject* object = transform->GetGameObject();
        if (object == nullptr)
            continue;
        if (auto* found = object->GetComponent<PhysicsActorComponent>())
        {
            myPhysicsActorComponent = found;
            found->AddDependentCollider(this);
            return found;
        }
    }
    return nullptr;
}

// Only the cached component is forgotten. Waking the fixed step lets FixedUpdate search again for
// another actor component.
void ColliderComponent::ForgetPhysicsActorComponent(const PhysicsActorComponent* aComponent)
{
    if (myPhysicsActorComponent == aComponent)
    {
        myPhysicsActorComponent = nullptr;
        WakeFixedStep();
    }
}

// Without a shape the layer reads as 0, and the setters below do nothing.
std::uint32_t ColliderComponent::GetLayer() const
{
    return myShape != nullptr ? myShape->GetLayer() : 0u;
}

void ColliderComponent::SetLayer(int aLayer)
{
    if (myShape != nullptr)
        myShape->SetLayer(static_cast<std::uint32_t>(aLayer));
}

void ColliderComponent::SetMask(int aMask)
{
    if (myShape != nullptr)
        myShape->SetMask(static_cast<std::uint32_t>(aMask));
}

void ColliderComponent::SetTrigger(bool aIsTrigger)
{
    if (myShape != nullptr)
        myShape->SetTrigger(aIsTrigger);
}

void ColliderComponent::OnStart()
{
    if (myShape == nullptr)
    {
        // Inert rather than an exception out of the scene update.
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "'{}': myShape was nullptr! myShape must ALLWAYS be assigned before OnStart!",
                             NameOf(*this));
        myIsInert = true;
        return;
    }
    PhysicsActorComponent* actorComponent = GetPhysicsActorComponent();
    if (actorComponent == nullptr)
        return;
    // A shape the actor already holds, such as a controller's own capsule, is not handed over a
    // second time.
    auto* actor = static_cast<physics::RigidActor*>(actorComponent->GetActor());
    if (actor != nullptr && actor->HasShape(myShape))
        return;
    actorComponent->AddCollider(this);
}

void ColliderComponent::OnDestroy()
{
    if (myIsInert || myShape == nullptr)
        return;
    if (PhysicsActorComponent* actorComponent = GetPhysicsActorComponent())
        actorComponent->RemoveCollider(this);
}

void ColliderComponent::FixedUpdate()
{
    if (myIsInert || myShape == nullptr)
        return;
    PhysicsActorComponent* actorComponent = GetPhysicsActorComponent();
    if (actorComponent == nullptr)
        return;
    const Transform& actorTransform = actorComponent->GetOwner()->GetTransform();
    const Transform& ownTransform = GetOwner()->GetTransform();
    CommonUtilities::Vector3f localPosition;
    Quaternion localRotation = myRotation;
    // On the actor's own object (most level shapes) no transform lies between the two.
    if (&ownTransform != &actorTransform)
    {
        // The local matrices of this object and of each parent below the actor's object are
        // multiplied in walking order. The actor's own transform is left out.
        CommonUtilities::Matrix4x4<float> matrix;
        for (const Transform* transform = &ownTransform; transform != nullptr && transform != &actorTransform;
             transform = transform->GetParent())
            matrix = matrix * transform->GetLocalMatrix();
        CommonUtilities::Vector3f translation;
        CommonUtilities::Vector3f scale;
        Quaternion rotation;
        matrix.Decompose(translation, rotation, scale);
        // The capsule's own turn comes first, then the objects' turn.
        localRotation = rotation * myRotation;
        // The actor's scale is outside the product but still stretches its frame, so the offset is
        // scaled by it. For example, a child at (1, 0, 0) under an actor scaled 2 sits at (2, 0,
        // 0).
        const CommonUtilities::Vector3f actorScale = actorTransform.GetScale();
        localPosition = {translation.x * actorScale.x, translation.y * actorScale.y, translation.z * actorScale.z};
    }
    localRotation.Normalize();
    // A non-finite pose is dropped without resting, so the next step tries again.
    if (!IsFinite(localPosition) || !std::isfinite(localRotation.w) || !std::isfinite(localRotation.x) ||
        !std::isfinite(localRotation.y) || !std::isfinite(localRotation.z))
        return;
    // An unchanged pose must not reach Bullet: thousands of level shapes would redo their bounds.
    const physics::ShapeDesc& desc = myShape->GetDesc();
    const Quaternion& current = desc.localRotation;
    // The compares are exact, so any change, however small, is pushed.
    if (desc.localPosition.x == localPosition.x && desc.localPosition.y == localPosition.y &&
        desc.localPosition.z == localPosition.z && current.w == localRotation.w && current.x == localRotation.x &&
        current.y == localRotation.y && current.z == localRotation.z)
    {
        // Placed: only a move of this object or of one above it changes the pose.
        RestFixedStep();
        return;
    }
    myShape->SetLocalPose(localPosition, localRotation);
}

/*
 * Holds a scene's controllers and their hit report, and builds new controllers. CreateController
 * checks the description, makes an exclusive capsule shape from it, then creates the controller,
 * gives it a reference, adds it to the scene and lists it. Removal notices go to the hit report
 * and, for an actor, also to every listed controller.
 */
#include "physics/ControllerManager.h"

#include "foundation/PhysicsLogCategories.h"
#include "physics/BulletConversions.h"
#include "physics/CapsuleController.h"
#include "physics/ControllerHitReport.h"
#include "physics/PhysicsEngine.h"
#include "physics/Scene.h"
#include "physics/Shape.h"

#include <algorithm>
#include <cmath>

namespace physics
{
ControllerManager::ControllerManager() : myHitReport(std::make_unique<ControllerHitReport>())
{
}

ControllerManager::~ControllerManager() = default;

void ControllerManager::Unregister(CapsuleController* aController)
{
    // std::erase removes every copy of the pointer in the list.
    std::erase(myControllers, aController);
}

void ControllerManager::OnActorRemoved(const Actor* anActor)
{
    // The hit report forgets the actor's touches before any controller is told.
    myHitReport->OnActorRemoved(anActor);
    for (CapsuleController* controller : myControllers)
        controller->OnActorRemoved(anActor);
}

void ControllerManager::OnShapeRemoved(const Shape* aShape)
{
    myHitReport->OnShapeRemoved(aShape);
}

bool ControllerManager::CreateController(Scene& aScene, CapsuleController*& aOutController, Shape*& aOutShape,
                                         const CapsuleControllerDesc& aDesc)
{
    const auto isFinite = [](float aValue) { return std::isfinite(aValue); };
    const char* problem = nullptr;
    // The first check that fails picks the message. std::isfinite rejects NaN, which a bare test
    // would pass: NaN <= 0 is false. A height of zero is accepted.
    if (!aScene.GetWorld())
        problem = "the scene is not valid";
    else if (!isFinite(aDesc.radius) || aDesc.radius <= 0.0f)
        problem = "its radius must be greater than zero";
    else if (!isFinite(aDesc.height) || aDesc.height < 0.0f)
        problem = "its height must not be negative";
    else if (!isFinite(aDesc.stepOffset) || aDesc.stepOffset < 0.0f || !isFinite(aDesc.contactOffset) ||
             aDesc.contactOffset <= 0.0f)
        problem = "its step offset must not be negative and its contact offset must be greater than zero";
    else if (!isFinite(aDesc.slopeAngle) || !IsFinite(aDesc.upDirection) || aDesc.upDirection.LengthSqr() <= 0.0f)
        problem = "its slope angle and up direction must be finite, the up direction not zero";
    if (problem)
    {
        // On refusal, nothing has been created, and the out parameters keep their old values.
        LogPhysicsEngine.Log(Logger::LogLevel::Warning,
                             "[ Scene.cpp->Scene::CreateCapsuleController ] Refused the description: {}.", problem);
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ Scene.cpp->Scene::CreateCapsuleController ] Failed to create "
                             "CapsuleController! Call to physx::PxControllerManager::createController failed!");
        return false;
    }

    ShapeDesc shapeDesc;
    shapeDesc.name = "CapsuleController Capsule";
    shapeDesc.flags = ShapeFlags::SimulationShape | ShapeFlags::SceneQueryShape | ShapeFlags::Visualization;
    // The description's material is used if it has one, else the engine's default. If both are
    // null, the check below fails.
    shapeDesc.material = aDesc.material ? aDesc.material : aScene.GetPhysicsEngine()->GetDefaultMaterial();
    shapeDesc.layer = aDesc.layer;
    shapeDesc.mask = aDesc.mask;
    shapeDesc.isExclusive = true;
    // The capsule lies along its local x; the controller's actor turns x onto the up direction, so
    // the shape keeps the identity pose that its collider component writes every step.
    const float scale = aDesc.scaleCoeff > 0.0f && aDesc.scaleCoeff <= 1.0f ? aDesc.scaleCoeff : 1.0f;
    // The scale applies only within (0, 1]. Example: radius 50, height 100, scaleCoeff 0.5 gives
    // radius 25 and halfHeight 25. A scaleCoeff of 2 is treated as 1, giving radius 50 and
    // halfHeight 50.
    shapeDesc.geometry = Geometry::Capsule(aDesc.radius * scale, 0.5f * aDesc.height * scale);
    Shape* shape = nullptr;
    // A missing material or a failed shape both return false before any controller exists.
    if (!shapeDesc.material || !aScene.GetPhysicsEngine()->CreateShape(shape, shapeDesc))
    {
        LogPhysicsEngine.Log(Logger::LogLevel::Error,
                             "[ Scene.cpp->Scene::CreateCapsuleController ] Failed to create "
                             "CapsuleController! Call to physx::PxControllerManager::createController failed!");
        return false;
    }
    auto* controller = new CapsuleController();
    controller->InitializeController(aScene, aDesc, *shape);
    // One reference for the caller, following Object's rule that creation hands its caller one.
    controller->AddReference();
    aScene.AddActor(controller);
    // Listed so other controllers can sweep against its capsule and so actor removals reach it.
    myControllers.push_back(controller);
    aOutController = controller;
    aOutShape = shape;
    return true;
}
} // namespace physics

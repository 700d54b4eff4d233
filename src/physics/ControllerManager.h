#pragma once
// A scene's character controllers: their list, the hit report of their moves, and the creation
// of new ones. The scene owns one and tells it when an actor or a shape leaves; a controller
// reaches it through its scene, to sweep against the other controllers' capsules (which are never
// in the world) and to report its hits. Used by the thread that steps the scene.

#include <memory>
#include <vector>

namespace physics
{
class Actor;
class CapsuleController;
class ControllerHitReport;
class Scene;
class Shape;
struct CapsuleControllerDesc;

class ControllerManager
{
public:
    ControllerManager();
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // See Scene::CreateCapsuleController, which calls it.
    bool CreateController(Scene& aScene, CapsuleController*& aOutController, Shape*& aOutShape,
                          const CapsuleControllerDesc& aDesc);
    // A controller leaves the list when it is destroyed.
    void Unregister(CapsuleController* aController);
    const std::vector<CapsuleController*>& GetControllers() const { return myControllers; }

    ControllerHitReport& GetHitReport() { return *myHitReport; }
    // The actor leaves the scene: no controller stands on it and its touches are forgotten.
    void OnActorRemoved(const Actor* anActor);
    void OnShapeRemoved(const Shape* aShape);

private:
    std::unique_ptr<ControllerHitReport> myHitReport;
    std::vector<CapsuleController*> myControllers;
};
} // namespace physics

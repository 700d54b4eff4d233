#pragma once
// The one owner of the process-wide physics objects: the simulation-event callback shared by every
// scene, the error callback and the default material. The Engine owns the single instance.

#include <memory>

class ErrorCallbackManager;

namespace physics
{
class Material;
class Scene;
class Shape;
class SimulationCallbackManager;
struct MaterialDesc;
struct SceneDesc;
struct ShapeDesc;
} // namespace physics

class PhysicsEngine
{
public:
    // Makes the two callback objects only.
    PhysicsEngine();
    ~PhysicsEngine();
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    bool Initialize();

    // Each out pointer receives an object holding one counted reference for the caller, and is left
    // untouched on failure.
    bool CreateScene(physics::Scene*& aOutScene, const physics::SceneDesc& aDesc);
    // Refuses (false, an error line) a geometry it cannot build: unknown kind, a convex mesh, a size
    // that is zero, negative or not finite; and a description without a material.
    bool CreateShape(physics::Shape*& aOutShape, const physics::ShapeDesc& aDesc);
    bool CreateMaterial(physics::Material*& aOutMaterial, const physics::MaterialDesc& aDesc);
    // Static friction 0.5, dynamic friction 0.5, restitution 0.6; null before Initialize succeeded.
    physics::Material* GetDefaultMaterial() const { return myDefaultMaterial; }

    physics::SimulationCallbackManager& GetSimulationCallbackManager() { return *mySimulationCallbackManager; }
    ErrorCallbackManager& GetErrorCallbackManager() { return *myErrorCallbackManager; }

private:
    std::unique_ptr<physics::SimulationCallbackManager> mySimulationCallbackManager;
    std::unique_ptr<ErrorCallbackManager> myErrorCallbackManager;
    physics::Material* myDefaultMaterial = nullptr;
    bool myIsInitialized = false;
};

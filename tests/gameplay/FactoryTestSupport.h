/*
 * Helpers shared by the factory tests. Kinds turns an object's components into short labels
 * through a chain of casts, and Box and Sphere build bounds entries. A FactoryCase row states what
 * goes into a factory and what must come out; ExpectFactoryCases runs each row through a registry
 * on a fresh scene object, captures the log, compares the results and destroys the object. Every
 * component header is included because Kinds must name every type it can label.
 */
#pragma once
// What the factory tests share: an object's components by kind, in order, and bounds entries.

#include <set>
#include <string>
#include <vector>

#include "PopulationTestSupport.h"
#include "audio/components/AudioListenerComponent.h"
#include "audio/components/SoundComponent.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/interactables/ActivatableTriggerComponent.h"
#include "gameplay/interactables/AudioTriggerComponent.h"
#include "gameplay/interactables/LevelExitComponent.h"
#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/player/ResetComponent.h"
#include "gameplay/player/ShadowBeneathComponent.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/props/AirKickVisualComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/props/SwingingAxeComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/ControllerCapsuleColliderComponent.h"
#include "physics/components/EventTriggerComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/CamSequencerComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/WaypointComponent.h"
#include "scripting/ScriptGraphComponent.h"

namespace FactoryTestSupport
{
// Each component by its kind, in the object's order.
inline std::vector<std::string> Kinds(const GameObject* aObject)
{
    // The first cast that succeeds wins. A type derived from another listed type must therefore
    // stand above its base to keep its own label.
    std::vector<std::string> kinds;
    for (Component* component : aObject->GetComponents())
    {
        if (dynamic_cast<CameraComponent*>(component))
            kinds.push_back("Camera");
        else if (dynamic_cast<GameCameraControllerComponent*>(component))
            kinds.push_back("GameCameraController");
        else if (dynamic_cast<CamSequencerComponent*>(component))
            kinds.push_back("CamSequencer");
        else if (dynamic_cast<AudioListenerComponent*>(component))
            kinds.push_back("AudioListener");
        else if (dynamic_cast<AnimatedMeshComponent*>(component))
            kinds.push_back("AnimatedMesh");
        else if (dynamic_cast<AnimatorComponent*>(component))
            kinds.push_back("Animator");
        else if (dynamic_cast<StaticMeshComponent*>(component))
            kinds.push_back("StaticMesh");
        else if (dynamic_cast<ParticleSystemComponent*>(component))
            kinds.push_back("ParticleSystem");
        else if (dynamic_cast<RigidDynamicComponent*>(component))
            kinds.push_back("RigidDynamic");
        else if (dynamic_cast<CapsuleControllerComponent*>(component))
            kinds.push_back("CapsuleController");
        else if (dynamic_cast<ControllerCapsuleColliderComponent*>(component))
            kinds.push_back("ControllerCapsule");
        else if (dynamic_cast<BoxColliderComponent*>(component))
            kinds.push_back("Box");
        else if (dynamic_cast<SphereColliderComponent*>(component))
            kinds.push_back("Sphere");
        else if (dynamic_cast<CapsuleColliderComponent*>(component))
            kinds.push_back("Capsule");
        else if (dynamic_cast<SoundComponent*>(component))
            kinds.push_back("Sound");
        else if (dynamic_cast<ScriptGraphComponent*>(component))
            kinds.push_back("ScriptGraph");
        else if (dynamic_cast<EventTriggerComponent*>(component))
            kinds.push_back("EventTrigger");
        else if (dynamic_cast<WaypointComponent*>(component))
            kinds.push_back("Waypoint");
        else if (dynamic_cast<PatrolTargetDataComponent*>(component))
            kinds.push_back("PatrolTargetData");
        else if (dynamic_cast<PlayerControllerComponent*>(component))
            kinds.push_back("PlayerController");
        else if (dynamic_cast<PlayerMovementComponent*>(component))
            kinds.push_back("PlayerMovement");
        else if (dynamic_cast<AirKickVisualComponent*>(component))
            kinds.push_back("AirKickVisual");
        else if (dynamic_cast<ShadowBeneathComponent*>(component))
            kinds.push_back("ShadowBeneath");
        else if (dynamic_cast<AfterImageComponent*>(component))
            kinds.push_back("AfterImage");
        else if (dynamic_cast<ResetComponent*>(component))
            kinds.push_back("Reset");
        else if (dynamic_cast<SwingingAxeComponent*>(component))
            kinds.push_back("SwingingAxe");
        else if (dynamic_cast<DashBubbleComponent*>(component))
            kinds.push_back("DashBubble");
        else if (dynamic_cast<EnemyControllerComponent*>(component))
            kinds.push_back("EnemyController");
        else if (dynamic_cast<LeverComponent*>(component))
            kinds.push_back("Lever");
        else if (dynamic_cast<AudioTriggerComponent*>(component))
            kinds.push_back("AudioTrigger");
        else if (dynamic_cast<ActivatableTriggerComponent*>(component))
            kinds.push_back("ActivatableTrigger");
        else if (dynamic_cast<LevelExitComponent*>(component))
            kinds.push_back("LevelExit");
        else
            kinds.push_back("?");
    }
    return kinds;
}

inline FactoryBounds Box(float aX, float aY, float aZ)
{
    // Sizes go into myA..myC, and the local matrix is left at its default. The factory tests show
    // such a box collider landing on the object itself, not on a child.
    FactoryBounds bounds;
    bounds.myShapeType = FactoryBounds::Box;
    bounds.myA = aX;
    bounds.myB = aY;
    bounds.myC = aZ;
    return bounds;
}

inline FactoryBounds Sphere(float aRadius)
{
    // Only myA is set, as the radius; myB, myC and the matrix keep their defaults.
    FactoryBounds bounds;
    bounds.myShapeType = FactoryBounds::Sphere;
    bounds.myA = aRadius;
    return bounds;
}

// One row of a factory table: what the factory is given, and the object it must make.
struct FactoryCase
{
    // The ID passed to the registry's Create, which must succeed or the row fails.
    const char* factory;
    // Copied into the FactoryInfo in this order, so a factory that reads tags by position sees
    // them as listed.
    std::vector<std::string> tags;
    std::vector<FactoryBounds> bounds;
    std::string name;
    // Compared as a whole set: missing or extra engine tags both fail, but their order does not
    // matter.
    std::set<std::string> engineTags;
    // Labels from Kinds in component order, so an added, dropped or reordered component fails.
    std::vector<std::string> kinds;
    std::vector<std::string> logged; // each must appear once
};

// Runs each row on a fresh object of the scene: name, engine tags, components in order, log lines.
inline void ExpectFactoryCases(Scene& aScene, GameObjectFactoryRegistry& aFactories,
                               const std::vector<FactoryCase>& someCases)
{
    for (const FactoryCase& c : someCases)
    {
        // The trace adds the last tag when a row has more than one, which tells apart rows of the
        // same factory.
        SCOPED_TRACE(std::string(c.factory) + " " + (c.tags.size() > 1 ? c.tags.back() : ""));
        GameObject* object = aScene.GetGameObjectManager()->CreateGameObject("Actor");
        PopulationTest::Info info(c.tags, c.bounds);
        TestSupport::LogCapture log;
        // An ASSERT inside this helper returns from the helper. A failed Create therefore skips
        // the remaining rows too.
        ASSERT_TRUE(aFactories.Create(object, c.factory, &info.myInfo));
        EXPECT_EQ(object->GetName(), c.name);
        EXPECT_EQ(object->GetTags(), c.engineTags);
        EXPECT_EQ(Kinds(object), c.kinds);
        // Each expected line must appear exactly once; other log lines are not checked. The whole
        // captured log is printed on a mismatch.
        for (const std::string& line : c.logged)
            EXPECT_EQ(log.Count(line), 1u) << line << "\n" << log.Text();
        // Destroys the object so the next row starts from a fresh one, not from this row's
        // leftovers.
        object->Destroy();
    }
}
} // namespace FactoryTestSupport

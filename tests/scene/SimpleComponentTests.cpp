/*
 * Tests that ConstantRotationComponent turns its object one radian per second about the object's
 * own X axis, whatever its parent does and only while its scene is updated, and that a default
 * WaypointComponent reports the type "Invalid" and index -1. LocalRow reads one row of an object's
 * local matrix as an axis vector.
 */
#include "scene/ConstantRotationComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scene/WaypointComponent.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using Vector3f = CommonUtilities::Vector3f;

Vector3f LocalRow(const GameObject& anObject, int aRow)
{
    return anObject.GetTransform().GetLocalMatrix().GetRow(aRow).XYZ();
}
} // namespace

TEST(ConstantRotationComponent, ASecondOfFrameStepsTurnsOneRadianAboutTheLocalXAxisWhateverTheParentDoes)
{
    GameObjectManager manager;
    GameObject* parent = manager.CreateGameObject("Spinner");
    GameObject* cog = manager.CreateGameObject("Cogwheel");
    cog->GetTransform().SetParent(&parent->GetTransform());
    // A start rotation of its own: the turn happens after it, about the turned X axis.
    cog->GetTransform().SetLocalRotation(Quaternion::CreateFromEuler(Vector3f(0.0f, 0.3f, 0.0f)));
    // The right and up axes after the start rotation, before any turning.
    const Vector3f right = LocalRow(*cog, 0);
    const Vector3f up = LocalRow(*cog, 1);
    cog->AddComponent<ConstantRotationComponent>();

    // Sixty steps of 1/60 add up to one second, while the parent's rotation changes every frame
    // and must not affect the local turn.
    for (int frame = 0; frame < 60; ++frame)
    {
        parent->GetTransform().SetRotation(Vector3f(0.2f * frame, 0.7f * frame, 0.0f));
        manager.Update(1.0f / 60.0f);
    }
    const Vector3f turnedRight = LocalRow(*cog, 0);
    const Vector3f turnedUp = LocalRow(*cog, 1);
    // The right axis is the rotation axis, so it stays put while the up axis turns by 1 radian.
    EXPECT_NEAR((turnedRight - right).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR(std::acos(std::clamp(turnedUp.Dot(up), -1.0f, 1.0f)), 1.0f, 1e-3f);
    // About +X: the up axis turns towards forward or away from it, never sideways.
    EXPECT_NEAR(turnedUp.Dot(right), 0.0f, 1e-4f);
}

TEST(ConstantRotationComponent, ASceneHiddenUnderAnotherLeavesItsObjectsStill)
{
    SceneManager manager;
    auto level = std::make_unique<Scene>(false);
    GameObject* cog = level->GetGameObjectManager()->CreateGameObject("Cogwheel");
    cog->AddComponent<ConstantRotationComponent>();
    manager.Push(std::move(level));
    manager.Update(0.5f);
    const Quaternion turned = cog->GetTransform().GetLocalRotation();
    // Half a second gives a turn of 0.5 radian; a quaternion's w is the cosine of half the angle,
    // here cos(0.25).
    EXPECT_NEAR(turned.w, std::cos(0.25f), 1e-5f);

    // The plain Scene's OnUpdate returns false, so the scene below is not updated and the ten
    // frames leave the rotation exactly as it was.
    manager.Push(std::make_unique<Scene>(false)); // hides the scenes below
    for (int frame = 0; frame < 10; ++frame)
        manager.Update(0.5f);
    EXPECT_EQ(cog->GetTransform().GetLocalRotation().w, turned.w);
    EXPECT_EQ(cog->GetTransform().GetLocalRotation().x, turned.x);
    manager.PopAll();
    manager.Update(0.0f);
}

TEST(WaypointComponent, AWaypointWithoutLevelDataIsInvalidWithoutAnIndex)
{
    WaypointComponent waypoint;
    EXPECT_EQ(waypoint.GetType(), "Invalid");
    EXPECT_EQ(waypoint.GetIndex(), -1);
}

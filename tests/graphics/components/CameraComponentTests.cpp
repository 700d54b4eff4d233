#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/Texture.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "support/EngineTestAccess.h"

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// Runs a test's code during its object's update.
class Probe : public Component
{
public:
    explicit Probe(std::function<void()> anAction) : myAction(std::move(anAction)) {}
    void Update(float) override { myAction(); }

private:
    std::function<void()> myAction;
};

// A graphics engine whose back buffer is 1920 x 1080 and an engine with render data and a scene
// manager; scenes without physics.
class CameraComponentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsEngine::Create();
        GraphicsEngine::Get()->GetBackBuffer()->myViewport.myWidth = 1920.0f;
        GraphicsEngine::Get()->GetBackBuffer()->myViewport.myHeight = 1080.0f;
        EngineTestAccess::SetRenderData(myEngine.Get(), &myRenderData);
        EngineTestAccess::SetSceneManager(myEngine.Get(), &myManager);
    }
    void TearDown() override
    {
        myManager.PopAll();
        myManager.Update(0.0f);
        GraphicsEngine::Destroy();
    }

    // A scene of one object with a camera at x, pushed for the next manager update.
    CameraComponent* PushSceneWithCamera(float anX, Scene** aOutScene = nullptr)
    {
        auto scene = std::make_unique<Scene>(false);
        CameraComponent* camera = AddCamera(*scene, anX);
        if (aOutScene != nullptr)
            *aOutScene = scene.get();
        myManager.Push(std::move(scene));
        return camera;
    }
    static CameraComponent* AddCamera(Scene& aScene, float anX)
    {
        GameObject* object = aScene.GetGameObjectManager()->CreateGameObject("Camera");
        object->GetTransform().SetPosition(anX, 0.0f, 0.0f);
        return object->AddComponent<CameraComponent>();
    }
    float ViewX() const { return myRenderData.GetCamera()->GetTransform().GetTranslation().x; }

    TestSupport::ScopedEngine myEngine;
    RenderData myRenderData;
    SceneManager myManager;
};
} // namespace

TEST_F(CameraComponentTest, ANewCameraTakesItsAspectFromTheBackBuffer)
{
    CameraComponent camera;
    const Camera* made = camera.GetCamera();
    EXPECT_FLOAT_EQ(made->GetHorizontalFov(), 65.0f);
    EXPECT_FLOAT_EQ(made->GetNear(), 10.0f);
    EXPECT_FLOAT_EQ(made->GetFar(), 100000.0f);
    const float expectedVertical = 2.0f * std::atan(std::tan(32.5f * 0.017453292f) * 0.5625f) * 57.295776f;
    EXPECT_NEAR(made->GetVerticalFov(), expectedVertical, 1e-3f);
    // The same projection as a camera built with the aspect 1080 / 1920.
    const Camera reference(65.0f, 10.0f, 100000.0f, 0.5625f);
    EXPECT_EQ(made->GetProjection(), reference.GetProjection());
}

TEST_F(CameraComponentTest, OfTwoCamerasInOneSceneTheFirstUpdatedKeepsTheView)
{
    Scene scene(false);
    CameraComponent* first = AddCamera(scene, 100.0f);
    CameraComponent* second = AddCamera(scene, 200.0f);
    scene.Update(0.016f);
    ASSERT_EQ(myRenderData.GetCamera(), first->GetCamera());
    EXPECT_FLOAT_EQ(ViewX(), 100.0f);

    second->GetOwner()->GetTransform().SetPosition(900.0f, 0.0f, 0.0f);
    scene.Update(0.016f);
    EXPECT_EQ(myRenderData.GetCamera(), first->GetCamera());
    EXPECT_FLOAT_EQ(ViewX(), 100.0f);
    // The other camera still follows its own object.
    EXPECT_FLOAT_EQ(second->GetCamera()->GetTransform().GetTranslation().x, 900.0f);
}

TEST_F(CameraComponentTest, ASceneOnTopTakesTheViewAndTheLevelRetakesItWhenThatSceneIsPopped)
{
    // A probe updated before the level's camera sees what the pop left behind.
    Camera* seenBeforeLevelCamera = nullptr;
    auto levelScene = std::make_unique<Scene>(false);
    Scene* level = levelScene.get();
    level->GetGameObjectManager()->CreateGameObject("Probe")->AddComponent<Probe>(
        [&] { seenBeforeLevelCamera = myRenderData.GetCamera(); });
    CameraComponent* levelCamera = AddCamera(*level, 100.0f);
    myManager.Push(std::move(levelScene));
    myManager.Update(0.016f);
    ASSERT_EQ(myRenderData.GetCamera(), levelCamera->GetCamera());

    Scene* menu = nullptr;
    CameraComponent* menuCamera = PushSceneWithCamera(500.0f, &menu);
    myManager.Update(0.016f);
    EXPECT_EQ(myRenderData.GetCamera(), menuCamera->GetCamera());
    EXPECT_EQ(CameraComponent::GetActiveCameraScene(), menu);
    EXPECT_FLOAT_EQ(ViewX(), 500.0f);

    myManager.Pop();
    myManager.Update(0.016f);
    EXPECT_EQ(seenBeforeLevelCamera, nullptr);
    EXPECT_EQ(myRenderData.GetCamera(), levelCamera->GetCamera());
    EXPECT_EQ(CameraComponent::GetActiveCameraScene(), level);
    EXPECT_FLOAT_EQ(ViewX(), 100.0f);
}

// A menu or the pause screen is built (its camera made active) while the scene below holds the
// view and updates; the frame then still draws the scene below, through its own camera.
TEST_F(CameraComponentTest, ASceneBuiltUnderAnotherTakesTheViewAtItsFirstUpdateOnTop)
{
    Scene* level = nullptr;
    CameraComponent* levelCamera = PushSceneWithCamera(100.0f, &level);
    myManager.Update(0.016f);
    ASSERT_EQ(myRenderData.GetCamera(), levelCamera->GetCamera());

    auto menuScene = std::make_unique<Scene>(false);
    CameraComponent* menuCamera = AddCamera(*menuScene, 500.0f);
    menuCamera->SetActive(true);
    EXPECT_EQ(myRenderData.GetCamera(), levelCamera->GetCamera()) << "the level's frame through the menu's camera";
    EXPECT_EQ(CameraComponent::GetActiveCameraScene(), level);

    myManager.Push(std::move(menuScene));
    myManager.Update(0.016f);
    EXPECT_EQ(myRenderData.GetCamera(), menuCamera->GetCamera());
    EXPECT_FLOAT_EQ(ViewX(), 500.0f);
}

TEST_F(CameraComponentTest, DeactivatingOnlyGivesUpTheRoleItHolds)
{
    Scene scene(false);
    CameraComponent* active = AddCamera(scene, 100.0f);
    CameraComponent* idle = AddCamera(scene, 200.0f);
    scene.Update(0.016f);
    idle->SetActive(false);
    EXPECT_EQ(myRenderData.GetCamera(), active->GetCamera());

    idle->SetActive(true); // at once, not at the next update
    EXPECT_EQ(myRenderData.GetCamera(), idle->GetCamera());
    EXPECT_EQ(CameraComponent::GetActiveCameraScene(), &scene);
    scene.Update(0.016f);
    EXPECT_EQ(myRenderData.GetCamera(), idle->GetCamera()); // the same scene: nobody takes it back

    idle->SetActive(false);
    EXPECT_EQ(myRenderData.GetCamera(), nullptr);
    scene.Update(0.016f); // no camera: the first one updated takes it
    EXPECT_EQ(myRenderData.GetCamera(), active->GetCamera());
}

TEST_F(CameraComponentTest, SetPerspectiveAppliesAtOnceAndTheViewFollowsFromTheNextUpdate)
{
    Scene scene(false);
    CameraComponent* camera = AddCamera(scene, 300.0f);
    scene.Update(0.016f);
    Camera* kept = camera->GetCamera();

    camera->SetPerspective(90.0f, 5.0f, 5000.0f, 1.0f);
    EXPECT_EQ(camera->GetCamera(), kept); // reassigned, not replaced: the render data still points at it
    const Camera expected(90.0f, 5.0f, 5000.0f, 1.0f);
    EXPECT_EQ(kept->GetProjection(), expected.GetProjection());
    EXPECT_FLOAT_EQ(kept->GetFar(), 5000.0f);
    EXPECT_EQ(kept->GetTransform(), CommonUtilities::Matrix4x4<float>());

    scene.Update(0.016f);
    EXPECT_FLOAT_EQ(kept->GetTransform().GetTranslation().x, 300.0f);
}

TEST_F(CameraComponentTest, DestroyingOrDeletingTheActiveCameraClearsTheView)
{
    {
        Scene scene(false);
        CameraComponent* camera = AddCamera(scene, 0.0f);
        scene.Update(0.016f);
        ASSERT_NE(myRenderData.GetCamera(), nullptr);
        camera->GetOwner()->Destroy();
        EXPECT_EQ(myRenderData.GetCamera(), nullptr);
    }
    {
        Scene scene(false);
        AddCamera(scene, 0.0f);
        scene.Update(0.016f);
        ASSERT_NE(myRenderData.GetCamera(), nullptr);
        // Deleted without the destroy pass: the destructor gives the role up.
        scene.GetGameObjectManager()->DeleteAll();
        EXPECT_EQ(myRenderData.GetCamera(), nullptr);
    }
}

// A scene rebuilt before it first updates (the main menu is populated twice at start-up) keeps its
// first camera, destroyed, until the end of that first update: the frame after the update needs
// the live one, in each of the scene's objects' orders, and whether the scene below held the view.
TEST_F(CameraComponentTest, ADestroyedCameraNeverTakesTheViewFromTheLiveOneOfItsScene)
{
    for (const bool belowHeldTheView : {false, true})
    {
        Scene below(false);
        AddCamera(below, 900.0f);
        if (belowHeldTheView)
            below.Update(0.016f);
        ASSERT_EQ(myRenderData.GetCamera() != nullptr, belowHeldTheView);

        Scene menu(false);
        CameraComponent* destroyed = AddCamera(menu, 100.0f);
        destroyed->SetActive(true);
        destroyed->GetOwner()->Destroy();
        CameraComponent* live = AddCamera(menu, 500.0f);
        live->SetActive(true);

        menu.Update(0.016f); // the destroyed object is updated, then deleted
        ASSERT_NE(myRenderData.GetCamera(), nullptr) << "below held the view: " << belowHeldTheView;
        EXPECT_EQ(myRenderData.GetCamera(), live->GetCamera());
        EXPECT_FLOAT_EQ(ViewX(), 500.0f);
        myRenderData.SetCamera(nullptr);
    }
}

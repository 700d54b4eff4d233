#include "graphics/components/CameraComponent.h"

#include "engine/Engine.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/records/RenderData.h"
#include "scene/GameObject.h"

namespace
{
constexpr float DefaultFieldOfView = 65.0f; // degrees
constexpr float DefaultNear = 10.0f;        // centimetres
constexpr float DefaultFar = 100000.0f;     // centimetres
// 1920 x 1080, for a camera made before the back buffer has a size (a scene built in a test or
// before start-up): height / width of zero would make the projection NaN.
constexpr float FallbackAspect = 0.5625f;
} // namespace

float CameraComponent::BackBufferAspect()
{
    const GraphicsEngine* engine = GraphicsEngine::Get();
    if (engine == nullptr)
        return FallbackAspect;
    const CommonUtilities::Vector2<unsigned> resolution = engine->GetResolution();
    if (resolution.x == 0 || resolution.y == 0)
        return FallbackAspect;
    return static_cast<float>(resolution.y) / static_cast<float>(resolution.x);
}

CameraComponent::CameraComponent()
    : myCamera(std::make_unique<Camera>(DefaultFieldOfView, DefaultNear, DefaultFar, BackBufferAspect()))
{
}

CameraComponent::~CameraComponent()
{
    ReleaseRole();
}

RenderData* CameraComponent::GetRenderData()
{
    const Engine* engine = Engine::Get();
    return engine != nullptr ? engine->GetRenderData() : nullptr;
}

void CameraComponent::ReleaseRole()
{
    RenderData* renderData = GetRenderData();
    if (renderData != nullptr && renderData->GetCamera() == myCamera.get())
        renderData->SetCamera(nullptr);
}

void CameraComponent::SetPerspective(float aFieldOfView, float aNear, float aFar, float aAspect)
{
    *myCamera = Camera(aFieldOfView, aNear, aFar, aAspect);
}

void CameraComponent::SetActive(bool aActive)
{
    if (!aActive)
    {
        ReleaseRole();
        return;
    }
    RenderData* renderData = GetRenderData();
    if (renderData == nullptr)
        return;
    // A scene built while another holds the view (a menu or the pause screen about to come on top,
    // a level behind its loading screen) takes it at its first update on top: until then the
    // frame draws the scene below, which its camera would show from the wrong place.
    Scene* scene = GetOwner() != nullptr ? GetOwner()->GetScene() : nullptr;
    if (renderData->GetCamera() != nullptr && scene != ourActiveCameraScene)
        return;
    renderData->SetCamera(myCamera.get());
    ourActiveCameraScene = scene;
}

void CameraComponent::Update(float /*aDeltaTime*/)
{
    GameObject* owner = GetOwner();
    // A destroyed camera still updates until its object is deleted at the end of this update; had
    // it taken the view, the deletion would leave the frame without a camera.
    RenderData* renderData = IsDestroyed() || owner->IsDestroyed() ? nullptr : GetRenderData();
    if (renderData != nullptr)
    {
        const bool held = renderData->GetCamera() != nullptr && owner->GetScene() == ourActiveCameraScene;
        if (!held)
        {
            renderData->SetCamera(myCamera.get());
            ourActiveCameraScene = owner->GetScene();
        }
    }
    myCamera->SetTransform(owner->GetTransform().GetGlobalMatrix());
}

void CameraComponent::OnDestroy()
{
    ReleaseRole();
}

/*
 * Builds and tears down the engine's owned record, and answers its display-mode and light-culling
 * questions. The constructor makes three command lists and throws if any fails, then makes the
 * services, fills the display-mode list and points the Engine view at each service. The destructor
 * stops the render workers before it releases anything. Display modes come from a process-wide
 * source pointer, SDL's display 0 when that pointer is null, and AppendDisplayModes filters them
 * and drops duplicates. CullPointLights is a free helper that works on any light list and camera
 * transform.
 */
#include "app/EngineState.h"

#include "foundation/EngineLogCategories.h"
#include "foundation/ThreadPool.h"
#include "foundation/Timer.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightInstance.h"
#include "graphics/TextWidget.h"
#include "graphics/records/RenderData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "physics/PhysicsEngine.h"
#include "scene/DebugDrawer.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scene/SceneManager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using Logger::LogLevel;

namespace
{
// Shared by every EngineState in the process: SetDisplayModeSource writes it, QueryDisplayModes
// reads it, and null means SDL.
EngineState::DisplayModeSource ourDisplayModeSource = nullptr;

std::vector<DisplayMode> QuerySdlDisplayModes()
{
    std::vector<DisplayMode> modes;
    // A negative count, which SDL gives on error, skips the loop and yields an empty list.
    const int count = SDL_GetNumDisplayModes(0);
    for (int index = 0; index < count; ++index)
    {
        SDL_DisplayMode mode{};
        // The first mode SDL cannot report ends the list, and the modes before it are kept.
        if (SDL_GetDisplayMode(0, index, &mode) != 0)
            break;
        modes.push_back({static_cast<unsigned>(mode.w), static_cast<unsigned>(mode.h)});
    }
    return modes;
}
} // namespace

EngineState::EngineState(std::shared_ptr<VimoWindow> aWindow) : myWindow(std::move(aWindow))
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    myMainCommandList = std::make_unique<GraphicsCommandList>();
    myObjectsCommandList = std::make_unique<GraphicsCommandList>();
    myShadowsCommandList = std::make_unique<GraphicsCommandList>();
    // The || chain stops at the first failure, so no list after a failed one is created; a null
    // graphics engine fails before any list is created.
    if (!graphics || !graphics->CreateGraphicsCommandList("Main Command List", *myMainCommandList) ||
        !graphics->CreateGraphicsCommandList("Objects CommandList", *myObjectsCommandList) ||
        !graphics->CreateGraphicsCommandList("Shadows CommandList", *myShadowsCommandList))
    {
        LogEngine.Log(LogLevel::Fatal, "Failed to create Graphics Command List(s)!");
        throw std::runtime_error("Engine::EngineFailed to create Graphics Command List(s)!");
    }

    myRenderData = std::make_unique<RenderData>();
    mySceneManager = std::make_unique<SceneManager>();
    myPhysicsEngine = std::make_unique<PhysicsEngine>();
    myGameObjectFactoryRegistry = std::make_unique<GameObjectFactoryRegistry>();
    myTimer = std::make_unique<Timer>();
    myThreadPool = std::make_unique<CommonUtilities::ThreadPool>(CommonUtilities::ThreadPool::GetDefaultThreadCount());
    myDebugDrawer = std::make_unique<DebugDrawer>();

    myTimer->SetMaxDeltaTime(0.05f);

    // 16:9 modes are tried first, and every reported size is taken only when none match, so the
    // list is never filtered to empty while SDL reports any mode.
    CollectDisplayModes(true, {16.0f, 9.0f});
    if (myDisplayModes.empty())
        CollectDisplayModes(false, {16.0f, 9.0f});
    // With an empty list this stays 0, an index with no entry behind it.
    myDisplayModeIndex = FindStartDisplayModeIndex(myDisplayModes);

    // These are plain pointers into the unique_ptrs above and stay valid until the destructor
    // resets those members.
    myView.myWindow = myWindow;
    myView.myTimer = myTimer.get();
    myView.myPhysicsEngine = myPhysicsEngine.get();
    myView.myThreadPool = myThreadPool.get();
    myView.mySceneManager = mySceneManager.get();
    myView.myGameObjectFactoryRegistry = myGameObjectFactoryRegistry.get();
    myView.myRenderData = myRenderData.get();
}

EngineState::~EngineState()
{
    // The workers wait on members of this record; they end before anything goes.
    myRenderWorkers.Stop();
    // Cleared only when it still points at this record's view, so destroying a record that was
    // never published leaves another record's pointer alone.
    if (Engine::ourInstance == &myView)
        Engine::ourInstance = nullptr;
    if (ourInstance == this)
        ourInstance = nullptr;
    // Released explicitly, the command lists first in reverse order of creation and then the
    // services, all before the implicit member destructors run.
    myShadowsCommandList.reset();
    myObjectsCommandList.reset();
    myMainCommandList.reset();
    myDisplayModes.clear();
    myListener.UnsubscribeAll();
    myDebugText.reset();
    myDebugDrawer.reset();
    myThreadPool.reset();
    myTimer.reset();
    myGameObjectFactoryRegistry.reset();
    myPhysicsEngine.reset();
    mySceneManager.reset();
    myRenderData.reset();
    myImGuiIniPath.clear();
    myWindow.reset();
}

void EngineState::CollectDisplayModes(bool aFilterByAspect, CommonUtilities::Vector2<float> anAspect)
{
    AppendDisplayModes(myDisplayModes, QueryDisplayModes(), aFilterByAspect, anAspect);
}

std::uint32_t EngineState::FindStartDisplayModeIndex(const std::vector<DisplayMode>& someModes)
{
    for (std::size_t index = 0; index < someModes.size(); ++index)
    {
        if (someModes[index].x == 1600 && someModes[index].y == 900)
            return static_cast<std::uint32_t>(index);
    }
    return 0;
}

void EngineState::AppendDisplayModes(std::vector<DisplayMode>& someModes, const std::vector<DisplayMode>& someReported,
                                     bool aFilterByAspect, CommonUtilities::Vector2<float> anAspect)
{
    // Example: {16, 9} gives 1.7778. 1366 × 768 is 1.7786, within the tolerance of about 0.0178,
    // so it stays; 1280 × 1024 is 1.25 and is dropped.
    const float wanted = anAspect.x / anAspect.y;
    for (const DisplayMode& mode : someReported)
    {
        if (aFilterByAspect)
        {
            const float ratio = static_cast<float>(mode.x) / static_cast<float>(mode.y);
            const float tolerance =
                std::max(std::numeric_limits<float>::epsilon(), 0.01f * std::max(std::fabs(ratio), std::fabs(wanted)));
            // Written as !(<) so that a zero height, whose ratio is infinite or NaN, fails the
            // test and is skipped.
            if (!(std::fabs(wanted - ratio) < tolerance))
                continue;
        }
        // The linear search keeps the first occurrence of each size in reported order, at a cost
        // quadratic in the number of modes.
        const bool present = std::any_of(someModes.begin(), someModes.end(), [&](const DisplayMode& aKnown) {
            return aKnown.x == mode.x && aKnown.y == mode.y;
        });
        if (!present)
            someModes.push_back(mode);
    }
}

void EngineState::SetDisplayModeSource(DisplayModeSource aSource)
{
    ourDisplayModeSource = aSource;
}

std::vector<DisplayMode> EngineState::QueryDisplayModes()
{
    return ourDisplayModeSource ? ourDisplayModeSource() : QuerySdlDisplayModes();
}

void CullPointLights(std::vector<LightInstance>& someLights, const CommonUtilities::Matrix4x4<float>& aCameraTransform)
{
    if (someLights.empty())
        return;
    const CommonUtilities::Vector3<float> position = aCameraTransform.GetTranslation();
    const CommonUtilities::Vector3<float> forward = aCameraTransform.GetForward();
    constexpr float AheadLimit = 225000000.0f; // cm², 150 m
    constexpr float AsideLimit = 2250000.0f;   // cm², 15 m
    std::vector<std::size_t> culled;
    // Walks from the last index down, so culled holds its indices in descending order for the
    // erase loop below.
    for (std::size_t index = someLights.size(); index-- > 0;)
    {
        const LightInstance& light = someLights[index];
        if (light.GetType() != LightType::Point)
            continue;
        const CommonUtilities::Vector3<float> offset = light.GetData().myPosition - position;
        const float distanceSquared = offset.LengthSqr();
        const float length = std::sqrt(distanceSquared);
        CommonUtilities::Vector3<float> direction{0.0f, 0.0f, 0.0f};
        // A light exactly at the camera keeps a zero direction, whose dot product is 0, so the 15
        // m limit applies; its distance of 0 keeps it.
        if (length > 0.0f)
            direction = {offset.x / length, offset.y / length, offset.z / length};
        const float limit = forward.Dot(direction) > 0.6f ? AheadLimit : AsideLimit;
        // Example: a light 20 m to the side has 4,000,000 cm², which is above 2,250,000, so it
        // goes; the same light straight ahead is under 225,000,000 and stays.
        if (distanceSquared > limit)
            culled.push_back(index);
    }
    // Recorded from the back, so each erase leaves the indices still to go in place.
    for (std::size_t index : culled)
        someLights.erase(someLights.begin() + static_cast<std::ptrdiff_t>(index));
}

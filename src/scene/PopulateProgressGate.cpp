#include "scene/PopulateProgressGate.h"

#include "foundation/Event.h"
#include "foundation/SceneLogCategories.h"
#include "scene/Scene.h"

#include <any>
#include <cmath>

namespace
{
thread_local PopulateProgressGate* ourBuildGate = nullptr;
} // namespace

void PopulateProgressGate::Shown(float aFraction)
{
    {
        std::lock_guard lock(myMutex);
        myShown = aFraction;
    }
    myShownChanged.notify_all();
}

void PopulateProgressGate::SetPaced(bool aPaced)
{
    {
        std::lock_guard lock(myMutex);
        myIsPaced = aPaced;
    }
    myShownChanged.notify_all();
}

bool PopulateProgressGate::BeforePost(float aFraction)
{
    std::unique_lock lock(myMutex);
    const float before = myPosted;
    myPosted = aFraction;
    // The whole is not held back: the screen hands over only once it has drawn it.
    if (!(aFraction >= myNextPause) || aFraction >= 1.0f)
        return false;
    myNextPause = (std::floor(aFraction / PauseEvery) + 1.0f) * PauseEvery;
    // Nothing posted yet: an empty bar needs no frame of its own.
    if (!myIsPaced || before <= 0.0f)
        return false;
    const bool drawn =
        myShownChanged.wait_for(lock, LongestWait, [this, before] { return !myIsPaced || myShown >= before; });
    if (!drawn)
        LogScene.Log(Logger::LogLevel::Log,
                     "The loading screen did not draw the progress {} within {} ms; the build goes on.", before,
                     LongestWait.count());
    return drawn && myIsPaced;
}

void PopulateProgressGate::Post(float aFraction)
{
    if (PopulateProgressGate* gate = ourBuildGate)
        gate->BeforePost(aFraction);
    CommonUtilities::StringId id;
    id.myHash = Scene::EventPopulateProgressId;
    CommonUtilities::TGlobalEventManager::Get()->QueueEvent(id, std::any(Scene::EventPopulateProgress{aFraction}));
}

PopulateProgressGate::Scope::Scope(std::shared_ptr<PopulateProgressGate> aGate)
    : myGate(std::move(aGate)), myPrevious(ourBuildGate)
{
    ourBuildGate = myGate.get();
}

PopulateProgressGate::Scope::~Scope()
{
    ourBuildGate = myPrevious;
}

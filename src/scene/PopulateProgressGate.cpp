#include "scene/PopulateProgressGate.h"

#include "foundation/Event.h"
#include "foundation/SceneLogCategories.h"
#include "scene/Scene.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace
{
thread_local PopulateProgressGate* ourBuildGate = nullptr;
} // namespace

PopulateProgressGate::PopulateProgressGate(std::chrono::milliseconds aLongestWait) : myLongestWait(aLongestWait)
{
}

void PopulateProgressGate::Shown(float aFraction)
{
    {
        std::lock_guard lock(myMutex);
        myShown = aFraction;
        myLastFrame = std::chrono::steady_clock::now();
    }
    myShownChanged.notify_all();
}

void PopulateProgressGate::Frame()
{
    std::lock_guard lock(myMutex);
    myLastFrame = std::chrono::steady_clock::now();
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
    const auto released = [this, before] { return !myIsPaced || myShown >= before; };
    const auto start = std::chrono::steady_clock::now();
    // The give-up moves with each frame the screen draws, so only a screen that stopped drawing
    // lets the build run ahead of it.
    const auto giveUpAt = [&] { return std::max(start, myLastFrame) + myLongestWait; };
    bool drawn = released();
    while (!drawn)
    {
        myShownChanged.wait_until(lock, giveUpAt());
        drawn = released();
        if (!drawn && std::chrono::steady_clock::now() >= giveUpAt())
            break;
    }
    if (!drawn)
        LogScene.Log(Logger::LogLevel::Log,
                     "The loading screen drew no frame for {} ms while the build waited for the progress {}; "
                     "the build goes on.",
                     myLongestWait.count(), before);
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

#include "graphics/RenderWorkers.h"

#include <pthread.h>

RenderWorkers::~RenderWorkers()
{
    Stop();
}

void RenderWorkers::Start(Body aRenderObjects, Body aRenderShadows)
{
    Stop();
    myShouldStop.store(false);
    myRenderObjectsBody = std::move(aRenderObjects);
    myRenderShadowsBody = std::move(aRenderShadows);
    myRenderObjectsThread = std::thread(&RenderWorkers::Run, "RenderObjects", std::ref(myRenderObjectsStart),
                                        std::cref(myRenderObjectsBody), std::ref(myRenderDoneSemaphore),
                                        std::cref(myShouldStop));
    try
    {
        myRenderShadowsThread = std::thread(&RenderWorkers::Run, "RenderShadows", std::ref(myRenderShadowsStart),
                                            std::cref(myRenderShadowsBody), std::ref(myRenderDoneSemaphore),
                                            std::cref(myShouldStop));
    }
    catch (...)
    {
        Stop();
        throw;
    }
}

void RenderWorkers::WakeBoth()
{
    myRenderObjectsStart.release();
    myRenderShadowsStart.release();
}

void RenderWorkers::WaitForBoth()
{
    myRenderDoneSemaphore.acquire();
    myRenderDoneSemaphore.acquire();
}

void RenderWorkers::Stop()
{
    if (!IsRunning())
        return;
    myShouldStop.store(true);
    // Idle workers wait on their start semaphore: one release each lets them see the flag.
    if (myRenderObjectsThread.joinable())
    {
        myRenderObjectsStart.release();
        myRenderObjectsThread.join();
    }
    if (myRenderShadowsThread.joinable())
    {
        myRenderShadowsStart.release();
        myRenderShadowsThread.join();
    }
}

void RenderWorkers::Run(const char* aName, std::binary_semaphore& aStart, const Body& aBody,
                        std::counting_semaphore<2>& aDone, const std::atomic<bool>& aStop)
{
    pthread_setname_np(pthread_self(), aName);
    for (;;)
    {
        aStart.acquire();
        if (aStop.load())
            return;
        aBody();
        aDone.release();
    }
}

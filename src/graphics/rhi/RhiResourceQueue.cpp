/*
 * Carries out the GL side of RhiObjects on the main thread. Submit creates at once there and
 * queues otherwise; the Deleter passes the last release of a Make-built object to Release, which
 * destroys at once on the main thread and queues off it; Drain runs queued creations, then queued
 * destructions. After Shutdown, released objects are freed without any GL call.
 */
#include "graphics/rhi/RhiResourceQueue.h"

#include "graphics/rhi/RhiThread.h"

RhiResourceQueue::~RhiResourceQueue()
{
    // Whatever is still queued has no context left to delete from.
    for (RhiObject* object : myPendingDestroys)
        delete object;
    myPendingDestroys.clear();
}

void RhiResourceQueue::Deleter::operator()(RhiObject* anObject) const
{
    // Once the queue itself is gone, the object is deleted without DestroyGL or the listener.
    if (const std::shared_ptr<RhiResourceQueue> queue = myQueue.lock())
        queue->Release(anObject);
    else
        delete anObject;
}

void RhiResourceQueue::Submit(std::shared_ptr<RhiObject> anObject)
{
    if (!anObject)
        return;
    if (RhiThread::IsMainThread())
    {
        anObject->CreateGL();
        ++myCreatedCount;
        return;
    }
    std::lock_guard lock(myMutex);
    myPendingCreates.push_back(std::move(anObject));
}

void RhiResourceQueue::Drain()
{
    RhiThread::CheckMainThread("RhiResourceQueue::Drain");
    std::vector<std::shared_ptr<RhiObject>> creates;
    {
        std::lock_guard lock(myMutex);
        // Swapping under the lock lets CreateGL run unlocked while other threads keep submitting
        // into the emptied vector.
        creates.swap(myPendingCreates);
    }
    for (const std::shared_ptr<RhiObject>& object : creates)
    {
        object->CreateGL();
        ++myCreatedCount;
    }
    // Objects whose only owner was the queue are deleted here, on this thread, at once.
    creates.clear();

    std::vector<RhiObject*> destroys;
    {
        std::lock_guard lock(myMutex);
        destroys.swap(myPendingDestroys);
    }
    for (RhiObject* object : destroys)
        DestroyNow(object);
}

void RhiResourceQueue::Shutdown()
{
    Drain();
    std::lock_guard lock(myMutex);
    myIsShutDown = true;
}

void RhiResourceQueue::Release(RhiObject* anObject)
{
    {
        std::lock_guard lock(myMutex);
        // Checked before the thread so that, after Shutdown, nothing is queued any more on any
        // thread.
        if (myIsShutDown)
        {
            delete anObject;
            return;
        }
        if (!RhiThread::IsMainThread())
        {
            myPendingDestroys.push_back(anObject);
            return;
        }
    }
    // Runs outside the lock, so the listener and DestroyGL never hold the mutex.
    DestroyNow(anObject);
}

void RhiResourceQueue::DestroyNow(RhiObject* anObject)
{
    // The listener runs before DestroyGL, while the object's GL name is still valid.
    if (myDestroyListener)
        myDestroyListener(anObject);
    anObject->DestroyGL();
    ++myDestroyedCount;
    delete anObject;
}

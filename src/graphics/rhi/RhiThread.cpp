/*
 * Records the GL thread's id in an atomic and checks callers against it.
 */
#include "graphics/rhi/RhiThread.h"

#include "foundation/GraphicsLogCategories.h"
#include "foundation/LogManager.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
// The default id matches no running thread, so IsMainThread is false before SetMainThread and
// after ClearMainThread.
std::atomic<std::thread::id> locMainThread{std::thread::id()};
}

void RhiThread::SetMainThread()
{
    locMainThread.store(std::this_thread::get_id());
}

void RhiThread::ClearMainThread()
{
    locMainThread.store(std::thread::id());
}

bool RhiThread::IsMainThread()
{
    return locMainThread.load() == std::this_thread::get_id();
}

void RhiThread::CheckMainThread(const char* anOperation)
{
    if (IsMainThread())
        return;
    LogRhi.Log(Logger::LogLevel::Fatal, "{} called off the GL thread! GL is used from the main thread only.",
               anOperation);
    // The log is flushed first so the fatal line is written before the process ends.
    Logger::LogManager::Get().Flush();
    std::abort();
}

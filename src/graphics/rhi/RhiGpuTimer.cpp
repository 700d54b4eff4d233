/*
 * Keeps a list of timed sections for the frame being recorded; each section is a GL_TIME_ELAPSED
 * query tagged with a name index. EndFrame moves that list onto a queue of pending frames and
 * reads those frames oldest first as their results arrive. The times read add into per-name totals
 * until Take turns them into per-frame means and resets them. Query names are reused through a
 * free list, and only Release deletes them.
 */
#include "graphics/rhi/RhiGpuTimer.h"

#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RhiThread.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace
{
// Frames kept waiting for results before the oldest is dropped unread: a driver that never
// answers cannot make the queries pile up.
constexpr std::size_t MaxPendingFrames = 8;
} // namespace

// Releases only when something is held, so an unused timer makes no GL calls.
RhiGpuTimer::~RhiGpuTimer()
{
    if (myIsEnabled || !myFreeQueries.empty() || !myPending.empty() || !myFrame.empty())
        Release();
}

void RhiGpuTimer::SetEnabled(bool anEnabled)
{
    // Closes an open section first, so no query stays active once timing is off.
    if (!anEnabled && myIsOpen)
        End();
    myIsEnabled = anEnabled;
    GraphicsCommandList::SetSectionsMarked(anEnabled);
}

// A new name appends zeroed totals, which keeps the three per-name vectors the same length and
// keeps the indexes in order of first use.
std::uint32_t RhiGpuTimer::NameIndex(std::string_view aName)
{
    for (std::uint32_t index = 0; index < myNames.size(); ++index)
    {
        if (myNames[index] == aName)
            return index;
    }
    myNames.emplace_back(aName);
    myNanoseconds.push_back(0);
    myRuns.push_back(0);
    return static_cast<std::uint32_t>(myNames.size() - 1);
}

std::uint32_t RhiGpuTimer::NewQuery()
{
    if (!myFreeQueries.empty())
    {
        const std::uint32_t query = myFreeQueries.back();
        myFreeQueries.pop_back();
        return query;
    }
    GLuint query = 0;
    glGenQueries(1, &query);
    return query;
}

void RhiGpuTimer::Begin(std::string_view aName)
{
    if (!myIsEnabled)
        return;
    RhiThread::CheckMainThread("RhiGpuTimer::Begin");
    // GL allows only one active GL_TIME_ELAPSED query, so the previous section must end before the
    // next one begins.
    End();
    // A driver that defers drawing into batches per target (llvmpipe) times a query by its
    // batch: without the flush, sections drawing into the same target would each report the
    // whole batch. Flushing hands the work over without waiting for it.
    glFlush();
    Section section;
    section.myQuery = NewQuery();
    section.myName = NameIndex(aName);
    glBeginQuery(GL_TIME_ELAPSED, section.myQuery);
    myFrame.push_back(section);
    myIsOpen = true;
}

void RhiGpuTimer::End()
{
    if (!myIsOpen)
        return;
    glEndQuery(GL_TIME_ELAPSED);
    myIsOpen = false;
}

bool RhiGpuTimer::TryRead(Frame& aFrame)
{
    if (!aFrame.empty())
    {
        GLint available = 0;
        // Only the last section's availability is checked. Once it is ready, every section of the
        // frame is read with GL_QUERY_RESULT.
        glGetQueryObjectiv(aFrame.back().myQuery, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            return false;
    }
    for (const Section& section : aFrame)
    {
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(section.myQuery, GL_QUERY_RESULT, &nanoseconds);
        myNanoseconds[section.myName] += nanoseconds;
        ++myRuns[section.myName];
        myFreeQueries.push_back(section.myQuery);
    }
    ++myReadFrames;
    return true;
}

void RhiGpuTimer::EndFrame()
{
    if (!myIsEnabled)
        return;
    End();
    if (!myFrame.empty())
        myPending.push_back(std::move(myFrame));
    myFrame.clear();
    // Reading stops at the first frame that is not ready, so frames are counted in the order they
    // ran.
    while (!myPending.empty() && TryRead(myPending.front()))
        myPending.pop_front();
    // When more than MaxPendingFrames are waiting, say nine, the oldest frame is dropped unread:
    // its queries return to the free list and it adds to no total.
    if (myPending.size() > MaxPendingFrames)
    {
        for (const Section& section : myPending.front())
            myFreeQueries.push_back(section.myQuery);
        myPending.pop_front();
    }
}

std::vector<RhiSectionTime> RhiGpuTimer::Take()
{
    std::vector<RhiSectionTime> times;
    if (myReadFrames > 0)
    {
        for (std::size_t index = 0; index < myNames.size(); ++index)
        {
            if (myRuns[index] == 0)
                continue;
            // The divisor is every frame read, not the section's own runs, so 6,000,000 ns over 3
            // frames gives 2 ms even if the section ran in only one of them.
            times.push_back(
                {myNames[index], static_cast<double>(myNanoseconds[index]) / 1e6 / static_cast<double>(myReadFrames)});
        }
    }
    std::fill(myNanoseconds.begin(), myNanoseconds.end(), 0);
    std::fill(myRuns.begin(), myRuns.end(), 0);
    myReadFrames = 0;
    myLast = times;
    return times;
}

void RhiGpuTimer::Release()
{
    if (myIsOpen)
        End();
    std::vector<GLuint> queries = myFreeQueries;
    for (const Frame& frame : myPending)
        for (const Section& section : frame)
            queries.push_back(section.myQuery);
    for (const Section& section : myFrame)
        queries.push_back(section.myQuery);
    // GL names are deleted only on the main thread, but the lists are emptied either way.
    if (!queries.empty() && RhiThread::IsMainThread())
        glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
    myFreeQueries.clear();
    myPending.clear();
    myFrame.clear();
    if (myIsEnabled)
        GraphicsCommandList::SetSectionsMarked(false);
    myIsEnabled = false;
}

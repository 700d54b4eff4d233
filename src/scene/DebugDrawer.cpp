/*
 * Collects debug lines and boxes in two kinds: one-frame items in plain vectors, and timed items
 * that each carry a steady-clock timestamp and a lifetime. The renderer sizes a buffer with
 * GetLineCount or GetShapeCount and fills it with CopyLines or CopyShapes. RemoveExpired then runs
 * after that copy.
 */
#include "scene/DebugDrawer.h"

#include <algorithm>
#include <chrono>

static_assert(sizeof(DebugLine) == 44, "A DebugLine is 11 floats.");
// 8 bytes of timestamp, 4 of lifetime and a 44-byte line add up to 56 with no padding, so any
// change of field size stops the build.
static_assert(sizeof(DebugDrawer::TimedLine) == 56, "A timed line record is 56 bytes.");
static_assert(sizeof(DebugDrawer::TimedShape) == 112, "A timed shape record is 112 bytes.");

namespace
{
// Age in seconds, in single precision as the expiry rule is defined; removed only when strictly
// older than the lifetime.
template <typename Timed>
bool IsExpired(const Timed& aEntry, std::int64_t aNow)
{
    // Example: 1,500,000,000 ns since queuing gives an age of 1.5; with a lifetime of 1.5 the
    // entry stays one more frame.
    const float age = static_cast<float>(aNow - aEntry.myTimestamp) / 1000000000.0f;
    return age > aEntry.myLifetime;
}
} // namespace

std::int64_t DebugDrawer::Now()
{
    // The steady clock's epoch is arbitrary, so only differences between two Now values mean
    // anything.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DebugDrawer::DrawLine(const DebugLine& aLine)
{
    myLines.push_back(aLine);
}

void DebugDrawer::DrawLine(const CommonUtilities::Vector3<float>& aStart, const CommonUtilities::Vector3<float>& aEnd,
                           const CommonUtilities::Vector4<float>& aColor, float aWidth)
{
    myLines.push_back({aStart, aEnd, aColor, aWidth});
}

void DebugDrawer::DrawBox(const DebugShape& aBox)
{
    myShapes.push_back(aBox);
}

void DebugDrawer::DrawBox(const CommonUtilities::Matrix4x4<float>& aTransform,
                          const CommonUtilities::Vector4<float>& aColor, float aWidth)
{
    DebugShape shape;
    shape.myTransform = aTransform;
    shape.myColor = aColor;
    shape.myWidth = aWidth;
    myShapes.push_back(shape);
}

void DebugDrawer::DrawLineFor(const DebugLine& aLine, float aLifetime)
{
    // The lifetime counts from this call, not from the first frame that draws the line.
    myTimedLines.push_back({Now(), aLifetime, aLine});
}

void DebugDrawer::DrawBoxFor(const DebugShape& aBox, float aLifetime)
{
    myTimedShapes.push_back({Now(), aLifetime, aBox});
}

std::size_t DebugDrawer::GetLineCount() const
{
    return myLines.size() + myTimedLines.size();
}

std::size_t DebugDrawer::CopyLines(DebugLine* aOut) const
{
    // Past the null check nothing is bounds-checked: the caller's buffer must hold GetLineCount()
    // entries.
    if (aOut == nullptr)
        return 0;
    std::size_t count = 0;
    for (const DebugLine& line : myLines)
        aOut[count++] = line;
    for (const TimedLine& timed : myTimedLines)
        aOut[count++] = timed.myLine;
    return count;
}

std::size_t DebugDrawer::GetShapeCount() const
{
    return myShapes.size() + myTimedShapes.size();
}

std::size_t DebugDrawer::CopyShapes(DebugShape* aOut) const
{
    if (aOut == nullptr)
        return 0;
    std::size_t count = 0;
    for (const DebugShape& shape : myShapes)
        aOut[count++] = shape;
    for (const TimedShape& timed : myTimedShapes)
        aOut[count++] = timed.myShape;
    return count;
}

void DebugDrawer::RemoveExpired()
{
    myLines.clear();
    myShapes.clear();
    // One timestamp for both lists, so a line and a box queued together with the same lifetime
    // expire in the same frame.
    const std::int64_t now = Now();
    RemoveExpiredLines(now);
    RemoveExpiredShapes(now);
}

std::size_t DebugDrawer::RemoveExpiredLines(std::int64_t aNow)
{
    // erase_if keeps the survivors in order, so CopyLines still yields timed lines in queuing
    // order.
    return std::erase_if(myTimedLines, [aNow](const TimedLine& aEntry) { return IsExpired(aEntry, aNow); });
}

std::size_t DebugDrawer::RemoveExpiredShapes(std::int64_t aNow)
{
    return std::erase_if(myTimedShapes, [aNow](const TimedShape& aEntry) { return IsExpired(aEntry, aNow); });
}

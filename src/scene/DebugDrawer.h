#pragma once
// World-space debug lines and boxes, queued for one frame or for a lifetime and drawn on top of
// the frame by the renderer's debug-line pass. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/records/DebugDrawRecords.h"

class DebugDrawer
{
public:
    struct TimedLine
    {
        std::int64_t myTimestamp = 0; // steady clock, nanoseconds
        float myLifetime = 0.0f;      // seconds
        DebugLine myLine;
    };
    struct TimedShape
    {
        std::int64_t myTimestamp = 0; // steady clock, nanoseconds
        float myLifetime = 0.0f;      // seconds
        DebugShape myShape;
    };

    // The steady clock in nanoseconds, the time base of the timed entries.
    static std::int64_t Now();

    // One frame: drawn by the next debug pass, dropped by the RemoveExpired after it.
    void DrawLine(const DebugLine& aLine);
    void DrawLine(const CommonUtilities::Vector3<float>& aStart, const CommonUtilities::Vector3<float>& aEnd,
                  const CommonUtilities::Vector4<float>& aColor, float aWidth = 1.0f);
    void DrawBox(const DebugShape& aBox);
    void DrawBox(const CommonUtilities::Matrix4x4<float>& aTransform, const CommonUtilities::Vector4<float>& aColor,
                 float aWidth = 1.0f);

    // Drawn every frame until more than aLifetime seconds have passed since the call.
    void DrawLineFor(const DebugLine& aLine, float aLifetime);
    void DrawBoxFor(const DebugShape& aBox, float aLifetime);

    // One-frame lines plus timed lines.
    std::size_t GetLineCount() const;
    // One-frame lines first, then the timed ones, each in order of queuing. aOut holds
    // GetLineCount() entries. Returns the number copied.
    std::size_t CopyLines(DebugLine* aOut) const;
    std::size_t GetShapeCount() const;
    std::size_t CopyShapes(DebugShape* aOut) const;

    // Once per frame after the debug pass: drops the one-frame items and the expired timed ones.
    void RemoveExpired();
    // Each returns how many timed entries it removed; aNow in steady-clock nanoseconds.
    std::size_t RemoveExpiredLines(std::int64_t aNow);
    std::size_t RemoveExpiredShapes(std::int64_t aNow);

private:
    std::vector<DebugLine> myLines;
    std::vector<TimedLine> myTimedLines;
    std::vector<DebugShape> myShapes;
    std::vector<TimedShape> myTimedShapes;
};

/*
 * Checks the debug drawer's queues of lines and boxes. One-frame items last until the next
 * RemoveExpired, while timed items carry a lifetime in seconds and go only once strictly older
 * than it. Copies list one-frame items first and then timed ones, each group in queue order. The
 * tests use the x coordinate of each item to tell the items apart, and read Now() stamps in
 * nanoseconds.
 */
#include "scene/DebugDrawer.h"

#include <gtest/gtest.h>

#include <vector>

using CommonUtilities::Vector3;
using CommonUtilities::Vector4;

namespace
{
// One second in Now() units, as the expiry test uses them.
constexpr std::int64_t kSecond = 1000000000;

DebugLine Line(float aX)
{
    // Start and end share the x coordinate, so LineXs can tell lines apart by it.
    return {{aX, 0.0f, 0.0f}, {aX, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 2.0f};
}

DebugShape Box(float aCentreX)
{
    DebugShape shape;
    shape.myTransform = CommonUtilities::Matrix4x4<float>::CreateTranslation({aCentreX, 0.0f, 0.0f});
    shape.myColor = {0.0f, 1.0f, 0.0f, 1.0f};
    shape.myWidth = 3.0f;
    return shape;
}

std::vector<float> LineXs(const DebugDrawer& aDrawer)
{
    // Sized from GetLineCount, because CopyLines writes into a buffer the caller provides.
    std::vector<DebugLine> lines(aDrawer.GetLineCount());
    const std::size_t copied = aDrawer.CopyLines(lines.data());
    EXPECT_EQ(copied, lines.size());
    std::vector<float> xs;
    for (const DebugLine& line : lines)
        xs.push_back(line.myStart.x);
    return xs;
}

std::vector<float> ShapeXs(const DebugDrawer& aDrawer)
{
    std::vector<DebugShape> shapes(aDrawer.GetShapeCount());
    const std::size_t copied = aDrawer.CopyShapes(shapes.data());
    EXPECT_EQ(copied, shapes.size());
    std::vector<float> xs;
    for (const DebugShape& shape : shapes)
        xs.push_back(shape.myTransform.GetTranslation().x);
    // A box's x is read from the translation that Box set.
    return xs;
}
} // namespace

TEST(DebugDrawerTest, RecordsHaveTheLayoutTheRendererReads)
{
    // Pins the record sizes and the shape alignment, so any change to the layout shows here.
    EXPECT_EQ(sizeof(DebugDrawer::TimedLine), 56u);
    EXPECT_EQ(sizeof(DebugDrawer::TimedShape), 112u);
    EXPECT_EQ(alignof(DebugShape), 16u);
}

TEST(DebugDrawerTest, NothingQueuedGivesEmptyCopies)
{
    DebugDrawer drawer;
    EXPECT_EQ(drawer.GetLineCount(), 0u);
    EXPECT_EQ(drawer.GetShapeCount(), 0u);
    // With nothing queued, a null buffer is accepted and nothing is copied.
    EXPECT_EQ(drawer.CopyLines(nullptr), 0u);
    EXPECT_EQ(drawer.CopyShapes(nullptr), 0u);
    drawer.RemoveExpired();
    EXPECT_EQ(drawer.GetLineCount(), 0u);
}

TEST(DebugDrawerTest, OneFrameItemsAreCopiedOnceThenDropped)
{
    DebugDrawer drawer;
    drawer.DrawLine(Line(1.0f));
    drawer.DrawLine({2.0f, 0.0f, 0.0f}, {2.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 4.0f);
    drawer.DrawBox(Box(7.0f));
    drawer.DrawBox(CommonUtilities::Matrix4x4<float>::CreateTranslation({8.0f, 0.0f, 0.0f}), {1, 1, 1, 1});

    std::vector<DebugLine> lines(drawer.GetLineCount());
    ASSERT_EQ(drawer.CopyLines(lines.data()), 2u);
    // The second line came from the overload taking points, colour and width.
    EXPECT_EQ(lines[1].myEnd, Vector3<float>(2.0f, 5.0f, 0.0f));
    EXPECT_EQ(lines[1].myWidth, 4.0f);
    EXPECT_EQ(ShapeXs(drawer), (std::vector<float>{7.0f, 8.0f}));

    // Both queues held one-frame items only, so RemoveExpired empties them.
    drawer.RemoveExpired();
    EXPECT_EQ(drawer.GetLineCount(), 0u);
    EXPECT_EQ(drawer.GetShapeCount(), 0u);
}

TEST(DebugDrawerTest, OneFrameItemsComeBeforeTimedOnesInEachCopy)
{
    DebugDrawer drawer;
    drawer.DrawLineFor(Line(10.0f), 60.0f);
    drawer.DrawLine(Line(1.0f));
    drawer.DrawLineFor(Line(11.0f), 60.0f);
    drawer.DrawLine(Line(2.0f));
    drawer.DrawBoxFor(Box(20.0f), 60.0f);
    drawer.DrawBox(Box(3.0f));
    EXPECT_EQ(LineXs(drawer), (std::vector<float>{1.0f, 2.0f, 10.0f, 11.0f}));
    EXPECT_EQ(ShapeXs(drawer), (std::vector<float>{3.0f, 20.0f}));

    drawer.RemoveExpired();
    // Only the 60-second items survive.
    EXPECT_EQ(LineXs(drawer), (std::vector<float>{10.0f, 11.0f}));
    EXPECT_EQ(ShapeXs(drawer), (std::vector<float>{20.0f}));
}

TEST(DebugDrawerTest, TimedItemsStayUntilStrictlyOlderThanTheirLifetime)
{
    DebugDrawer drawer;
    // The stamps "before" and "after" bracket the moments every item was queued.
    const std::int64_t before = DebugDrawer::Now();
    drawer.DrawLineFor(Line(1.0f), 2.0f);
    drawer.DrawLineFor(Line(2.0f), 0.5f);
    drawer.DrawLineFor(Line(3.0f), 2.0f);
    drawer.DrawBoxFor(Box(1.0f), 2.0f);
    drawer.DrawBoxFor(Box(2.0f), 0.5f);
    const std::int64_t after = DebugDrawer::Now();

    // Not yet 2 s old at any stamp: only the half-second items have gone.
    EXPECT_EQ(drawer.RemoveExpiredLines(before + 2 * kSecond), 1u);
    EXPECT_EQ(drawer.RemoveExpiredShapes(before + 2 * kSecond), 1u);
    EXPECT_EQ(LineXs(drawer), (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(ShapeXs(drawer), (std::vector<float>{1.0f}));

    // Well past 2 s after the last stamp: everything has gone.
    EXPECT_EQ(drawer.RemoveExpiredLines(after + 2 * kSecond + kSecond / 100), 2u);
    EXPECT_EQ(drawer.RemoveExpiredShapes(after + 2 * kSecond + kSecond / 100), 1u);
    EXPECT_EQ(drawer.GetLineCount(), 0u);
    EXPECT_EQ(drawer.GetShapeCount(), 0u);
}

TEST(DebugDrawerTest, ExpiryAgainstTheRealClock)
{
    DebugDrawer drawer;
    drawer.DrawLineFor(Line(1.0f), 3600.0f);
    // A negative lifetime is already past, so RemoveExpired removes the item.
    drawer.DrawLineFor(Line(2.0f), -1.0f);
    drawer.DrawBoxFor(Box(1.0f), -1.0f);
    drawer.RemoveExpired();
    EXPECT_EQ(LineXs(drawer), (std::vector<float>{1.0f}));
    EXPECT_EQ(drawer.GetShapeCount(), 0u);
}

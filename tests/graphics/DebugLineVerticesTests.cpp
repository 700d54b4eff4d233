// The vertices the debug-line pass draws for lines and boxes.

#include "graphics/records/DebugDrawRecords.h"
#include "graphics/records/DebugLineVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector4;

TEST(DebugLineVertices, TheIdentityShapeIsTheCubeFromMinusOneToOneInEdgeOrder)
{
    DebugShape shape;
    shape.myColor = {0.5f, 0.25f, 1.0f, 1.0f};
    shape.myWidth = 3.0f;
    // With the shape's transform left as constructed, its 24 vertices are the twelve edges, two
    // corners each, of the cube spanning -1 to 1.
    const std::array<LineVertex, 24> vertices = MakeDebugShapeVertices(shape);
    // Corners by the signs of x, y, z, in the order the twelve edges name them.
    const std::array<std::array<float, 3>, 24> expected = {{
        {-1, -1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, 1, -1},
        {1, -1, -1},  {1, -1, 1},  {-1, 1, -1},  {1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},  {1, 1, -1},  {1, 1, 1},
        {-1, -1, 1},  {1, -1, 1},  {-1, -1, 1},  {-1, 1, 1},  {1, -1, 1},   {1, 1, 1},   {-1, 1, 1},  {1, 1, 1},
    }};
    // Every vertex has w = 1 and takes the shape's colour and width unchanged.
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        EXPECT_EQ(vertices[i].myPosition, Vector4<float>(expected[i][0], expected[i][1], expected[i][2], 1.0f))
            << "vertex " << i;
        EXPECT_EQ(vertices[i].myColor, shape.myColor);
        EXPECT_EQ(vertices[i].myWidth, 3.0f);
    }
}

TEST(DebugLineVertices, HalfAxesAndCentrePlaceTheBoxAndLinesKeepTheirOrder)
{
    DebugShape shape;
    // The matrix keeps translation in its last row: x is scaled by 2, then moved by 5, so the
    // cube's x of -1..1 becomes 3..7.
    shape.myTransform = Matrix4x4<float>({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1});
    // Both bounds start outside 3..7, so the first vertex replaces them.
    float low = 100.0f;
    float high = -100.0f;
    for (const LineVertex& vertex : MakeDebugShapeVertices(shape))
    {
        low = std::min(low, vertex.myPosition.x);
        high = std::max(high, vertex.myPosition.x);
    }
    EXPECT_EQ(low, 3.0f);
    EXPECT_EQ(high, 7.0f);

    // Each DebugLine is from, to, colour and width; appending gives two vertices per line in
    // order, so two lines give four.
    const std::vector<DebugLine> lines{{{1, 2, 3}, {4, 5, 6}, {1, 0, 0, 1}, 2.0f},
                                       {{7, 8, 9}, {0, 0, 0}, {0, 1, 0, 1}, 1.0f}};
    std::vector<LineVertex> vertices;
    AppendDebugLineVertices(lines.data(), lines.size(), vertices);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].myPosition, Vector4<float>(1, 2, 3, 1));
    EXPECT_EQ(vertices[1].myPosition, Vector4<float>(4, 5, 6, 1));
    EXPECT_EQ(vertices[2].myPosition, Vector4<float>(7, 8, 9, 1));
    EXPECT_EQ(vertices[3].myColor, Vector4<float>(0, 1, 0, 1));
    // The second vertex belongs to the first line, so it keeps that line's width of 2.
    EXPECT_EQ(vertices[1].myWidth, 2.0f);
}
} // namespace

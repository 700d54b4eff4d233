/*
 * Turns the queued debug records into line vertices. Each line becomes two vertices at w = 1,
 * appended to the caller's vector. Each box becomes 24 vertices, one pair per edge of a
 * transformed unit cube. Every vertex carries its record's colour and width unchanged.
 */
#include "graphics/records/DebugLineVertices.h"

using CommonUtilities::Vector4;

void AppendDebugLineVertices(const DebugLine* someLines, std::size_t aCount, std::vector<LineVertex>& outVertices)
{
    // The reserve counts from the current size, so repeated appends into one vector grow it once
    // per call; with aCount zero nothing is added.
    outVertices.reserve(outVertices.size() + 2 * aCount);
    for (std::size_t i = 0; i < aCount; ++i)
    {
        const DebugLine& line = someLines[i];
        outVertices.push_back({{line.myStart.x, line.myStart.y, line.myStart.z, 1.0f}, line.myColor, line.myWidth});
        outVertices.push_back({{line.myEnd.x, line.myEnd.y, line.myEnd.z, 1.0f}, line.myColor, line.myWidth});
    }
}

std::array<LineVertex, 24> MakeDebugShapeVertices(const DebugShape& aShape)
{
    // Corner index bits: 1 is +x, 2 is +y, 4 is +z.
    std::array<Vector4<float>, 8> corners;
    for (int i = 0; i < 8; ++i)
    {
        // Example: i = 5 sets bits 1 and 4, giving (1, −1, 1, 1), the corner PMP.
        const Vector4<float> local((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        corners[i] = local * aShape.myTransform;
    }
    // Each name is the x, y, z signs in that order, M for minus and P for plus, so the value
    // equals the corner's bit index above.
    constexpr int MMM = 0, PMM = 1, MPM = 2, PPM = 3, MMP = 4, PMP = 5, MPP = 6, PPP = 7;
    constexpr std::array<std::array<int, 2>, 12> edges = {{{MMM, PMM},
                                                           {MMM, MPM},
                                                           {MMM, MMP},
                                                           {PMM, PPM},
                                                           {PMM, PMP},
                                                           {MPM, PPM},
                                                           {MPM, MPP},
                                                           {PPM, PPP},
                                                           {MMP, PMP},
                                                           {MMP, MPP},
                                                           {PMP, PPP},
                                                           {MPP, PPP}}};
    std::array<LineVertex, 24> vertices;
    // Edge e fills vertices 2e and 2e + 1, so the twelve edges fill all 24 slots.
    for (std::size_t e = 0; e < edges.size(); ++e)
    {
        vertices[2 * e] = {corners[edges[e][0]], aShape.myColor, aShape.myWidth};
        vertices[2 * e + 1] = {corners[edges[e][1]], aShape.myColor, aShape.myWidth};
    }
    return vertices;
}

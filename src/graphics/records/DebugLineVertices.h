#pragma once
// The vertices the debug-line pass draws: two per line, in record order, and the 24 of a debug
// box's twelve edges.

#include "graphics/records/DebugDrawRecords.h"
#include "graphics/records/LineVertex.h"

#include <array>
#include <cstddef>
#include <vector>

// Appends (start, 1) and (end, 1) of every line, each with the line's colour and width.
void AppendDebugLineVertices(const DebugLine* someLines, std::size_t aCount, std::vector<LineVertex>& outVertices);

// The cube from −1 to 1 through the shape's matrix, as twelve edges between corners named by the
// signs of x, y, z: (−−−,+−−) (−−−,−+−) (−−−,−−+) (+−−,++−) (+−−,+−+) (−+−,++−) (−+−,−++) (++−,+++)
// (−−+,+−+) (−−+,−++) (+−+,+++) (−++,+++). Every vertex keeps all four transformed components.
std::array<LineVertex, 24> MakeDebugShapeVertices(const DebugShape& aShape);

#pragma once
// Builds the contents of a nav-mesh file from indexed triangles, as the build step does: the
// neighbours across shared edges, centroids, radii, islands (connected regions) and the boundary
// loops of each island. Used by the content tool, tests and benchmarks.

#include "assets/NavMeshFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Header and contents, as a ".bnm" file holds them.
std::string WriteNavMeshFile(const BinaryNavMeshFileContents& aContents);

BinaryNavMeshFileContents BuildNavMeshFileContents(const std::vector<std::array<float, 3>>& someVertices,
                                                   const std::vector<std::array<std::uint32_t, 3>>& someTriangles);

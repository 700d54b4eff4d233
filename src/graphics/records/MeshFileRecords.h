#pragma once
// The renderer's records from the contents of a ".bm" mesh file, and the check of a skinned
// model's skeleton against what the renderer can animate.

#include "graphics/MeshData.h"
#include "graphics/Skeleton.h"

#include <string>

struct BinaryMeshFileContents;

namespace MeshFileRecords
{
// As MeshFile::FindGeometryError for a skinned model's skeleton: at most MaxSkeletonJoints
// joints, every parent before its child, map entries inside the joint list, vertex joint indices
// inside the animation buffer.
std::string FindSkeletonError(const BinaryMeshFileContents& aContents);

// The renderer's geometry from the file's submeshes, vertices and indices (which are moved out).
MeshData BuildMeshData(BinaryMeshFileContents& aContents);

// The joints in file order and the joint map (moved out).
Skeleton BuildSkeleton(BinaryMeshFileContents& aContents);
} // namespace MeshFileRecords

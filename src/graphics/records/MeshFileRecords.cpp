/*
 * Turns the parsed contents of a mesh file into the renderer's MeshData and Skeleton, and checks
 * the skeleton part beforehand. The builders check nothing and move the indices, joint names and
 * joint map out of aContents, so FindSkeletonError has to run on the contents first. BuildMeshData
 * and BuildSkeleton take different fields and may run in either order.
 */
#include "graphics/records/MeshFileRecords.h"

#include "assets/MeshFile.h"

#include <fmt/format.h>

#include <utility>

namespace MeshFileRecords
{
std::string FindSkeletonError(const BinaryMeshFileContents& aContents)
{
    const std::size_t jointCount = aContents.Joints.size();
    // Checked first, so an oversized skeleton is refused before its joints are walked.
    if (jointCount > MaxSkeletonJoints)
        return fmt::format("The skeleton has {} joints; at most {} are supported.", jointCount, MaxSkeletonJoints);
    for (std::size_t i = 0; i < jointCount; ++i)
    {
        const std::int32_t parent = aContents.Joints[i].Parent;
        // Poses are composed in list order, so a parent must come before its child.
        if (parent != -1 && (parent < 0 || static_cast<std::size_t>(parent) >= i))
            return fmt::format("Joint {} '{}' has parent {}, which is not an earlier joint.", i,
                               aContents.Joints[i].Name, parent);
    }
    for (const auto& [name, index] : aContents.JointMap)
    {
        if (index >= jointCount)
            return fmt::format("Joint map entry '{}' points at joint {} but the skeleton has {} joints.", name, index,
                               jointCount);
    }
    for (std::size_t i = 0; i < aContents.Vertices.size(); ++i)
    {
        for (std::uint32_t joint : aContents.Vertices[i].JointIndices)
        {
            // Bounded by MaxSkeletonJoints rather than by jointCount, so a vertex may name an
            // index past the last joint as long as it stays below the limit.
            if (joint >= MaxSkeletonJoints)
                return fmt::format("Vertex {} is skinned to joint {}; joint indices stop at {}.", i, joint,
                                   MaxSkeletonJoints - 1);
        }
    }
    // An empty string means the skeleton passed every check.
    return {};
}

MeshData BuildMeshData(BinaryMeshFileContents& aContents)
{
    std::vector<Submesh> submeshes;
    submeshes.reserve(aContents.Submeshes.size());
    for (const BinaryMeshSubmesh& fileSubmesh : aContents.Submeshes)
    {
        const auto& values = fileSubmesh.Values;
        // The file's five values go into the Submesh fields in their stored order.
        submeshes.push_back({values[0], values[1], values[2], values[3], values[4]});
    }

    std::vector<MeshVertex> vertices;
    vertices.reserve(aContents.Vertices.size());
    for (const BinaryMeshVertex& fileVertex : aContents.Vertices)
    {
        MeshVertex& vertex = vertices.emplace_back();
        // w is 1 so the position is a point that picks up a matrix's translation.
        vertex.myPosition = {fileVertex.Position[0], fileVertex.Position[1], fileVertex.Position[2], 1.0f};
        vertex.myColor = {fileVertex.Color[0], fileVertex.Color[1], fileVertex.Color[2], fileVertex.Color[3]};
        vertex.myJointIds = {fileVertex.JointIndices[0], fileVertex.JointIndices[1], fileVertex.JointIndices[2],
                             fileVertex.JointIndices[3]};
        vertex.mySkinWeights = {fileVertex.SkinWeights[0], fileVertex.SkinWeights[1], fileVertex.SkinWeights[2],
                                fileVertex.SkinWeights[3]};
        vertex.myUV0 = {fileVertex.UV[0], fileVertex.UV[1]};
        // The file has no second texture set.
        vertex.myUV1 = {0.0f, 0.0f};
        vertex.myNormal = {fileVertex.Normal[0], fileVertex.Normal[1], fileVertex.Normal[2]};
        vertex.myTangent = {fileVertex.Tangent[0], fileVertex.Tangent[1], fileVertex.Tangent[2]};
    }

    MeshData meshData;
    // The index list is moved, leaving aContents.Indices moved-from; the submeshes and vertices
    // were built fresh above.
    meshData.SetGeometry(std::move(submeshes), std::move(vertices), std::move(aContents.Indices));
    return meshData;
}

Skeleton BuildSkeleton(BinaryMeshFileContents& aContents)
{
    Skeleton skeleton;
    skeleton.myJoints.reserve(aContents.Joints.size());
    for (BinaryMeshJoint& fileJoint : aContents.Joints)
    {
        SkeletonJoint& joint = skeleton.myJoints.emplace_back();
        joint.myBindPoseInverse = CommonUtilities::Matrix4x4<float>(fileJoint.BindPoseInverse);
        joint.myParent = fileJoint.Parent;
        // Names are moved out of the file's joints, which is why the loop takes them by non-const
        // reference.
        joint.myName = std::move(fileJoint.Name);
    }
    skeleton.myJointNameToIndex = std::move(aContents.JointMap);
    return skeleton;
}
} // namespace MeshFileRecords

// libFuzzer target: any bytes given to the skinned-model loader end in a model or a refusal, and
// a loaded model can be drawn and posed without reading outside its arrays.

#include "FuzzMemoryStream.h"

#include "graphics/AnimatedModel.h"
#include "graphics/assets/AnimatedModelAsset.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    AnimatedModelAsset asset;
    if (!Fuzz::LoadFromBytes(asset, aData, aSize, "Fuzz/SK_Fuzz.bm"))
        return 0;

    // What a draw reads: every submesh's index range and the vertices those indices name.
    const MeshData& mesh = asset.myResource->GetMeshData();
    std::size_t touched = 0;
    for (const Submesh& submesh : mesh.GetSubmeshes())
    {
        for (std::uint32_t i = 0; i < submesh.myIndexCount; ++i)
            touched += mesh.GetVertices().at(mesh.GetIndices().at(submesh.myStartIndex + i)).myJointIds.x;
    }
    // What posing reads: parents before children, and a 128-slot animation buffer.
    const Skeleton& skeleton = asset.myResource->GetSkeleton();
    std::vector<int> depth(MaxSkeletonJoints, 0);
    for (std::size_t j = 0; j < skeleton.myJoints.size(); ++j)
    {
        const std::int32_t parent = skeleton.myJoints[j].myParent;
        depth.at(j) = parent < 0 ? 0 : depth.at(static_cast<std::size_t>(parent)) + 1;
        if (parent >= static_cast<std::int32_t>(j))
            __builtin_trap();
    }
    for (const auto& [name, index] : skeleton.myJointNameToIndex)
        touched += depth.at(index) + name.size();
    for (const MeshVertex& vertex : mesh.GetVertices())
        touched += depth.at(vertex.myJointIds.x) + depth.at(vertex.myJointIds.y) + depth.at(vertex.myJointIds.z) +
                   depth.at(vertex.myJointIds.w);
    Fuzz::Consume(touched);
    return 0;
}

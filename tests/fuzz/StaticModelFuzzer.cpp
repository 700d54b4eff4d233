// libFuzzer target: any bytes given to the static-model reader end in a model or a refusal, never a
// crash, an out-of-bounds access or an escaping exception; a loaded model's submesh ranges lie in
// its indices and its indices name its vertices.

#include "FuzzMemoryStream.h"

#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    StaticModelAsset asset;
    if (!Fuzz::LoadFromBytes(asset, aData, aSize, "Fuzz/SM_Fuzz.bm"))
        return 0;
    const MeshData& mesh = asset.myResource->GetMeshData();
    for (const Submesh& submesh : mesh.GetSubmeshes())
        if (std::uint64_t(submesh.myStartIndex) + submesh.myIndexCount > mesh.GetIndices().size())
            __builtin_trap();
    for (const std::uint32_t index : mesh.GetIndices())
        if (index >= mesh.GetVertices().size())
            __builtin_trap();
    return 0;
}

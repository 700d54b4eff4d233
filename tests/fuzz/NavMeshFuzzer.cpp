// libFuzzer target: any bytes given to the nav-mesh loader end in a nav mesh or a refusal, and
// every query on a loaded nav mesh stays inside its lists and answers finite values.

#include "FuzzMemoryStream.h"

#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    NavMeshAsset asset;
    if (!Fuzz::LoadFromBytes(asset, aData, aSize, "Fuzz/NM_Fuzz.bnm"))
        return 0;

    // Queries between points the file itself suggests: its first and last vertex, and a point
    // beside the mesh.
    const NavMesh& mesh = *asset.myResource;
    std::vector<CommonUtilities::Vector3<float>> probes{{0.0f, 0.0f, 0.0f}, {1e4f, -50.0f, 3.0f}};
    if (!mesh.GetVertices().empty())
    {
        probes.push_back(mesh.GetVertices().front());
        probes.push_back(mesh.GetVertices().back());
    }
    for (const auto& start : probes)
    {
        for (const auto& goal : probes)
        {
            std::vector<std::uint32_t> corridor;
            if (mesh.FindPath(corridor, start, goal, INFINITY))
            {
                std::vector<CommonUtilities::Vector3<float>> points;
                if (!mesh.StringPullPath(corridor.data(), corridor.size(), start, goal, points))
                    __builtin_trap();
                Fuzz::Consume(points.size());
            }
        }
        CommonUtilities::Vector3<float> ground;
        if (mesh.ProjectPointXZ({start.x, start.z}, ground) &&
            !(std::isfinite(ground.x) && std::isfinite(ground.y) && std::isfinite(ground.z)))
            __builtin_trap();
        Fuzz::Consume(reinterpret_cast<std::size_t>(mesh.FindTriangleAt(start)));
        const std::uint32_t closest = mesh.FindClosestTriangleIndex(start);
        if (closest != NavMesh::InvalidIndex && closest >= mesh.GetTriangles().size())
            __builtin_trap();
    }
    for (const auto& [island, loops] : mesh.GetIslandBoundaries())
    {
        std::vector<CommonUtilities::Vector4<float>> hits;
        mesh.RaycastIslandBoundary({0.0f, 0.0f}, {1.0f, 0.5f}, island, hits);
        Fuzz::Consume(hits.size() + loops.size());
    }
    return 0;
}

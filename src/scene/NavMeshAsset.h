#pragma once
// A level's navigation mesh, read from an "NM_" ".bnm" file.

#include "assets/Asset.h"

#include <filesystem>
#include <iosfwd>
#include <memory>

class NavMesh;
struct BinaryNavMeshFileContents;

class NavMeshAsset : public Asset
{
public:
    NavMeshAsset();
    ~NavMeshAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // Load on bytes that are already open; aPath names the file in messages.
    bool LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath);

    // The triangles, vertices and island boundaries of checked file contents, moved into a new
    // nav mesh.
    static std::unique_ptr<NavMesh> BuildNavMesh(BinaryNavMeshFileContents&& aContents);

    // Null until a load succeeds.
    std::unique_ptr<NavMesh> myResource;
};

/*
 * Loads a nav mesh from a binary asset file into myResource. Load opens the file and passes the
 * stream to LoadFromStream. LoadFromStream deserializes the contents, rejects any that
 * FindNavMeshFileError reports, and only then builds the runtime mesh. BuildNavMesh converts the
 * file's triangles and vertices to runtime types, moves the island boundaries over, and
 * initializes a new NavMesh. If any step fails, myResource keeps whatever it held before.
 */
#include "scene/NavMeshAsset.h"

#include "assets/BinaryAssetFile.h"
#include "assets/NavMeshFile.h"
#include "foundation/AssetLogCategories.h"
#include "scene/NavMesh.h"

#include <fstream>
#include <unordered_map>
#include <utility>

NavMeshAsset::NavMeshAsset() = default;

NavMeshAsset::~NavMeshAsset() = default;

bool NavMeshAsset::ValidatePath(const std::filesystem::path& aPath)
{
    // Accepts file names starting with "NM_": "NM_Level.bnm" passes, "Level.bnm" fails.
    return aPath.filename().string().size() > 2 && FileNameStartsWith(aPath, "NM_");
}

bool NavMeshAsset::Load(const std::filesystem::path& aPath)
{
    std::ifstream stream;
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return LoadFromStream(stream, aPath);
}

bool NavMeshAsset::LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath)
{
    BinaryNavMeshFileContents contents;
    // A deserialization exception is logged here with its text, and the load then returns false.
    const bool read = ReadBinaryAssetFile(
        aStream, aPath, BinaryNavMeshFileHeader, contents, [](const std::string& aPathText, const char* aWhat) {
            LogAssetManager.Log(Logger::LogLevel::Error,
                                "Failed to deserialize BinaryNavMeshFileContents from file '{}'! Exception '{}'.",
                                aPathText, aWhat);
        });
    if (!read)
        return false;

    // The nav mesh indexes its lists with these values on every query.
    const std::string error = FindNavMeshFileError(contents);
    // A non-empty message rejects the whole file, and any mesh loaded earlier stays in place.
    if (!error.empty())
    {
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to load NavMesh from file '{}'! {}", aPath.string(),
                            error);
        return false;
    }

    // Replaces any earlier mesh. The contents are moved away, so they must not be read after this.
    myResource = BuildNavMesh(std::move(contents));
    return true;
}

std::unique_ptr<NavMesh> NavMeshAsset::BuildNavMesh(BinaryNavMeshFileContents&& aContents)
{
    std::vector<NavMeshTriangle> triangles;
    // Reserving up front makes the loop allocate once.
    triangles.reserve(aContents.Triangles.size());
    for (const BinaryNavMeshTriangle& fileTriangle : aContents.Triangles)
    {
        NavMeshTriangle& triangle = triangles.emplace_back();
        triangle.Centroid = {fileTriangle.Centroid[0], fileTriangle.Centroid[1], fileTriangle.Centroid[2]};
        triangle.VertexIndices = fileTriangle.VertexIndices;
        triangle.Neighbours = fileTriangle.Neighbours;
        triangle.Island = static_cast<std::int32_t>(fileTriangle.Island);
        triangle.Radius = fileTriangle.Radius;
    }

    std::vector<CommonUtilities::Vector3<float>> vertices;
    vertices.reserve(aContents.Vertices.size());
    for (const std::array<float, 3>& vertex : aContents.Vertices)
        vertices.emplace_back(vertex[0], vertex[1], vertex[2]);

    NavMesh::IslandBoundaryMap boundaries;
    // The binding is a mutable reference, so each loop list is moved out of the rvalue contents
    // rather than copied.
    for (auto& [island, loops] : aContents.IslandBoundaries)
        boundaries.emplace(island, std::move(loops));

    auto navMesh = std::make_unique<NavMesh>();
    // All three containers are moved in, so the locals are empty after this call.
    navMesh->Initialize(std::move(triangles), std::move(vertices), std::move(boundaries));
    return navMesh;
}

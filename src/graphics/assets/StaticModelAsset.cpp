/*
 * Loads an "SM_" mesh file into a Model. Load opens the file as binary and hands the stream to
 * LoadFromStream. LoadFromStream reads the file through MeshFile, refuses geometry that MeshFile
 * reports as faulty, then builds the mesh data and bounds. Only after all of that does it replace
 * myResource and myDataBlocks, so a failed read or geometry check leaves both members as they were
 * before the call.
 */
#include "graphics/assets/StaticModelAsset.h"

#include "assets/MeshFile.h"
#include "foundation/AssetLogCategories.h"
#include "graphics/Model.h"
#include "graphics/records/MeshFileRecords.h"

#include <fstream>

StaticModelAsset::StaticModelAsset() = default;

StaticModelAsset::~StaticModelAsset() = default;

bool StaticModelAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return aPath.filename().string().size() >= 3 && FileNameStartsWith(aPath, "SM_");
}

bool StaticModelAsset::Load(const std::filesystem::path& aPath)
{
    std::ifstream stream;
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return LoadFromStream(stream, aPath);
}

bool StaticModelAsset::LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath)
{
    BinaryMeshFileContents contents;
    if (!MeshFile::Read(aStream, aPath, contents))
        return false;

    // The renderer draws every submesh range as it stands: a model it cannot draw is refused here.
    if (const std::string error = MeshFile::FindGeometryError(contents); !error.empty())
    {
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to load Static Model from file '{}'! {}", aPath.string(),
                            error);
        return false;
    }

    const MeshData meshData = MeshFileRecords::BuildMeshData(contents);
    ModelBounds bounds;
    bounds.myValues = contents.BoundingBox;
    // The file's bounding sphere is four floats: centre x, y and z, then the radius.
    BoundingSphere sphere;
    sphere.myCenter = {contents.BoundingSphere[0], contents.BoundingSphere[1], contents.BoundingSphere[2]};
    sphere.myRadius = contents.BoundingSphere[3];

    myResource = std::make_unique<Model>();
    myResource->Init(contents.Name, meshData, bounds, sphere);

    myDataBlocks.clear();
    myDataBlocks.resize(contents.DataBlocks.size());
    // Each block's bytes are moved out of contents, which is discarded when the function returns;
    // the block names are not kept.
    for (std::size_t i = 0; i < contents.DataBlocks.size(); ++i)
        myDataBlocks[i] = std::move(contents.DataBlocks[i].Bytes);
    return true;
}

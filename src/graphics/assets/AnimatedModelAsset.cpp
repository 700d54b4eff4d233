/*
 * Loads a skinned model from a binary mesh file. The contents are read, rejected on the first
 * geometry or skeleton error, and a missing skeleton only draws a warning. Mesh data, skeleton and
 * bounds then go into a new AnimatedModel. myResource is replaced only after every check passes,
 * so a failed load leaves any earlier model in place.
 */
#include "graphics/assets/AnimatedModelAsset.h"

#include "assets/MeshFile.h"
#include "foundation/AssetLogCategories.h"
#include "graphics/AnimatedModel.h"
#include "graphics/records/MeshFileRecords.h"

#include <fstream>

AnimatedModelAsset::AnimatedModelAsset() = default;

AnimatedModelAsset::~AnimatedModelAsset() = default;

bool AnimatedModelAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return aPath.filename().string().size() > 2 && FileNameStartsWith(aPath, "SK_");
}

bool AnimatedModelAsset::Load(const std::filesystem::path& aPath)
{
    std::ifstream stream;
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return LoadFromStream(stream, aPath);
}

bool AnimatedModelAsset::LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath)
{
    BinaryMeshFileContents contents;
    if (!MeshFile::Read(aStream, aPath, contents))
        return false;

    // The renderer and the animated mesh component index with these values every frame.
    std::string error = MeshFile::FindGeometryError(contents);
    // The skeleton check runs only when the geometry passes, so one message names the first
    // failing group.
    if (error.empty())
        error = MeshFileRecords::FindSkeletonError(contents);
    if (!error.empty())
    {
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to load Animated Model from file '{}'! {}", aPath.string(),
                            error);
        return false;
    }

    // A warning, not a failure: the model still loads and is built without bones.
    if (contents.JointMap.empty() || contents.Joints.empty())
        LogAssetManager.Log(Logger::LogLevel::Warning,
                            "Animated Model has no bones! Model will not be visible! File '{}'.", aPath.string());

    const MeshData meshData = MeshFileRecords::BuildMeshData(contents);
    Skeleton skeleton = MeshFileRecords::BuildSkeleton(contents);

    ModelBounds bounds;
    bounds.myValues = contents.BoundingBox;
    BoundingSphere sphere;
    // Four values in the order x, y, z, radius.
    sphere.myCenter = {contents.BoundingSphere[0], contents.BoundingSphere[1], contents.BoundingSphere[2]};
    sphere.myRadius = contents.BoundingSphere[3];

    myResource = std::make_unique<AnimatedModel>();
    myResource->InitWithSkeleton(contents.Name, meshData, bounds, sphere, std::move(skeleton));
    return true;
}

/*
 * Loads an "A_" animation clip. Load opens the file and hands the stream to LoadFromStream, which
 * reads the header and contents and refuses a clip FindAnimationFileError finds fault with. Only
 * then does it convert the file's joint keys into an AnimationClip that replaces myResource.
 */
#include "assets/AnimationAsset.h"

#include "assets/AnimationClip.h"
#include "assets/AnimationFile.h"
#include "foundation/AssetLogCategories.h"

#include <fstream>

AnimationAsset::AnimationAsset() = default;

AnimationAsset::~AnimationAsset() = default;

bool AnimationAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return aPath.filename().string().size() > 1 && FileNameStartsWith(aPath, "A_");
}

bool AnimationAsset::Load(const std::filesystem::path& aPath)
{
    std::ifstream stream;
    // A file that cannot be opened ends the load with false before any read.
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return LoadFromStream(stream, aPath);
}

bool AnimationAsset::LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath)
{
    BinaryAnimationFileContents contents;
    const bool read = ReadBinaryAssetFile(
        aStream, aPath, BinaryAnimationFileHeader, contents, [](const std::string& aPathText, const char* aWhat) {
            LogAssetManager.Log(Logger::LogLevel::Error,
                                "Failed to deserialize BinaryAnimationFileContents from file '{}'! Exception: '{}'.",
                                aPathText, aWhat);
        });
    // On a failed read, myResource keeps whatever an earlier load left there; it is assigned only
    // at the end.
    if (!read)
        return false;

    const std::string error = FindAnimationFileError(contents);
    if (!error.empty())
    {
        LogAssetManager.Log(Logger::LogLevel::Error, "Failed to load Animation from file '{}'! {}", aPath.string(),
                            error);
        return false;
    }

    auto clip = std::make_unique<AnimationClip>();
    clip->myDuration = contents.Duration;
    clip->myFramesPerSecond = contents.FramesPerSecond;
    clip->myFrames.reserve(contents.Frames.size());
    for (const BinaryAnimationFileContents::Frame& fileFrame : contents.Frames)
    {
        AnimationClip::Frame& frame = clip->myFrames.emplace_back();
        // Each file key becomes a JointTransform with its arrays copied element by element.
        // Translation and scale keep their x, y, z order, and rotation keeps its four values in
        // the file's order.
        for (const auto& [jointName, key] : fileFrame)
        {
            JointTransform transform;
            transform.myTranslation = {key.Translation[0], key.Translation[1], key.Translation[2]};
            transform.myScale = {key.Scale[0], key.Scale[1], key.Scale[2]};
            transform.myRotation = {key.Rotation[0], key.Rotation[1], key.Rotation[2], key.Rotation[3]};
            // The source frame is itself a map keyed by joint name, so each name arrives once.
            frame.try_emplace(jointName, transform);
        }
    }
    myResource = std::move(clip);
    return true;
}

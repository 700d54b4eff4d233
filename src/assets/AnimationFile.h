#pragma once
// The ".ba" animation file: header "ANIM" "0.1.0", then one BinaryAnimationFileContents.

#include "assets/BinaryAssetFile.h"
#include "assets/KqSerialize.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

// A joint's pose relative to its parent; 40 bytes in the file, read as one block.
struct BinaryAnimationJointKey
{
    std::array<float, 3> Translation{};                    // centimetres
    std::array<float, 4> Rotation{1.0f, 0.0f, 0.0f, 0.0f}; // quaternion w, x, y, z
    std::array<float, 3> Scale{1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(BinaryAnimationJointKey) == 40, "BinaryAnimationJointKey must be the 40 bytes of the file.");
KQSERIALIZE_RAW(BinaryAnimationJointKey);

struct BinaryAnimationFileContents
{
    using Frame = std::unordered_map<std::string, BinaryAnimationJointKey>;

    std::vector<BinaryFileLogEntry> Log;
    std::vector<Frame> Frames;    // frame j stands at j / FramesPerSecond seconds
    float Duration = 0.0f;        // seconds
    float FramesPerSecond = 0.0f; // frames per second

    KQSERIALIZE_FIELDS(BinaryAnimationFileContents, KQ_FIELD(Log), KQ_FIELD(Frames), KQ_FIELD(Duration),
                       KQ_FIELD(FramesPerSecond))
};

// Header and contents, as a ".ba" file holds them (for the content tools).
std::string WriteAnimationFile(const BinaryAnimationFileContents& aContents);

// Empty when a clip can be played as it stands: at least one frame, a finite frame rate above 0
// and a finite duration of at least 0. Otherwise what is wrong, for an error line.
std::string FindAnimationFileError(const BinaryAnimationFileContents& aContents);

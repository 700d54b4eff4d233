/*
 * Writes a ".ba" file's bytes for the content tools, and judges whether decoded contents can be
 * played.
 */
#include "assets/AnimationFile.h"

#include <fmt/format.h>

#include <cmath>

std::string WriteAnimationFile(const BinaryAnimationFileContents& aContents)
{
    kqserialize::StringWriter writer;
    // Header first, then contents, the order in which ReadBinaryAssetFile takes them.
    kqserialize::Write(MakeFileHeader(BinaryAnimationFileHeader), writer);
    kqserialize::Write(aContents, writer);
    return writer.TakeBytes();
}

std::string FindAnimationFileError(const BinaryAnimationFileContents& aContents)
{
    if (aContents.Frames.empty())
        return "The animation has no frames.";
    // Players divide by the frame rate to place frames in time.
    if (!std::isfinite(aContents.FramesPerSecond) || aContents.FramesPerSecond <= 0.0f)
        return fmt::format("The frame rate is {}; it must be above 0.", aContents.FramesPerSecond);
    // For example, a frame rate of 0 or NaN is refused above, while a duration of 0 passes here.
    if (!std::isfinite(aContents.Duration) || aContents.Duration < 0.0f)
        return fmt::format("The duration is {} seconds; it must be 0 or more.", aContents.Duration);
    return {};
}

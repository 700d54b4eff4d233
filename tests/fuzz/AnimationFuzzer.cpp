// libFuzzer target: any bytes given to the animation loader end in a clip or a refusal, and a
// loaded clip can be sampled at any time of its length.

#include "FuzzMemoryStream.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    AnimationAsset asset;
    if (!Fuzz::LoadFromBytes(asset, aData, aSize, "Fuzz/A_Fuzz.ba"))
        return 0;

    // The player places frame j at j / rate and clamps the playhead to the duration.
    const AnimationClip& clip = *asset.myResource;
    if (clip.myFrames.empty() || !(clip.myFramesPerSecond > 0.0f) || !std::isfinite(clip.myDuration))
        __builtin_trap();
    std::size_t touched = 0;
    for (float fraction : {0.0f, 0.5f, 1.0f})
    {
        const double frame = std::floor(static_cast<double>(clip.myDuration) * fraction * clip.myFramesPerSecond);
        const std::size_t index = frame >= static_cast<double>(clip.myFrames.size()) ? clip.myFrames.size() - 1
                                                                                     : static_cast<std::size_t>(frame);
        for (const auto& [joint, transform] : clip.myFrames.at(index))
            touched += joint.size() + (transform.myRotation.w > 0.0f ? 1 : 0);
    }
    Fuzz::Consume(touched);
    return 0;
}

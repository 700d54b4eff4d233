// libFuzzer target: any text given to the animation-events loader ends in a list of events or a
// refusal, never a crash or an escaping exception.

#include "FuzzMemoryStream.h"

#include "assets/AnimationEventsAsset.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    Fuzz::MemoryBuffer buffer(aData, aSize);
    std::istream stream(&buffer);
    AnimationEventsAsset asset;
    const bool loaded = asset.LoadFromStream(stream, "Fuzz/AE_Fuzz.json");
    if (!loaded && !asset.GetEvents().empty())
        __builtin_trap();
    for (const AnimationEvent& event : asset.GetEvents())
    {
        if (!std::isfinite(event.Time))
            __builtin_trap();
        Fuzz::Consume(event.ID.size() + event.Value.size());
    }
    return 0;
}

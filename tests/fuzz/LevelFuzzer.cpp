// libFuzzer target: any bytes given to the level loader end in a loaded level or a refusal,
// never a crash, an out-of-bounds access or an escaping exception.

#include "assets/LevelAsset.h"
#include "foundation/LogCategories.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

namespace
{
// Reads the fuzzer's buffer in place.
class MemoryBuffer : public std::streambuf
{
public:
    MemoryBuffer(const std::uint8_t* aData, std::size_t aSize)
    {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(aData));
        setg(begin, begin, begin + aSize);
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refusals are the normal outcome here; writing each would only slow the search down.
    LogAssetManager.myVerbosity = 0;
    LogAssets.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    MemoryBuffer buffer(aData, aSize);
    std::istream stream(&buffer);
    LevelAsset asset;
    const bool loaded = asset.LoadFromStream(stream, "Fuzz/UE_Fuzz_Level.bl");
    if (loaded != (asset.myResource != nullptr))
        __builtin_trap();
    if (loaded)
    {
        // Walk what scene population would read.
        std::size_t touched = asset.myResource->Name.size();
        for (const LevelObject& object : asset.myResource->Objects)
        {
            touched += object.FactoryId.size() + object.Components.size();
            for (const LevelPropertyGroup& group : object.PropertyGroups)
                for (const LevelProperty& property : group.Properties)
                    touched += property.Value.index();
        }
        volatile std::size_t sink = touched;
        (void)sink;
    }
    return 0;
}

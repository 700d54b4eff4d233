#pragma once
// Up to eight of the frame's lights lit by one upload of the "Light Buffer": their 256-byte records
// (unused records zero but for identity matrices, so their type reads 0), the shadow maps bound
// for them by light index (2-D maps for directional and spot lights, cubes for point lights) and
// which light types the batch holds, which decides its full-screen light draws.

#include "graphics/LightInstance.h"

#include <array>
#include <cstddef>

class Texture;

class LightBatch
{
public:
    static constexpr std::size_t MaxLightCount = 8;

    LightBatch() { Reset(); }

    // How many batches a list of aLightCount lights needs.
    static std::size_t GetBatchCount(std::size_t aLightCount)
    {
        return (aLightCount + MaxLightCount - 1) / MaxLightCount;
    }

    // Eight unused records, no map, no type.
    void Reset();
    // Copies the light's record into the next free slot and notes its type; the slot's index, or
    // MaxLightCount (copying nothing) when the batch is full.
    std::size_t AddLight(const LightInstance& aLight);
    // Puts the map into the light's entry of the array its type binds: cubes for point lights, 2-D
    // maps for the others. An index past the added lights is ignored.
    void SetShadowMap(std::size_t anIndex, const Texture* aShadowMap);

    std::size_t GetLightCount() const { return myLightCount; }
    bool HasLightType(LightType aType) const;
    const std::array<LightBufferData, MaxLightCount>& GetRecords() const { return myRecords; }
    const std::array<const Texture*, MaxLightCount>& GetShadowMaps2D() const { return myShadowMaps2D; }
    const std::array<const Texture*, MaxLightCount>& GetShadowMapsCube() const { return myShadowMapsCube; }

private:
    std::array<LightBufferData, MaxLightCount> myRecords;
    std::array<const Texture*, MaxLightCount> myShadowMaps2D{};
    std::array<const Texture*, MaxLightCount> myShadowMapsCube{};
    std::size_t myLightCount = 0;
    bool myHasDirectional = false;
    bool myHasPoint = false;
    bool myHasSpot = false;
};

static_assert(sizeof(std::array<LightBufferData, LightBatch::MaxLightCount>) == 2048,
              "A batch's records fill the 2048-byte Light Buffer.");

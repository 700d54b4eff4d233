#pragma once
// Sorts the frame's mesh instances into the deferred and forward lists by their materials. An
// instance is listed once per qualifying material entry, so one with two deferred materials is
// drawn (and casts shadows) twice, and one with a forward and a deferred material is drawn by
// both passes. An empty entry counts as deferred (it draws with the default deferred material);
// other domains (particle, sprite) list nothing. Works for static and animated instances.

#include "graphics/Material.h"
#include "graphics/assets/MaterialDesc.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint8_t ForwardMaterialDomain = 0;
inline constexpr std::uint8_t DeferredMaterialDomain = 1;
// What a particle system draws its particles with; another domain draws a stray triangle.
inline constexpr std::uint8_t ParticleMaterialDomain = 2;
// UI sprites: each object brings its own texture.
inline constexpr std::uint8_t SpriteMaterialDomain = 3;

// Whether a material entry lists its instance as deferred.
template <typename MaterialPointer>
bool IsDeferredEntry(const MaterialPointer& aMaterial)
{
    return !aMaterial || aMaterial->GetDesc().myDomain == DeferredMaterialDomain;
}

// someInstances: any range of Instance (a vector, a frame's list view).
template <typename Instance, typename Range>
void SplitByMaterialDomain(const Range& someInstances, std::vector<const Instance*>& outDeferred,
                           std::vector<const Instance*>& outForward)
{
    for (const Instance& instance : someInstances)
    {
        for (const auto& material : instance.GetMaterialList())
        {
            if (IsDeferredEntry(material))
                outDeferred.push_back(&instance);
            else if (material->GetDesc().myDomain == ForwardMaterialDomain)
                outForward.push_back(&instance);
        }
    }
}

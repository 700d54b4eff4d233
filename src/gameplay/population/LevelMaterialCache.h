#pragma once
// The materials one level population resolves: each level material's master, looked up once at
// the start, and the per-level instances made from them, one per material name and shared by
// every mesh that names it. Lives for one Populate call.

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/StringHash.h"

class Material;

struct LevelMaterialCache
{
    using Map = std::unordered_map<std::string, std::shared_ptr<Material>, CommonUtilities::Fnv1aHash, std::equal_to<>>;

    // Level material name -> its master (null when the master could not be found).
    Map myMasters;
    // Material instance name -> the level's instance.
    Map myInstances;
};

/*
 * Returns null for a missing asset. Otherwise it returns an aliasing shared_ptr; the static_cast
 * relies on MaterialAsset deriving from Material.
 */
#include "gameplay/population/FactoryAssets.h"

#include "graphics/assets/MaterialAsset.h"

std::shared_ptr<Material> FindFactoryMaterial(std::string_view aName)
{
    std::shared_ptr<MaterialAsset> asset = FindFactoryAsset<MaterialAsset>(aName);
    return asset ? std::shared_ptr<Material>(asset, static_cast<Material*>(asset.get())) : nullptr;
}

#pragma once
// Assets by name for population and the factories: the registry's answer, or none while no
// registry exists (a scene built without start-up).

#include <memory>
#include <string_view>

#include "assets/AssetRegistry.h"

class Material;

template <typename T>
std::shared_ptr<T> FindFactoryAsset(std::string_view aName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    return registry != nullptr ? registry->GetAsset<T>(aName) : nullptr;
}

// The material a material asset holds, shared with the asset (the pointer keeps it alive).
std::shared_ptr<Material> FindFactoryMaterial(std::string_view aName);

#pragma once
// The asset types and ignored extensions that the engine's start-up hands to the AssetRegistry,
// in start-up order. It lives at the top of the library order so that it can name every type,
// wherever the type lives.

class AssetRegistry;

namespace AssetTypeRegistration
{
// Extensions of files that live in the asset tree but are not assets (shader includes, sound
// banks, project and script files, source models).
void AddIgnoredExtensions(AssetRegistry& aRegistry);

// Every asset type with its extension; must run before AssetRegistry::ScanAssetFolder.
void RegisterAssetTypes(AssetRegistry& aRegistry);
} // namespace AssetTypeRegistration

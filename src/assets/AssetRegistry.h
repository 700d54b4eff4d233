#pragma once
// Turns asset names into files: one scan of the asset folder at start-up, then typed lookups that
// load a file on its first request and cache the result behind a weak reference.

#include "assets/Asset.h"
#include "foundation/StringHash.h"

#include <rapidjson/fwd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

struct JsonKeys;
class RunSettingsFile;

struct AssetEntry
{
    // Full path as the scan found it, in its on-disk case.
    std::filesystem::path myPath;
    // Empty until the first successful load; never keeps the asset alive.
    std::weak_ptr<Asset> myAsset;
    // While a thread loads this entry, other threads asking for it wait for that load instead of
    // reading the file a second time.
    std::thread::id myLoadingThread;
    bool myIsLoading = false;
};

class AssetRegistry
{
public:
    static AssetRegistry* Create();
    static void Destroy();
    static AssetRegistry* Get() { return ourInstance; }

    // Files with this extension are skipped by the scan without a warning.
    void AddIgnoredExtension(const char* aExtension);

    // Makes files with this extension known to the scan and makes it T's default extension (the
    // last registration of a type wins). Start-up only, before ScanAssetFolder.
    template <typename T>
    void RegisterAssetType(const char* aExtension)
    {
        static_assert(std::is_base_of_v<Asset, T>, "Only Asset types can be registered.");
        RegisterExtension(std::type_index(typeid(T)), aExtension);
    }

    // Looks at the asset root before the walk and throws to stop the scan (the game's start-up
    // checks that its content was made).
    using RootCheck = std::function<void(const std::filesystem::path& aRoot)>;
    // Reads "Assets/RootPath" from Settings.json in the working directory and records every file
    // below it whose extension is registered. Throws std::runtime_error when no type is registered
    // (with a fatal line) and, logging nothing, when the settings cannot give the root
    // (ReadRootPathSetting), the root is no folder that can be read (naming the key and the path),
    // aCheckRoot refuses it, or the walk stops at a folder below it that cannot be read.
    void ScanAssetFolder(const RootCheck& aCheckRoot = {});
    // The scan's first step alone: records the root that Settings.json's "Assets/RootPath" names,
    // relative to the working directory. False, with a fatal line, when there is no file. Throws
    // std::runtime_error naming the file and what is wrong, logging nothing, when the file is
    // there but gives no root: whatever RunSettingsFile refuses, or no string at "Assets/RootPath".
    bool ReadRootPathSetting();
    // The string at "Assets/RootPath" of a file already read (RunSettingsFile::Read gave true), as
    // written; what gives none throws as ReadRootPathSetting does. For a tool that keeps the file.
    static const rapidjson::Value& RootPathSetting(const RunSettingsFile& aSettings);
    // What it looks up in Settings.json: the "Assets" section's keys (assets/JsonKeys.h), a part of
    // the file's declaration, which refuses a key no reader of the file looks up.
    static const JsonKeys& SettingsKeys();

    // Finds the asset by file name (extension optional, any case), loading it when no live
    // object of type T is cached. Empty when the name is unknown or the file fails to load.
    // Safe from any thread once the scan has run.
    template <typename T>
    std::shared_ptr<T> GetAsset(std::string_view aName, bool aValidate = true, bool aForceReload = false)
    {
        static_assert(std::is_base_of_v<Asset, T>, "GetAsset needs an Asset type.");
        std::shared_ptr<Asset> asset =
            FindOrLoad(aName, std::type_index(typeid(T)), aValidate, aForceReload, &CreateAsset<T>, &IsAssetOfType<T>);
        // FindOrLoad hands back only objects that passed IsAssetOfType<T>.
        return std::static_pointer_cast<T>(std::move(asset));
    }

    std::filesystem::path GetRootPath() const;
    // The executable's folder; written once by the scan.
    std::filesystem::path GetBasePath() const { return myBasePath; }

    // Snapshots for tools and tests.
    std::set<std::string> GetAllowedExtensions() const;
    std::set<std::string> GetIgnoredExtensions() const;
    std::string GetDefaultExtension(std::type_index aType) const;
    std::size_t GetAssetCount() const;
    // The recorded file of a name as GetAsset would look it up for a type with this default
    // extension; empty when there is none.
    std::filesystem::path FindAssetPath(std::string_view aFileName) const;

    static std::string ToLower(std::string_view aText);

private:
    using CreateFunction = std::shared_ptr<Asset> (*)();
    using TypeCheckFunction = bool (*)(const Asset&);

    template <typename T>
    static std::shared_ptr<Asset> CreateAsset()
    {
        return std::make_shared<T>();
    }
    template <typename T>
    static bool IsAssetOfType(const Asset& anAsset)
    {
        return dynamic_cast<const T*>(&anAsset) != nullptr;
    }

    AssetRegistry() = default;
    ~AssetRegistry() = default;
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;

    static std::string NormalizeExtension(const char* aExtension);
    static void CheckRootIsAFolder(const std::filesystem::path& aRoot);
    void RegisterExtension(std::type_index aType, const char* aExtension);
    std::shared_ptr<Asset> FindOrLoad(std::string_view aName, std::type_index aType, bool aValidate, bool aForceReload,
                                      CreateFunction aCreate, TypeCheckFunction anIsType);
    std::shared_ptr<Asset> LoadNew(std::string_view aName, const std::filesystem::path& aPath, bool aValidate,
                                   CreateFunction aCreate);

    std::unordered_map<std::string, AssetEntry, CommonUtilities::Fnv1aHash, std::equal_to<>> myAssets;
    std::unordered_map<std::type_index, std::string> myDefaultExtensions;
    std::set<std::string> myAllowedExtensions;
    std::set<std::string> myIgnoredExtensions;
    std::filesystem::path myRootPath;
    std::filesystem::path myBasePath;
    mutable std::mutex myMutex;
    // Signalled when an entry's load ends, for threads waiting on the same entry.
    std::condition_variable myLoadFinished;

    inline static AssetRegistry* ourInstance = nullptr;
};

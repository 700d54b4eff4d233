/*
 * Keeps one registry of the files under the asset root and loads them on demand. Create makes the
 * single instance along with the FBX context, and extensions must be registered before
 * ScanAssetFolder. That scan reads the root from Settings.json, checks it, and walks it, mapping
 * each lower-cased file name of an allowed extension to its path. FindOrLoad then turns a name
 * into a table key and returns a live cached asset of the asked type, or loads a new one through
 * LoadNew. myMutex guards the tables and every entry's state, and myLoadFinished lets a thread
 * wait out another thread's load of the same entry.
 */
#include "assets/AssetRegistry.h"

#include "assets/FbxContext.h"
#include "assets/JsonKeys.h"
#include "assets/RunSettingsFile.h"
#include "foundation/AssetLogCategories.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

using Logger::LogLevel;

AssetRegistry* AssetRegistry::Create()
{
    // A second call logs and returns the instance already there, and makes no second FBX context.
    if (ourInstance)
    {
        LogAssetManager.Log(LogLevel::Error, "AssetRegistry::Create() called twice! That's bad.");
        return ourInstance;
    }
    FbxContext::Create();
    ourInstance = new AssetRegistry();
    LogAssetManager.Log(LogLevel::Log, "AssetRegistry created.");
    return ourInstance;
}

void AssetRegistry::Destroy()
{
    if (!ourInstance)
    {
        LogAssetManager.Log(LogLevel::Error,
                            "AssetRegistry::Destroy() called but no instance exists! Was it called twice or was "
                            "AssetRegistry never created?");
        return;
    }
    FbxContext::Destroy();
    delete ourInstance;
    ourInstance = nullptr;
    LogAssetManager.Log(LogLevel::Log, "AssetRegistry destroyed.");
}

std::string AssetRegistry::ToLower(std::string_view aText)
{
    // Only ASCII A to Z change, so bytes of other letters, such as those of UTF-8, stay as they
    // are.
    std::string lower(aText);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string AssetRegistry::NormalizeExtension(const char* aExtension)
{
    // A null or empty extension becomes "."; "json" becomes ".json"; ".json" stays as it is.
    std::string extension = aExtension ? aExtension : "";
    if (extension.empty() || extension.front() != '.')
        extension.insert(extension.begin(), '.');
    return extension;
}

void AssetRegistry::AddIgnoredExtension(const char* aExtension)
{
    const std::string extension = NormalizeExtension(aExtension);
    LogAssetManager.Log(LogLevel::Verbose,
                        "This file type was added to exceptions from registration error messages: {}.", extension);
    std::lock_guard lock(myMutex);
    // A set, so adding an extension twice keeps one copy.
    myIgnoredExtensions.insert(extension);
}

void AssetRegistry::RegisterExtension(std::type_index aType, const char* aExtension)
{
    std::string extension = NormalizeExtension(aExtension);
    std::lock_guard lock(myMutex);
    // Every registered extension is allowed. The type's default is the last one registered for it,
    // so an earlier one stays allowed but is no longer appended.
    myAllowedExtensions.insert(extension);
    myDefaultExtensions[aType] = std::move(extension);
}

// A Settings.json that is there but cannot give the root (a folder in its place, a file that cannot
// be read or does not parse, "Assets/RootPath" missing or not a string) is no start: the exception
// names the file and what is wrong, and nothing is logged here, so the one who ends the start-up
// says it once. Only a file that is not there at all leaves an empty registry, with a fatal line.
bool AssetRegistry::ReadRootPathSetting()
{
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    const std::filesystem::path settingsPath = workingDirectory / "Settings.json";
    RunSettingsFile settings;
    // A false from the reader is the one case logged here and answered with false; ScanAssetFolder
    // then returns with an empty table.
    if (!settings.Read(settingsPath))
    {
        LogAssetManager.Log(LogLevel::Fatal, "Unable to set viable asset path! Failed to find file '{}'.",
                            settingsPath.string());
        return false;
    }
    const rapidjson::Value& rootPath = RootPathSetting(settings);
    // Copied by length, so a zero byte inside the string is kept.
    std::string rootSetting(rootPath.GetString(), rootPath.GetStringLength());
    // Settings written on Windows may use backslashes.
    std::replace(rootSetting.begin(), rootSetting.end(), '\\', '/');

    // Resolve "." and ".." so folder names derived from the root stay readable, and drop a
    // trailing separator so that appending "/CameraSequences" gives one separator.
    std::filesystem::path root = std::filesystem::absolute(workingDirectory / rootSetting).lexically_normal();
    // For example, "Assets/" from /game gives /game/Assets/ after normalising, which has no file
    // name and becomes /game/Assets. A root of "/" alone is kept.
    if (!root.has_filename() && root.has_parent_path() && root != root.root_path())
        root = root.parent_path();

    // Locked only to store the result, so the file is read outside the lock.
    std::lock_guard lock(myMutex);
    myRootPath = std::move(root);
    return true;
}

const rapidjson::Value& AssetRegistry::RootPathSetting(const RunSettingsFile& aSettings)
{
    // Each refusal names the file and the first missing or wrong step of the path
    // "Assets/RootPath".
    auto unusable = [&aSettings](const std::string& aWhy) {
        return std::runtime_error(
            fmt::format("Unable to set viable asset path! Failed to get field 'Assets/RootPath' in file '{}'! {}",
                        aSettings.GetPath().string(), aWhy));
    };
    const rapidjson::Value& document = aSettings.GetDocument();
    if (!document.IsObject())
        throw unusable(fmt::format("The file holds {}, not an object.", RunSettingsFile::KindOf(document)));
    const auto assets = document.FindMember("Assets");
    if (assets == document.MemberEnd())
        throw unusable("The file has no 'Assets'.");
    if (!assets->value.IsObject())
        throw unusable(fmt::format("'Assets' is {}, not an object.", RunSettingsFile::KindOf(assets->value)));
    const auto rootPath = assets->value.FindMember("RootPath");
    if (rootPath == assets->value.MemberEnd())
        throw unusable("'Assets' has no 'RootPath'.");
    if (!rootPath->value.IsString())
        throw unusable(fmt::format("'Assets/RootPath' is {}, not a string.", RunSettingsFile::KindOf(rootPath->value)));
    // The reference points into the document held by aSettings, so it is good only while aSettings
    // lives.
    return rootPath->value;
}

const JsonKeys& AssetRegistry::SettingsKeys()
{
    // Its name only: ReadRootPathSetting says what is wrong with the value.
    static constexpr JsonKey ourKeys[] = {{"RootPath"}};
    static constexpr JsonKeys ourAssets{ourKeys};
    return ourAssets;
}

void AssetRegistry::CheckRootIsAFolder(const std::filesystem::path& aRoot)
{
    // Named as the settings name it: a missing folder or a file is a mistake in that one value.
    auto refused = [&aRoot](std::string_view aWhy) {
        // The settings path is rebuilt from the working folder, the same way ReadRootPathSetting
        // builds it.
        return std::runtime_error(
            fmt::format("Unable to set viable asset path! 'Assets/RootPath' in '{}' names '{}', which {}",
                        (std::filesystem::current_path() / "Settings.json").string(), aRoot.string(), aWhy));
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(aRoot, error);
    if (!std::filesystem::exists(status))
    {
        // An error that only says the path, or one of its parent folders, is absent is reported as
        // a missing folder. Any other error, such as a denied permission, is reported as one that
        // cannot be read.
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
            throw refused(fmt::format("cannot be read ({}).", error.message()));
        throw refused("does not exist.");
    }
    if (!std::filesystem::is_directory(status))
        throw refused(std::filesystem::is_regular_file(status) ? "is a file, not a folder." : "is not a folder.");
    // Opening the folder for listing proves it can be read before the walk starts; an existing
    // folder without read permission fails here.
    const std::filesystem::directory_iterator firstEntry(aRoot, error);
    if (error)
        throw refused(fmt::format("cannot be read ({}).", error.message()));
}

void AssetRegistry::ScanAssetFolder(const RootCheck& aCheckRoot)
{
    LogAssetManager.Log(LogLevel::Verbose, "Asset Handler starting");
    {
        std::lock_guard lock(myMutex);
        // Refused first, before the settings are read: with no allowed extension, every file would
        // be skipped.
        if (myAllowedExtensions.empty())
        {
            LogAssetManager.Log(LogLevel::Fatal, "No file types allowed. You've forgotten to add allowed file types");
            throw std::runtime_error("No file types allowed. You've forgotten to add allowed file types");
        }
    }

    if (!ReadRootPathSetting())
        return;
    const std::filesystem::path root = GetRootPath();
    // This order proves the root is a readable folder before aCheckRoot looks inside it and before
    // the walk begins.
    CheckRootIsAFolder(root);
    if (aCheckRoot)
        aCheckRoot(root);

    // SDL_GetBasePath gives a buffer the caller frees with SDL_free; a null result leaves
    // myBasePath as it was.
    if (char* basePath = SDL_GetBasePath())
    {
        myBasePath = basePath;
        SDL_free(basePath);
    }

    {
        // The lock is held for the whole walk, so no lookup sees a half-built table.
        std::lock_guard lock(myMutex);
        std::error_code error;
        // Declared outside the loop so that, after a failed step, it still holds the last entry
        // reached, which the error message names.
        std::filesystem::path path;
        auto walk = std::filesystem::recursive_directory_iterator(myRootPath, error);
        // The error_code forms of construction and increment end the loop on a failure instead of
        // throwing; the error is judged after the loop.
        for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error))
        {
            const std::filesystem::directory_entry& entry = *walk;
            path = entry.path();
            std::error_code statusError;
            const bool regular = entry.is_regular_file(statusError);
            if (statusError)
                throw std::runtime_error(fmt::format("Unable to scan the asset folder '{}'! '{}' cannot be read ({}).",
                                                     myRootPath.string(), path.string(), statusError.message()));
            if (!regular)
                continue;
            const std::filesystem::path extensionPath = path.extension();
            if (extensionPath.empty())
                continue;
            // Lower-cased, so "Rock.JSON" matches a registered ".json".
            const std::string extension = ToLower(extensionPath.string());

            if (myAllowedExtensions.contains(extension))
            {
                // The key is the lower-cased file name with its extension. So M_Rock.json in two
                // subfolders, or M_Rock.json and m_rock.JSON, share one entry. Whichever file the
                // walk meets first keeps it, and the walk's order is unspecified.
                AssetEntry& assetEntry = myAssets[ToLower(path.filename().string())];
                if (!assetEntry.myPath.empty())
                {
                    LogAssetManager.Log(
                        LogLevel::Warning,
                        "Duplicate Asset filenames found! Second file will be unavailable! First '{}', Second '{}'.",
                        assetEntry.myPath.lexically_relative(myRootPath).string(),
                        path.lexically_relative(myRootPath).string());
                    continue;
                }
                assetEntry.myPath = path;
            }
            else if (!myIgnoredExtensions.contains(extension))
            {
                // Extensions marked as ignored are skipped without this warning.
                LogAssetManager.Log(LogLevel::Warning,
                                    "Unable to use asset at file path {} due to unregistered file extension: {}.",
                                    path.string(), extension);
            }
        }
        // The walk stops where it cannot go on: mostly a folder it cannot enter, the entry it met last.
        if (error)
        {
            std::error_code folderError;
            // The last path tells which message fits: a folder there is most likely the one that
            // could not be opened.
            throw std::runtime_error(
                std::filesystem::is_directory(path, folderError)
                    ? fmt::format("Unable to scan the asset folder '{}'! The folder '{}' cannot be read ({}).",
                                  myRootPath.string(), path.string(), error.message())
                    : fmt::format("Unable to scan the asset folder '{}'! The walk stopped after '{}' ({}).",
                                  myRootPath.string(), path.string(), error.message()));
        }
    }
    LogAssetManager.Log(LogLevel::Verbose, "All valid assets finished loading");
}

std::filesystem::path AssetRegistry::GetRootPath() const
{
    std::lock_guard lock(myMutex);
    return myRootPath;
}

std::set<std::string> AssetRegistry::GetAllowedExtensions() const
{
    std::lock_guard lock(myMutex);
    return myAllowedExtensions;
}

std::set<std::string> AssetRegistry::GetIgnoredExtensions() const
{
    std::lock_guard lock(myMutex);
    return myIgnoredExtensions;
}

std::string AssetRegistry::GetDefaultExtension(std::type_index aType) const
{
    std::lock_guard lock(myMutex);
    const auto found = myDefaultExtensions.find(aType);
    return found == myDefaultExtensions.end() ? std::string() : found->second;
}

std::size_t AssetRegistry::GetAssetCount() const
{
    std::lock_guard lock(myMutex);
    return myAssets.size();
}

std::filesystem::path AssetRegistry::FindAssetPath(std::string_view aFileName) const
{
    const std::string key = ToLower(aFileName);
    std::lock_guard lock(myMutex);
    const auto found = myAssets.find(key);
    return found == myAssets.end() ? std::filesystem::path() : found->second.myPath;
}

std::shared_ptr<Asset> AssetRegistry::FindOrLoad(std::string_view aName, std::type_index aType, bool aValidate,
                                                 bool aForceReload, CreateFunction aCreate, TypeCheckFunction anIsType)
{
    std::string key(aName);
    std::unique_lock lock(myMutex);
    // A name without a dot gets the type's default extension, so "M_Rock" with a default of
    // ".json" is looked up as "m_rock.json". A type with no registered extension appends nothing.
    if (key.find('.') == std::string::npos)
        key += myDefaultExtensions[aType];
    // Lower-cased as ToLower does, here under the lock already held.
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }

    const auto found = myAssets.find(key);
    if (found == myAssets.end())
    {
        // Unlocked before logging, as at every log in this method.
        lock.unlock();
        LogAssetManager.Log(LogLevel::Error,
                            "Could not load Asset '{}'! Verify that asset name adheres to name standard and that it "
                            "exists.",
                            aName);
        return {};
    }
    AssetEntry& entry = found->second;

    // The weak reference is read and written only under the lock; the load itself runs unlocked so
    // that loaders may request the assets they depend on.
    for (;;)
    {
        if (!aForceReload)
        {
            // The type test keeps a live asset of another type, loaded from the same file, from
            // being returned. Such an entry is loaded again below, and on success its weak
            // reference points at the new asset.
            if (std::shared_ptr<Asset> cached = entry.myAsset.lock(); cached && anIsType(*cached))
                return cached;
        }
        if (!entry.myIsLoading)
            break;
        // A load in progress on this same thread means its own loader asked for its file. Waiting
        // would never end, so the request is refused.
        if (entry.myLoadingThread == std::this_thread::get_id())
        {
            const std::string path = entry.myPath.string();
            lock.unlock();
            LogAssetManager.Log(
                LogLevel::Error,
                "Could not load Asset '{}'! It was requested again while its own file '{}' was loading; "
                "an asset cannot depend on itself.",
                aName, path);
            return {};
        }
        // The wait releases the lock. On waking, the loop checks the cache and the loading flag
        // again, since notify_all wakes every waiter.
        myLoadFinished.wait(lock);
        // A forced reload waits for the load in progress and then reads the file once more.
    }

    // Marked as loading under the lock, so other threads asking for this entry wait instead of
    // loading it too.
    entry.myIsLoading = true;
    entry.myLoadingThread = std::this_thread::get_id();
    // The path is copied while locked, for use after the unlock.
    const std::filesystem::path path = entry.myPath;
    lock.unlock();

    std::shared_ptr<Asset> loaded = LoadNew(aName, path, aValidate, aCreate);

    lock.lock();
    // A failed load leaves the weak reference as it was, so an earlier asset that is still alive
    // stays cached.
    if (loaded)
        entry.myAsset = loaded;
    entry.myIsLoading = false;
    entry.myLoadingThread = {};
    lock.unlock();
    // Notified after unlocking, so woken threads can take the lock at once.
    myLoadFinished.notify_all();
    return loaded;
}

std::shared_ptr<Asset> AssetRegistry::LoadNew(std::string_view aName, const std::filesystem::path& aPath,
                                              bool aValidate, CreateFunction aCreate)
{
    LogAssetManager.Log(LogLevel::Verbose, "Asset '{}{}' had expired. Trying to reload...", aPath.stem().string(),
                        aPath.extension().string());
    // A malformed file may make a loader throw; it costs that asset, never the program.
    try
    {
        std::shared_ptr<Asset> asset = aCreate();
        // Name and path are set before ValidatePath and Load run, so both see them.
        asset->myName = aPath.stem().string();
        asset->myPath = aPath.string();

        // Without aValidate, the naming rule is not checked and the file is loaded whatever its
        // name.
        if (aValidate && !asset->ValidatePath(aPath))
        {
            LogAssetManager.Log(LogLevel::Error,
                                "Could not load Asset '{}'! Associated path '{}' failed validation. Does the file name "
                                "'{}' follow naming standards?",
                                aName, aPath.string(), aPath.filename().string());
            return {};
        }
        if (!asset->Load(aPath))
        {
            LogAssetManager.Log(LogLevel::Error,
                                "Could not load Asset '{}'! Asset could not load file at path '{}'. Is it the correct "
                                "file? Does it contain the right type of data? If file and path are correct, contact a "
                                "programmer.",
                                aName, aPath.string());
            return {};
        }
        return asset;
    }
    catch (const std::exception& anException)
    {
        LogAssetManager.Log(LogLevel::Error, "Could not load Asset '{}'! Loading the file at path '{}' failed: '{}'.",
                            aName, aPath.string(), anException.what());
    }
    catch (...)
    {
        // Anything else thrown is caught too, so no load ends the program.
        LogAssetManager.Log(LogLevel::Error,
                            "Could not load Asset '{}'! Loading the file at path '{}' failed with an unknown error.",
                            aName, aPath.string());
    }
    return {};
}

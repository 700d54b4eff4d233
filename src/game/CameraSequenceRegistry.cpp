/*
 * Builds a level's camera-sequence catalogue. It caches the scene and the camera-tagged object's
 * sequencer and controller, then walks the asset root's CameraSequences folder recursively. It
 * keeps one record per JSON file whose stem loads as a camera sequence asset. Records are only
 * appended, so a second Initialize call adds to what an earlier call found.
 */
#include "game/CameraSequenceRegistry.h"

#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "game/LevelScene.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/OneObjectTags.h"
#include "scene/CamSequencerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

void CameraSequenceRegistry::Initialize(LevelScene* aScene)
{
    myScene = aScene;
    // Without a camera-tagged object the two component pointers keep their previous values, which
    // are null on a fresh registry.
    if (GameObject* camera = aScene->GetGameObjectManager()->FindGameObjectWithTag(OneObjectTags::Camera))
    {
        mySequencer = camera->GetComponent<CamSequencerComponent>();
        myCameraController = camera->GetComponent<GameCameraControllerComponent>();
    }

    AssetRegistry* registry = AssetRegistry::Get();
    if (registry == nullptr)
        return;
    // The folder is the root path string with "/CameraSequences" appended, e.g. a root of "Assets"
    // gives "Assets/CameraSequences".
    const std::filesystem::path folder = registry->GetRootPath().string() + "/CameraSequences";

    // Error codes throughout: a missing or unreadable folder ends the walk with what was found.
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::none, error);
    const std::filesystem::recursive_directory_iterator end;
    for (; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        // Only entries whose status could be read as a regular file, and that are not symlinks, go
        // on to the extension test.
        if (!it->is_regular_file(typeError) || typeError || it->is_symlink(typeError))
            continue;
        std::string extension = it->path().extension().string();
        // Going through unsigned char keeps tolower defined for bytes above 127, and lowercasing
        // lets ".JSON" match as well as ".json".
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char aChar) { return static_cast<char>(std::tolower(aChar)); });
        if (extension != ".json")
            continue;
        const std::string name = it->path().stem().string();
        // The asset is requested by file stem alone, so "Intro.json" in any subfolder is requested
        // as "Intro". A file whose asset fails to load or has no sequence is dropped without a log
        // line.
        const std::shared_ptr<CameraSequenceAsset> asset = registry->GetAsset<CameraSequenceAsset>(name);
        const CameraSequence* sequence = asset ? asset->GetSequence() : nullptr;
        if (sequence == nullptr)
            continue;
        myRecords.push_back(CameraSequenceRecord{name, sequence->mySequenceType, sequence->myReferenceObject,
                                                 sequence->myLookAtObject, sequence->myNextSequence});
    }
}

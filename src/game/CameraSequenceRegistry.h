#pragma once
// The catalogue of the game's camera sequences, built once per level population: what frames each
// sequence and what follows it. The camera code starts sequences by asset name and does not ask it.

#include <cstdint>
#include <string>
#include <vector>

class CamSequencerComponent;
class GameCameraControllerComponent;
class LevelScene;

struct CameraSequenceRecord
{
    std::string myName;
    std::int32_t mySequenceType = 0;
    std::string myReferenceObject;
    std::string myLookAtObject;
    std::string myNextSequence;
};

class CameraSequenceRegistry
{
public:
    CameraSequenceRegistry() = default;
    CameraSequenceRegistry(const CameraSequenceRegistry&) = delete;
    CameraSequenceRegistry& operator=(const CameraSequenceRegistry&) = delete;

    // Finds the level camera's components and catalogues every ".json" below the asset root's
    // "CameraSequences" folder that loads as a camera sequence. May run on the building worker.
    void Initialize(LevelScene* aScene);
    // Nothing to do per frame; kept so the level's frame reads in its order.
    void Update() {}

    LevelScene* GetScene() const { return myScene; }
    CamSequencerComponent* GetSequencer() const { return mySequencer; }
    GameCameraControllerComponent* GetCameraController() const { return myCameraController; }
    const std::vector<CameraSequenceRecord>& GetRecords() const { return myRecords; }

private:
    LevelScene* myScene = nullptr;
    CamSequencerComponent* mySequencer = nullptr;
    GameCameraControllerComponent* myCameraController = nullptr;
    std::vector<CameraSequenceRecord> myRecords;
};

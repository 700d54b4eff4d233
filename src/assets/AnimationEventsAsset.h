#pragma once
// Timed, named moments of one animation clip ("AE_" json files), such as a foot touching the
// ground.

#include "assets/Asset.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

struct AnimationEvent
{
    std::string ID;    // listeners subscribe to its name hash
    std::string Value; // payload text, empty when the file gives none
    float Time = 0.0f; // seconds from the start of the clip
};

class AnimationEventsAsset : public Asset
{
public:
    AnimationEventsAsset();
    ~AnimationEventsAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    bool Load(const std::filesystem::path& aPath) override;
    // Load on bytes that are already open; aPath names the file in messages.
    bool LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath);

    const std::vector<AnimationEvent>& GetEvents() const { return myEvents; }

    std::vector<AnimationEvent> myEvents;
};

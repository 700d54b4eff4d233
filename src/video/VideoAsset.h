#pragma once
// A video file ("VID_<name>.mp4") opened in its own player, which a video scene plays.

#include "assets/Asset.h"

#include <filesystem>
#include <memory>

class Video;

class VideoAsset final : public Asset
{
public:
    VideoAsset();
    ~VideoAsset() override;

    bool ValidatePath(const std::filesystem::path& aPath) override;
    // Opens the file, with its sound, in a new player that replaces the previous one; the
    // player logs its own failures.
    bool Load(const std::filesystem::path& aPath) override;

    Video* GetVideo() const { return myResource.get(); }

private:
    std::unique_ptr<Video> myResource;
};

#include "video/VideoAsset.h"

#include "video/Video.h"

VideoAsset::VideoAsset() = default;
VideoAsset::~VideoAsset() = default;

bool VideoAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "VID_");
}

bool VideoAsset::Load(const std::filesystem::path& aPath)
{
    // The old player goes first: two open decoders and sound devices are never held at once.
    myResource.reset();
    myResource = std::make_unique<Video>();
    return myResource->Load(aPath, true);
}

#pragma once
// One video file played onto a picture of power-of-two size: decoded by a VideoReader, one
// picture per elapsed frame period, its sound sent to the reader's sink.

#include "graphics/VideoFrameSource.h"
#include "video/VideoReader.h"
#include "video/VideoState.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class Texture;

class Video : public VideoFrameSource
{
public:
    Video();
    ~Video() override;
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool Load(const std::filesystem::path& aPath, bool aWithSound);
    void Play(bool aLoop);
    void Restart();
    void Skip();
    void Update(float aDeltaTime);

    VideoState GetState() const { return myState; }
    int GetWidth() const { return myWidth; }
    int GetHeight() const { return myHeight; }
    int GetTextureWidth() const { return myTextureWidth; }
    int GetTextureHeight() const { return myTextureHeight; }
    // The picture's GPU texture (sRGB RGBA of the texture size); null until Load makes it.
    const Texture* GetTexture() const { return myTexture.get(); }
    // The picture as uploaded: texture-size RGBA texels, rows texture-width texels apart.
    const std::vector<std::uint8_t>& GetTexels() const { return myTexels; }
    // Pictures uploaded to the texture since Load.
    std::uint64_t GetUploadCount() const { return myUploadCount; }
    // Where the sound goes; SDL2's audio queue unless set before Load.
    void SetSoundDeviceFactory(VideoReader::DeviceFactory aFactory) { myDeviceFactory = std::move(aFactory); }

    // What the renderer's video pass reads.
    std::int32_t GetFrameState() const override { return static_cast<std::int32_t>(myState); }
    int GetFrameWidth() const override { return myWidth; }
    int GetFrameHeight() const override { return myHeight; }
    const Texture* GetFrameTexture() const override { return myTexture.get(); }

    // Pictures one Update decodes at most; a longer backlog (a stall) is dropped.
    static constexpr int MaxCatchUpPictures = 8;

    // The smallest power of two not below aSize (2 to the ceiling of its base-2 logarithm).
    static int TextureSize(int aSize);

private:
    std::unique_ptr<Texture> myTexture;
    std::unique_ptr<VideoReader> myReader;
    std::vector<std::uint8_t> myTexels;
    VideoReader::DeviceFactory myDeviceFactory;
    int myWidth = 0;
    int myHeight = 0;
    int myTextureWidth = 0;
    int myTextureHeight = 0;
    double myTimeAccumulator = 0.0;
    VideoState myState = VideoState::Stopped;
    bool myIsPlaying = false;
    bool myIsLooping = false;
    std::uint64_t myUploadCount = 0;
};

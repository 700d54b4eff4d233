/*
 * Decodes a video file through a VideoReader and uploads its pictures into an RGBA texture whose
 * sides are powers of two. Load opens the reader, reads the first frame, sizes the texel buffer
 * and creates the texture; nothing plays until Play. Update adds elapsed time and, for each frame
 * period it covers, decodes one picture, copies it into the texel buffer and uploads it. Restart
 * and Skip rewind the reader, and Skip also stops updates.
 */
#include "video/Video.h"

#include "foundation/GraphicsLogCategories.h"
#include "foundation/VideoLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"

#include <cmath>
#include <string>

using Logger::LogLevel;

Video::Video() = default;

namespace
{
RHI* GetRhi()
{
    GraphicsEngine* engine = GraphicsEngine::Get();
    return engine ? engine->GetRHI() : nullptr;
}
} // namespace

Video::~Video()
{
    // The texture is released before the reader is closed.
    myTexture.reset();
    myTexels.clear();
    if (myReader)
        myReader->Close();
    myReader.reset();
}

int Video::TextureSize(int aSize)
{
    // Sizes of 1 or less give 1. For 1920, log2 is about 10.9, its ceiling is 11, so the result is
    // 2048.
    if (aSize <= 1)
        return 1;
    return static_cast<int>(std::pow(2.0f, std::ceil(std::log(static_cast<float>(aSize)) / std::log(2.0f))));
}

bool Video::Load(const std::filesystem::path& aPath, bool aWithSound)
{
    RHI* rhi = GetRhi();
    if (!rhi)
    {
        LogVideo.Log(LogLevel::Error, "RHI was nullptr, damn");
        return false;
    }
    // A second Load on the same object returns false, even after a failed one, because the reader
    // is kept.
    if (myReader)
        return false;
    myReader = std::make_unique<VideoReader>();
    // The factory must reach the reader before Open so the sound goes to it.
    if (myDeviceFactory)
        myReader->SetDeviceFactory(myDeviceFactory);
    const std::string path = aPath.string();
    const int opened = myReader->Open(aPath, aWithSound);
    if (opened == VideoReader::WrongFormat)
    {
        LogVideo.Log(LogLevel::Error, "Could not load video: {}. Wrong format? ({})", path,
                     myReader->GetError().empty() ? std::string("no reason given") : myReader->GetError());
        return false;
    }
    if (opened == VideoReader::FileNotFound)
    {
        LogVideo.Log(LogLevel::Error, "Could not load video: {}. File not found", path);
        return false;
    }
    if (!myReader->ReadFirstFrame())
    {
        LogVideo.Log(LogLevel::Error, "Could not load video: {}. First frame not found?", path);
        return false;
    }
    myWidth = myReader->GetWidth();
    myHeight = myReader->GetHeight();
    myTextureWidth = TextureSize(myWidth);
    myTextureHeight = TextureSize(myHeight);
    // Four bytes per texel, zeroed, so the area outside the picture stays zero.
    myTexels.assign(static_cast<std::size_t>(myTextureWidth) * static_cast<std::size_t>(myTextureHeight) * 4, 0);

    // On the loading thread the RHI only queues the GL side; the first upload makes it.
    myTexture = std::make_unique<Texture>();
    if (!rhi->CreateTexture("Video_" + aPath.filename().string(), static_cast<float>(myTextureWidth),
                            static_cast<float>(myTextureHeight), DxgiFormat::R8G8B8A8_Unorm_Srgb,
                            RhiBind::ShaderResource, myTexture.get()))
    {
        LogVideo.Log(LogLevel::Error, "Failed to create Texture for video: {}!", path);
        return false;
    }
    // A texture created without a shader view counts as a failed load.
    if (!myTexture->myShaderResourceView)
    {
        LogVideo.Log(LogLevel::Error, "Failed to create SRV for video: {}!", path);
        return false;
    }
    return true;
}

void Video::Play(bool aLoop)
{
    // Play does not rewind; it continues from the reader's current frame.
    myIsLooping = aLoop;
    myIsPlaying = true;
    myState = VideoState::Playing;
    LogGraphicsEngine.Log(LogLevel::Log, "Video::Play()");
}

void Video::Restart()
{
    myIsPlaying = true;
    // The state reads Stopped, but myIsPlaying stays true, so Update keeps decoding from the
    // start.
    myState = VideoState::Stopped;
    if (myReader)
        myReader->Rewind();
    LogGraphicsEngine.Log(LogLevel::Log, "Video::Restart()");
}

void Video::Skip()
{
    // With myIsPlaying false, Update returns at once until Play or Restart.
    myState = VideoState::Ended;
    myIsPlaying = false;
    if (myReader)
        myReader->RewindToAnyFrame();
    LogGraphicsEngine.Log(LogLevel::Log, "Video::Skip()");
}

void Video::Update(float aDeltaTime)
{
    if (!myIsPlaying || !myReader)
        return;
    myTimeAccumulator += aDeltaTime;
    const double rate = myReader->GetFrameRate();
    // A zero or NaN frame rate decodes nothing, but the time keeps accumulating.
    if (!(rate > 0.0))
        return;
    const double period = 1.0 / rate;
    // After a stall only the last few pictures are caught up; the rest of the backlog is dropped.
    if (myTimeAccumulator >= (MaxCatchUpPictures + 1) * period)
        myTimeAccumulator = std::fmod(myTimeAccumulator, period) + MaxCatchUpPictures * period;
    while (myTimeAccumulator >= period)
    {
        // Without texture resources the loop still uses up the time but decodes nothing.
        if (myTexture && myTexture->myResource && myTexture->myShaderResourceView)
        {
            // A negative read marks the end; a looping video rewinds, and whatever picture the
            // reader holds is still copied below.
            if (myReader->ReadFrame() < 0)
            {
                myState = VideoState::Ended;
                if (myIsLooping)
                    Restart();
            }
            myReader->CopyFrameTo(myTexels.data(), myTextureWidth, myTextureHeight);
            RHI* rhi = GetRhi();
            if (!rhi || !rhi->UploadTexture(*myTexture, myTexels.data(), myTexels.size()))
            {
                LogVideo.Log(LogLevel::Error, "Failed to map video texture");
                // The period is not subtracted on failure, so the next Update tries again.
                return;
            }
            ++myUploadCount;
        }
        myTimeAccumulator -= period;
    }
}

// The RHI's textures: made, uploaded and resized; depth-stencil buffers, shadow maps, the GBuffer
// and textures loaded from ".dds" files.
#include "graphics/rhi/RHI.h"

#include "assets/DDSFile.h"
#include "foundation/Assert.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/DDSTextureCheck.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiReplayer.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/RhiThread.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

using Logger::LogLevel;

// Fills a texture record: makes a texture named "T_" plus aName, a view for each requested flag
// the record has no view for, and a viewport of the given float size. On failure nothing in the
// record is changed.
bool RHI::CreateTexture(std::string_view aName, float aWidth, float aHeight, std::uint32_t aFormat,
                        std::uint8_t aBindFlags, Texture* aOutTexture, const std::array<float, 4>& aClearColor)
{
    VIMO_ASSERT(aOutTexture && !aOutTexture->myResource, "CreateTexture needs a record without a texture.");
    // A view the record already holds keeps its bind flag out.
    std::uint32_t bindFlags = 0;
    if ((aBindFlags & RhiBind::ShaderResource) && !aOutTexture->myShaderResourceView)
        bindFlags |= RhiBind::ShaderResource;
    if ((aBindFlags & RhiBind::RenderTarget) && !aOutTexture->myRenderTargetView)
        bindFlags |= RhiBind::RenderTarget;
    if ((aBindFlags & RhiBind::DepthStencil) && !aOutTexture->myDepthStencilView)
        bindFlags |= RhiBind::DepthStencil;

    RhiTextureDesc desc;
    // Non-positive or NaN sizes become 0 and others truncate: 800.9 gives 800 texels while the
    // viewport below keeps 800.9.
    desc.myWidth = aWidth > 0.0f ? static_cast<std::uint32_t>(aWidth) : 0;
    desc.myHeight = aHeight > 0.0f ? static_cast<std::uint32_t>(aHeight) : 0;
    desc.myFormat = aFormat;
    desc.myBindFlags = bindFlags;
    const std::string name(aName);
    std::shared_ptr<RhiTexture> texture = MakeTexture("T_" + name, desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create the Texture '{}'!", aName);
        return false;
    }
    aOutTexture->myResource = texture;
    // Views are made only for the flags kept above, with the suffixes _SRV, _RTV and _DSV on the
    // bare name; a view the record already had stays as it was.
    if (bindFlags & RhiBind::ShaderResource)
        aOutTexture->myShaderResourceView = MakeView(name + "_SRV", texture);
    if (bindFlags & RhiBind::RenderTarget)
        aOutTexture->myRenderTargetView = MakeView(name + "_RTV", texture);
    if (bindFlags & RhiBind::DepthStencil)
        aOutTexture->myDepthStencilView = MakeView(name + "_DSV", texture);
    aOutTexture->myViewport = Viewport{0.0f, 0.0f, aWidth, aHeight, 0.0f, 1.0f};
    aOutTexture->myClearColor = aClearColor;
    return true;
}

// Writes texels into mip 0 of a made 2-D texture; it must run on the main thread, and the resource
// queue is drained before the texture's GL name is read.
bool RHI::UploadTexture(const Texture& aTexture, const void* someTexels, std::size_t aByteCount)
{
    RhiThread::CheckMainThread("RHI::UploadTexture");
    myQueue->Drain();
    const RhiTexture* texture = aTexture.myResource.get();
    const RhiGLFormat* format = texture ? FindGLFormat(texture->GetDesc().myFormat) : nullptr;
    // Refuses a missing texture, one without a GL object, cubes, arrays, 3-D or other dimensions,
    // unknown formats and compressed formats.
    if (!texture || texture->GetGLName() == 0 || texture->GetDesc().myDimension != RhiTextureDimension::Texture2D ||
        texture->GetDesc().myIsCube || texture->GetDesc().myArraySize != 1 || !format || format->myIsCompressed)
    {
        LogRhi.Log(LogLevel::Error, "Cannot upload to the texture '{}': it is not a made 2-D uncompressed texture.",
                   texture ? texture->GetDebugName() : std::string());
        return false;
    }
    const RhiTextureDesc& desc = texture->GetDesc();
    // Rows are taken as tightly packed: e.g. 256 x 128 with a 4-byte format expects exactly 131072
    // bytes; any other count, or null texels, is refused.
    const std::size_t expected = static_cast<std::size_t>(desc.myWidth) * desc.myHeight * format->myBytes;
    if (!someTexels || aByteCount != expected)
    {
        LogRhi.Log(LogLevel::Error, "Cannot upload {} bytes to the texture '{}': it holds {}.", aByteCount,
                   texture->GetDebugName(), expected);
        return false;
    }
    // Done before the texels are written, so what the replayer still holds for this texture is
    // settled ahead of the upload.
    if (myReplayer)
        myReplayer->ResolvePendingClear(*texture);
    // Alignment 1 matches the packed size above: with 1-byte texels and width 3, rows are 3 bytes,
    // which the default alignment of 4 would read as 4. It is set back to 4, GL's default,
    // afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTextureSubImage2D(texture->GetGLName(), 0, 0, 0, static_cast<GLsizei>(desc.myWidth),
                        static_cast<GLsizei>(desc.myHeight), format->myFormat, format->myType, someTexels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

// Makes a depth texture with depth and shader views at the window's drawable size; a null window
// gives 0 x 0, and negative sizes clamp to 0. The name is used as given, without the "T_" prefix.
bool RHI::CreateDepthStencil(std::string_view aName, SDL_Window* aWindow, DepthFormat aFormat, Texture* aOutTexture)
{
    int width = 0;
    int height = 0;
    if (aWindow)
        SDL_GL_GetDrawableSize(aWindow, &width, &height);
    std::uint32_t format = 0;
    // Only the two depth formats map to a typeless storage format; any other value throws rather
    // than returning false.
    switch (aFormat)
    {
    case DepthFormat::Depth32Float:
        format = DxgiFormat::R32_Typeless;
        break;
    case DepthFormat::Depth32FloatStencil8:
        format = DxgiFormat::R32G8X24_Typeless;
        break;
    default:
        throw std::runtime_error("Invalid DepthFormat!");
    }
    RhiTextureDesc desc;
    desc.myWidth = static_cast<std::uint32_t>(std::max(width, 0));
    desc.myHeight = static_cast<std::uint32_t>(std::max(height, 0));
    desc.myFormat = format;
    desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
    std::shared_ptr<RhiTexture> texture = MakeTexture(aName, desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create separate Depth Stencil! {}",
                   HResultToString(HResult::E_InvalidArg));
        return false;
    }
    const std::string name(aName);
    aOutTexture->myResource = texture;
    aOutTexture->myDepthStencilView = MakeView(name + "_DSV", texture);
    aOutTexture->myShaderResourceView = MakeView(name + "_SRV", texture);
    aOutTexture->myViewport = Viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    return true;
}

// Makes a square depth map, or a six-layer cube when aCube is set, with depth and shader views.
// The texture's name gets "_SM" while the views take the bare name; the viewport keeps the
// unrounded float size.
bool RHI::CreateShadowMap(std::string_view aName, float aSize, Texture* aOutTexture, bool aCube)
{
    RhiTextureDesc desc;
    desc.myWidth = desc.myHeight = aSize > 0.0f ? static_cast<std::uint32_t>(aSize) : 0;
    desc.myArraySize = aCube ? 6 : 1;
    desc.myIsCube = aCube;
    desc.myFormat = DxgiFormat::R24G8_Typeless;
    desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
    const std::string name(aName);
    std::shared_ptr<RhiTexture> texture = MakeTexture(name + "_SM", desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Shadow Map Texture '{}'!", aName);
        return false;
    }
    aOutTexture->myResource = texture;
    // One depth view over all six faces: a layered attachment, the face chosen per primitive.
    aOutTexture->myDepthStencilView = MakeView(name + "_DSV", texture);
    aOutTexture->myShaderResourceView = MakeView(name + "_SRV", texture);
    aOutTexture->myViewport = Viewport{0.0f, 0.0f, aSize, aSize, 0.0f, 1.0f};
    return true;
}

// Makes one render-target and shader-readable texture per channel from the table, named
// aName_Channel with _T2D, _RTV and _SRV suffixes, e.g. "Main_Albedo_RTV" for "Main". The name,
// size and viewport are written only after every channel succeeds.
bool RHI::CreateGBuffer(std::string_view aName, unsigned aWidth, unsigned aHeight, GBuffer* aOutGBuffer)
{
    VIMO_ASSERT(!aName.empty(), "A GBuffer needs a name.");
    struct ChannelFormat
    {
        const char* myName;
        std::uint32_t myFormat;
    };
    static constexpr ChannelFormat channels[GBuffer::ChannelCount] = {
        {"Albedo", DxgiFormat::R8G8B8A8_Unorm},           {"PixelNormal", DxgiFormat::R16G16B16A16_Snorm},
        {"Material", DxgiFormat::R8G8B8A8_Unorm},         {"Effects", DxgiFormat::R16G16B16A16_Float},
        {"VertexNormal", DxgiFormat::R16G16B16A16_Snorm}, {"WorldPosition", DxgiFormat::R32G32B32A32_Float},
    };
    // Read once so every channel in this call uses the same choice.
    const bool snormRenderable = myIsSnormRenderable.load();
    const std::string name(aName);
    for (std::size_t i = 0; i < GBuffer::ChannelCount; ++i)
    {
        RhiTextureDesc desc;
        desc.myWidth = aWidth;
        desc.myHeight = aHeight;
        desc.myFormat = channels[i].myFormat;
        // Without SNORM render targets the normals go to a signed float target of the same width.
        if (desc.myFormat == DxgiFormat::R16G16B16A16_Snorm && !snormRenderable)
            desc.myFormat = DxgiFormat::R16G16B16A16_Float;
        desc.myBindFlags = RhiBind::ShaderResource | RhiBind::RenderTarget;
        const std::string channelName = name + "_" + channels[i].myName;
        std::shared_ptr<RhiTexture> texture = MakeTexture(channelName + "_T2D", desc);
        if (!texture)
        {
            // Channels made before a failing one stay in aOutGBuffer; its name and size keep their
            // old values.
            LogRhi.Log(LogLevel::Error,
                       "Failed to create the GBuffer '{}' channel! The Texture '{}' couldn't be created!", aName,
                       channels[i].myName);
            return false;
        }
        GBufferChannel& channel = aOutGBuffer->myChannels[i];
        channel.myTexture = texture;
        channel.myRenderTargetView = MakeView(channelName + "_RTV", texture);
        channel.myShaderResourceView = MakeView(channelName + "_SRV", texture);
    }
    aOutGBuffer->myName = name;
    aOutGBuffer->myWidth = aWidth;
    aOutGBuffer->myHeight = aHeight;
    aOutGBuffer->myReserved = 0;
    aOutGBuffer->myViewport = Viewport{0.0f, 0.0f, static_cast<float>(aWidth), static_cast<float>(aHeight), 0.0f, 1.0f};
    return true;
}

// Remakes the texture with the same description at the new size and remakes only the views it had,
// under their old debug names. E.g. a 1920 x 1080 target with an RTV and SRV becomes 1280 x 720
// with both views.
bool RHI::ResizeTexture(unsigned aNewWidth, unsigned aNewHeight, Texture* aTexture)
{
    if (aNewWidth == 0 || aNewHeight == 0)
    {
        LogRhi.Log(LogLevel::Warning, "Tried to Resize Buffer but aNewHeight or aNewWidth was 0 or less! Ignoring.");
        return false;
    }
    if (!aTexture || !aTexture->myResource)
    {
        LogRhi.Log(LogLevel::Error, "Tried to Resize Buffer but Teture's resource was null! Ignoring.");
        return false;
    }
    RhiTextureDesc desc = aTexture->myResource->GetDesc();
    desc.myWidth = aNewWidth;
    desc.myHeight = aNewHeight;
    // Names and which views existed are captured before the references are dropped below, since
    // the objects they come from are released there.
    const std::string textureName = GetDebugName(aTexture->myResource.get());
    const std::string rtvName = GetDebugName(aTexture->myRenderTargetView.get());
    const std::string dsvName = GetDebugName(aTexture->myDepthStencilView.get());
    const std::string srvName = GetDebugName(aTexture->myShaderResourceView.get());
    const bool hadRtv = aTexture->myRenderTargetView != nullptr;
    const bool hadDsv = aTexture->myDepthStencilView != nullptr;
    const bool hadSrv = aTexture->myShaderResourceView != nullptr;
    // The record drops every reference before the new texture is made; if that fails it is left
    // with no resource and no views.
    aTexture->myShaderResourceView.reset();
    aTexture->myDepthStencilView.reset();
    aTexture->myRenderTargetView.reset();
    aTexture->myResource.reset();

    std::shared_ptr<RhiTexture> texture = MakeTexture(textureName, desc);
    if (!texture)
    {
        LogRhi.Log(LogLevel::Error, "Failed to recreate Buffer Texture '{}' after resizing!", textureName);
        return false;
    }
    aTexture->myResource = texture;
    if (hadRtv)
        aTexture->myRenderTargetView = MakeView(rtvName, texture);
    if (hadDsv)
        aTexture->myDepthStencilView = MakeView(dsvName, texture);
    if (hadSrv)
        aTexture->myShaderResourceView = MakeView(srvName, texture);
    aTexture->myViewport =
        Viewport{0.0f, 0.0f, static_cast<float>(aNewWidth), static_cast<float>(aNewHeight), 0.0f, 1.0f};
    return true;
}

// Resizes each channel that has a texture, keeping its description and debug names; empty channels
// are skipped, and RTV and SRV are always remade.
bool RHI::ResizeGBuffer(unsigned aNewWidth, unsigned aNewHeight, GBuffer* aGBuffer)
{
    if (aNewWidth == 0 || aNewHeight == 0)
    {
        LogRhi.Log(LogLevel::Warning, "Tried to Resize Buffer but aNewHeight or aNewWidth was 0 or less! Ignoring.");
        return false;
    }
    for (GBufferChannel& channel : aGBuffer->myChannels)
    {
        if (!channel.myTexture)
            continue;
        RhiTextureDesc desc = channel.myTexture->GetDesc();
        desc.myWidth = aNewWidth;
        desc.myHeight = aNewHeight;
        const std::string textureName = GetDebugName(channel.myTexture.get());
        const std::string rtvName = GetDebugName(channel.myRenderTargetView.get());
        const std::string srvName = GetDebugName(channel.myShaderResourceView.get());
        // The channel is emptied before its new texture is made. A failure returns with earlier
        // channels resized, this one empty, later ones unchanged and the GBuffer's size fields at
        // their old values.
        channel = GBufferChannel();
        std::shared_ptr<RhiTexture> texture = MakeTexture(textureName, desc);
        if (!texture)
        {
            LogRhi.Log(LogLevel::Error, "Failed to recreate Buffer Texture '{}' after resizing!", textureName);
            return false;
        }
        channel.myTexture = texture;
        channel.myRenderTargetView = MakeView(rtvName, texture);
        channel.myShaderResourceView = MakeView(srvName, texture);
    }
    aGBuffer->myWidth = aNewWidth;
    aGBuffer->myHeight = aNewHeight;
    aGBuffer->myReserved = 0;
    aGBuffer->myViewport =
        Viewport{0.0f, 0.0f, static_cast<float>(aNewWidth), static_cast<float>(aNewHeight), 0.0f, 1.0f};
    return true;
}

// Same as LoadDDS with the refusal reason discarded.
HRESULT RHI::LoadDDSFromMemory(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                               std::shared_ptr<RhiTexture>* aOutResource, std::shared_ptr<RhiTexture>* aOutView,
                               std::size_t aMaxSize, std::uint32_t* aOutAlphaMode)
{
    std::string reason;
    return LoadDDS(aName, someBytes, aByteCount, aOutResource, aOutView, aMaxSize, aOutAlphaMode, reason);
}

HRESULT RHI::LoadDDS(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                     std::shared_ptr<RhiTexture>* aOutResource, std::shared_ptr<RhiTexture>* aOutView,
                     std::size_t aMaxSize, std::uint32_t* aOutAlphaMode, std::string& anOutReason)
{
    // Outputs are reset first so every failure returns with them empty and an alpha mode of 0. At
    // least one of aOutResource and aOutView must be given.
    anOutReason.clear();
    if (aOutResource)
        aOutResource->reset();
    if (aOutView)
        aOutView->reset();
    if (aOutAlphaMode)
        *aOutAlphaMode = 0;
    if (!someBytes || (!aOutResource && !aOutView))
        return HResult::E_InvalidArg;
    const auto* bytes = static_cast<const std::byte*>(someBytes);
    DDS::TextureData data;
    DDS::Result result = DDS::Read(bytes, aByteCount, aMaxSize, data);
    // 3-D textures are held to 2048 per side, other kinds to the device limit read at call time.
    const auto tooBig = [this, &data] {
        const std::uint32_t limit = data.myDimension == DDS::Dimension::Texture3D ? 2048u : myMaxTextureSize.load();
        return data.myWidth > limit || data.myHeight > limit || data.myDepth > limit;
    };
    // What D3D refuses at creation is refused here, on the caller's thread; the retry uses the
    // largest sizes every device takes (feature level 11_0).
    if (result == DDS::Ok && tooBig() && aMaxSize == 0 && data.myMipCount > 1)
        result = DDS::Read(bytes, aByteCount, data.myDimension == DDS::Dimension::Texture3D ? 2048 : 8192, data);
    // The retry happens only when the caller set no size cap and the file has more than one mip;
    // whatever it returns is then checked against the device limit, which may fill anOutReason.
    if (result == DDS::Ok)
        result = CheckDDSTexture(data, myMaxTextureSize.load(), anOutReason);
    // The read or check result is returned as is.
    if (result != DDS::Ok)
        return result;

    RhiTextureDesc desc;
    desc.myDimension = static_cast<RhiTextureDimension>(data.myDimension);
    desc.myWidth = data.myWidth;
    desc.myHeight = data.myHeight;
    desc.myDepth = data.myDepth;
    desc.myMipLevels = data.myMipCount;
    desc.myArraySize = data.myArraySize;
    desc.myFormat = data.myFormat;
    desc.myBindFlags = RhiBind::ShaderResource;
    desc.myIsCube = data.myIsCube;
    // The GL object may be made later on the GL thread: the texture keeps its own copy.
    std::vector<RhiSubresourceData> subresources(data.mySubresources.size());
    for (std::size_t i = 0; i < subresources.size(); ++i)
    {
        const DDS::Subresource& subresource = data.mySubresources[i];
        // For 3-D data a subresource's byte count covers one slice, so it is multiplied by that
        // mip's depth, with i % myMipCount as the mip level. E.g. depth 8 with 4 mips copies 8, 4,
        // 2 and 1 slices, never fewer than 1.
        const std::size_t slices = desc.myDimension == RhiTextureDimension::Texture3D
                                       ? std::max<std::size_t>(1, data.myDepth >> (i % data.myMipCount))
                                       : 1;
        subresources[i].myBytes.assign(subresource.myData, subresource.myData + subresource.myByteCount * slices);
    }
    auto texture = myQueue->Make<RhiTexture>(aName, desc, std::move(subresources));
    myQueue->Submit(texture);
    // On the main thread the GL object is checked right after Submit; a missing one returns E_Fail
    // with the outputs still empty.
    if (RhiThread::IsMainThread() && texture->GetGLName() == 0)
        return HResult::E_Fail;
    // The view is made before texture is moved into aOutResource, which would leave it empty.
    if (aOutView)
        *aOutView = MakeView(std::string(aName) + "_SRV", texture);
    if (aOutResource)
        *aOutResource = std::move(texture);
    if (aOutAlphaMode)
        *aOutAlphaMode = data.myAlphaMode;
    return HResult::S_Ok;
}

// Loads a DDS texture into a fresh record with no size cap, logging the reason of a refusal. Only
// a 2-D result sets the resource and the viewport's width and height; other kinds get just the
// shader view.
bool RHI::CreateTextureFromDDS(std::string_view aName, const void* someBytes, std::size_t aByteCount,
                               Texture* aOutTexture)
{
    VIMO_ASSERT(!aName.empty() && aOutTexture && !aOutTexture->myResource,
                "CreateTextureFromDDS needs a name and a fresh record.");
    std::shared_ptr<RhiTexture> texture;
    std::shared_ptr<RhiTexture> view;
    std::string reason;
    const HRESULT result = LoadDDS(aName, someBytes, aByteCount, &texture, &view, 0, nullptr, reason);
    if (Failed(result))
    {
        LogRhi.Log(LogLevel::Error, "Failed to create Texture '{}'!", aName);
        LogRhi.Log(LogLevel::Error, "The DDS data of '{}' was refused: {}", aName, HResultToString(result));
        if (!reason.empty())
            LogRhi.Log(LogLevel::Error, "'{}': {}.", aName, reason);
        return false;
    }
    const RhiTextureDesc& desc = texture->GetDesc();
    if (desc.myDimension == RhiTextureDimension::Texture2D)
    {
        aOutTexture->myResource = texture;
        aOutTexture->myViewport.myWidth = static_cast<float>(desc.myWidth);
        aOutTexture->myViewport.myHeight = static_cast<float>(desc.myHeight);
    }
    else
    {
        LogRhi.Log(LogLevel::Warning, "When creating Texture '{}' viewport was not set as Texture is not 2D.", aName);
    }
    aOutTexture->myShaderResourceView = std::move(view);
    return true;
}

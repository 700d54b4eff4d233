// A list's copy of a depth texture (the shadow maps' static-to-dynamic copy, the depth before the
// player; float depth is copied by a draw) holds every texel's bits exactly, depth and stencil,
// in every face of a cube, and leaves the state of the list's later draws as it was.
#include "RhiTestSupport.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace RhiTest;

namespace
{
class DepthCopyTest : public RhiSuite
{
protected:
    std::shared_ptr<Texture> MakeDepthTexture(const char* aName, std::uint32_t aSize, std::uint32_t aFormat, bool aCube)
    {
        RhiTextureDesc desc;
        desc.myWidth = desc.myHeight = aSize;
        desc.myArraySize = aCube ? 6 : 1;
        desc.myIsCube = aCube;
        desc.myFormat = aFormat;
        desc.myBindFlags = RhiBind::ShaderResource | RhiBind::DepthStencil;
        auto resource = Rhi().GetResourceQueue().Make<RhiTexture>(aName, desc);
        Rhi().GetResourceQueue().Submit(resource);
        Rhi().ProcessResourceQueue();
        auto texture = std::make_shared<Texture>();
        texture->myResource = resource;
        texture->myDepthStencilView = resource;
        texture->myShaderResourceView = resource;
        texture->myViewport = Viewport{0.0f, 0.0f, static_cast<float>(aSize), static_cast<float>(aSize), 0.0f, 1.0f};
        return texture;
    }

    // Every texel of every layer as GL stores it: one 32-bit word (24-bit depth and stencil, or
    // a float), or two for 32-bit float depth with stencil.
    static std::vector<std::uint32_t> Words(const Texture& aTexture, GLenum aFormat, GLenum aType, int aWordsPerTexel)
    {
        const RhiTextureDesc& desc = aTexture.myResource->GetDesc();
        std::vector<std::uint32_t> words(static_cast<std::size_t>(desc.myWidth) * desc.myHeight * desc.myArraySize *
                                         aWordsPerTexel);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTextureImage(aTexture.myResource->GetGLName(), 0, aFormat, aType,
                          static_cast<GLsizei>(words.size() * sizeof(std::uint32_t)), words.data());
        return words;
    }
    static void Fill(const Texture& aTexture, GLenum aFormat, GLenum aType, const std::vector<std::uint32_t>& someWords)
    {
        const RhiTextureDesc& desc = aTexture.myResource->GetDesc();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (desc.myArraySize == 1)
            glTextureSubImage2D(aTexture.myResource->GetGLName(), 0, 0, 0, static_cast<GLsizei>(desc.myWidth),
                                static_cast<GLsizei>(desc.myHeight), aFormat, aType, someWords.data());
        else
            glTextureSubImage3D(aTexture.myResource->GetGLName(), 0, 0, 0, 0, static_cast<GLsizei>(desc.myWidth),
                                static_cast<GLsizei>(desc.myHeight), static_cast<GLsizei>(desc.myArraySize), aFormat,
                                aType, someWords.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    void Copy(Texture& aSource, Texture& aDestination)
    {
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Objects CommandList", &list);
        ASSERT_TRUE(list.CopyTexture(aSource, aDestination));
        list.Finish();
        Rhi().ExecuteCommandList(&list);
        Rhi().ProcessResourceQueue();
    }
};
} // namespace

TEST_F(DepthCopyTest, EveryDepthAndStencilBitOfAShadowMapReachesItsCopy)
{
    // 1,048,576 texels: depths 16 apart with every pattern of the low four bits, both ends of the
    // range, and a stencil value that changes from texel to texel.
    constexpr std::uint32_t size = 1024;
    const auto source = MakeDepthTexture("Static", size, DxgiFormat::R24G8_Typeless, false);
    const auto copy = MakeDepthTexture("Dynamic", size, DxgiFormat::R24G8_Typeless, false);
    std::vector<std::uint32_t> words(size * size);
    for (std::uint32_t i = 0; i < words.size(); ++i)
        words[i] = (((i * 16u) + (i * 7u) % 16u) << 8) | ((i * 37u) & 0xffu);
    words[0] = 0x00000000u;
    words[1] = 0xffffff00u | 0xffu;
    words[2] = 0xfffffe00u;
    Fill(*source, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, words);
    Fill(*copy, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, std::vector<std::uint32_t>(words.size(), 0x12345678u));

    Copy(*source, *copy);
    const std::vector<std::uint32_t> copied = Words(*copy, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 1);
    std::size_t wrong = 0;
    std::size_t first = words.size();
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        if (copied[i] != words[i])
        {
            ++wrong;
            first = std::min(first, i);
        }
    }
    EXPECT_EQ(wrong, 0u) << "first at " << first << ": 0x" << std::hex << words[std::min(first, words.size() - 1)]
                         << " copied as 0x" << copied[std::min(first, copied.size() - 1)];
}

TEST_F(DepthCopyTest, EachFaceOfACubeShadowMapAndEachFloatDepthIsCopiedExactly)
{
    constexpr std::uint32_t size = 64;
    const auto cube = MakeDepthTexture("PointStatic", size, DxgiFormat::R24G8_Typeless, true);
    const auto cubeCopy = MakeDepthTexture("PointDynamic", size, DxgiFormat::R24G8_Typeless, true);
    std::vector<std::uint32_t> faces(size * size * 6);
    for (std::uint32_t i = 0; i < faces.size(); ++i)
        faces[i] = ((i * 2654435761u) & 0xffffff00u) | (i / (size * size)); // stencil: the face
    Fill(*cube, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, faces);
    Copy(*cube, *cubeCopy);
    EXPECT_EQ(Words(*cubeCopy, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 1), faces);

    // The depth before the player: 32-bit float depths in [0, 1], the last bits included.
    const auto depth = MakeDepthTexture("Depth", size, DxgiFormat::R32_Typeless, false);
    const auto depthCopy = MakeDepthTexture("DepthBeforePlayer", size, DxgiFormat::R32_Typeless, false);
    std::vector<std::uint32_t> floats(size * size);
    for (std::uint32_t i = 0; i < floats.size(); ++i)
    {
        const float value = static_cast<float>((i * 2654435761u) >> 8) / static_cast<float>(1u << 24);
        std::memcpy(&floats[i], &value, sizeof(value));
    }
    // Both ends; no denormals: rasterizers flush them, so no depth target holds one.
    const float one = 1.0f;
    std::memcpy(&floats[0], &one, sizeof(one));
    floats[1] = 0;
    floats[2] = 0x00800000u; // the smallest normal float
    Fill(*depth, GL_DEPTH_COMPONENT, GL_FLOAT, floats);
    Copy(*depth, *depthCopy);
    EXPECT_EQ(Words(*depthCopy, GL_DEPTH_COMPONENT, GL_FLOAT, 1), floats);
}

TEST_F(DepthCopyTest, DrawsAfterACopyKeepTheirTargetViewportAndDepthState)
{
    // A list that copies between two draws into the back buffer: the second draw still covers
    // the left half only (the viewport and the less test are the list's, not the copy's).
    const auto source = MakeDepthTexture("Source", 16, DxgiFormat::R32_Typeless, false);
    const auto copy = MakeDepthTexture("Copy", 16, DxgiFormat::R32_Typeless, false);
    PipelineStateObject tested = MakeRectPSO("LessPSO");
    tested.myDepthStencilState = Rhi().CreateDepthStencilState("Less", DepthStencilStateDesc{});
    const GPUBuffer whole = MakeConstantBuffer("Whole", {-1.0f, -1.0f, 1.0f, 1.0f});
    const GPUBuffer green = MakeConstantBuffer("Green", {0.0f, 1.0f, 0.0f, 1.0f});
    const GPUBuffer red = MakeConstantBuffer("Red", {1.0f, 0.0f, 0.0f, 1.0f});
    ClearBackBuffer({0.0f, 0.0f, 0.0f, 0.0f});

    GraphicsCommandList list;
    Rhi().CreateGraphicsCommandList("Main Command List", &list);
    list.ClearDepthStencil(DepthBuffer());
    Viewport left = BackBuffer().myViewport;
    left.myWidth = static_cast<float>(Width / 2);
    BackBuffer().myViewport = left;
    list.SetRenderTarget(&BackBuffer(), &DepthBuffer());
    list.SetPSO(tested);
    list.SetConstantBuffer(whole, 0, ShaderStageFlags::Vertex);
    list.SetConstantBuffer(green, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    ASSERT_TRUE(list.CopyTexture(*source, *copy));
    // Same depth as the green draw: a less test keeps the green.
    list.SetConstantBuffer(red, 1, ShaderStageFlags::Pixel);
    list.Draw(4);
    list.Finish();
    Rhi().ExecuteCommandList(&list);
    BackBuffer().myViewport.myWidth = static_cast<float>(Width);

    const PixelImage image = ReadBackBuffer();
    EXPECT_EQ(CountPixels(image, Green), Width / 2 * Height);
    EXPECT_EQ(CountPixels(image, Black), Width / 2 * Height);
}

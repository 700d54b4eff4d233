#pragma once
// Drawing with the engine's own shaders on the RHI's offscreen window and reading the floats of
// the result back: pipeline states from the compiled set, the engine's nine samplers at their
// registers, float textures in and out.

#include "ShaderSetSupport.h"
#include "graphics/rhi/RhiTestSupport.h"

#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/Sampler.h"

#include <epoxy/gl.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace ShaderPixels
{
struct Float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

class ShaderPixelTest : public RhiTest::RhiSuite
{
protected:
    void SetUp() override
    {
        RhiSuite::SetUp();
        {
            // The engine's table: filter (D3D11), address mode, comparison.
            const struct
            {
                const char* myName;
                std::uint8_t myFilter;
                std::uint8_t myAddress;
                std::uint8_t myComparison;
            } table[] = {
                {"TrilinearWrap", 0x15, 1, 1}, {"TrilinearClamp", 0x15, 3, 1},  {"PointWrap", 0x00, 1, 1},
                {"PointClamp", 0x00, 3, 1},    {"LinearWrap", 0x15, 1, 1},      {"LinearClamp", 0x15, 3, 1},
                {"ShadowSampler", 0x94, 4, 4}, {"LinearPointWrap", 0x14, 1, 1}, {"LinearPointClamp", 0x14, 3, 1}};
            for (const auto& row : table)
            {
                SamplerDesc desc;
                desc.myName = row.myName;
                desc.myFilter = row.myFilter;
                desc.myAddressMode = row.myAddress;
                desc.myComparisonFunc = row.myComparison;
                Sampler sampler;
                ASSERT_TRUE(Rhi().CreateSamplerState(desc, sampler)) << row.myName;
                mySamplers.push_back(sampler);
            }
        }
    }

    // A pipeline state from the set's shaders by name (empty for no stage).
    PipelineStateObject MakePSO(const char* aName, const char* aVertex, const char* aPixel, const char* aGeometry = "",
                                PrimitiveTopology aTopology = PrimitiveTopology::TriangleStrip,
                                BlendMode aBlend = BlendMode::Opaque, std::vector<InputElementDesc> someElements = {},
                                RasterizerState aRasterizer = RasterizerState::FillSolidCullBack,
                                DepthStencilState aDepth = DepthStencilState::ReadWrite)
    {
        PipelineStateObjectDesc desc;
        desc.myName = aName;
        const auto stage = [](const char* aShader, const void*& aBytes, std::size_t& aSize) {
            if (aShader && *aShader)
            {
                const Shader& shader = ShaderSet::Get(aShader);
                aBytes = shader.HasBytecode() ? shader.GetBytecode() : nullptr;
                aSize = shader.HasBytecode() ? shader.GetBytecodeSize() : 0;
            }
        };
        stage(aVertex, desc.myVertexShader, desc.myVertexShaderSize);
        stage(aPixel, desc.myPixelShader, desc.myPixelShaderSize);
        stage(aGeometry, desc.myGeometryShader, desc.myGeometryShaderSize);
        desc.myInputElements = std::move(someElements);
        desc.myPrimitiveTopology = aTopology;
        desc.myBlendMode = aBlend;
        desc.myRasterizerState = aRasterizer;
        desc.myDepthStencilState = aDepth;
        PipelineStateObject pso;
        EXPECT_TRUE(Rhi().CreatePipelineStateObject(desc, &pso)) << aName;
        return pso;
    }

    // A list with the samplers bound to every stage, as the engine's list preparation does.
    void BeginList(GraphicsCommandList& aList, const char* aName = "ShaderPixels")
    {
        ASSERT_TRUE(Rhi().CreateGraphicsCommandList(aName, &aList));
        std::vector<const Sampler*> samplers;
        for (const Sampler& sampler : mySamplers)
            samplers.push_back(&sampler);
        aList.SetSamplers(samplers.data(), static_cast<unsigned>(samplers.size()), 0,
                          ShaderStageFlags::Vertex | ShaderStageFlags::Geometry | ShaderStageFlags::Pixel);
    }

    void Execute(GraphicsCommandList& aList)
    {
        aList.Finish();
        Rhi().ExecuteCommandList(&aList);
    }

    // A float RGBA texture filled row by row from the top (or empty), usable as a render target.
    std::shared_ptr<Texture> FloatTexture(const char* aName, std::uint32_t aWidth, std::uint32_t aHeight,
                                          const std::vector<Float4>& someTexels = {},
                                          std::uint32_t aFormat = DxgiFormat::R32G32B32A32_Float)
    {
        std::vector<RhiSubresourceData> data;
        if (!someTexels.empty())
        {
            RhiSubresourceData level;
            level.myBytes.resize(someTexels.size() * sizeof(Float4));
            std::memcpy(level.myBytes.data(), someTexels.data(), level.myBytes.size());
            data.push_back(std::move(level));
        }
        return MakeTexture(aName, aWidth, aHeight, aFormat, RhiBind::ShaderResource | RhiBind::RenderTarget,
                           std::move(data));
    }

    GPUBuffer Constants(const char* aName, const void* someBytes, std::size_t aSize)
    {
        GPUBuffer buffer;
        EXPECT_TRUE(Rhi().CreateConstantBuffer(aName, aSize, buffer));
        GraphicsCommandList init;
        Rhi().CreateGraphicsCommandList("InitCommandList", &init);
        init.UpdateBuffer(buffer, someBytes, aSize);
        init.Finish();
        Rhi().ExecuteCommandList(&init);
        return buffer;
    }

    // Mip 0 of a colour texture as floats, rows top first.
    std::vector<Float4> ReadFloats(const Texture& aTexture)
    {
        Rhi().ProcessResourceQueue();
        const auto width = static_cast<std::uint32_t>(aTexture.myViewport.myWidth);
        const auto height = static_cast<std::uint32_t>(aTexture.myViewport.myHeight);
        std::vector<Float4> texels(static_cast<std::size_t>(width) * height);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(aTexture.myResource->GetGLName(), 0, GL_RGBA, GL_FLOAT,
                          static_cast<GLsizei>(texels.size() * sizeof(Float4)), texels.data());
        return texels;
    }

    std::vector<Float4> ReadChannel(const GBuffer& aGBuffer, std::size_t aChannel)
    {
        Rhi().ProcessResourceQueue();
        std::vector<Float4> texels(static_cast<std::size_t>(aGBuffer.myWidth) * aGBuffer.myHeight);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTextureImage(aGBuffer.myChannels[aChannel].myTexture->GetGLName(), 0, GL_RGBA, GL_FLOAT,
                          static_cast<GLsizei>(texels.size() * sizeof(Float4)), texels.data());
        return texels;
    }

    // Draws the full-screen quad of "FullTexture_VS" into aTarget with the pipeline state given,
    // textures at consecutive pixel registers from 0.
    void DrawFullScreen(const PipelineStateObject& aPSO, Texture& aTarget,
                        std::initializer_list<const Texture*> someTextures, const GPUBuffer* aBuffer = nullptr,
                        unsigned aBufferSlot = 0)
    {
        GraphicsCommandList list;
        BeginList(list);
        list.SetRenderTarget(&aTarget, nullptr);
        list.SetPSO(aPSO);
        unsigned slot = 0;
        for (const Texture* texture : someTextures)
            list.SetTexture(texture, slot++, ShaderStageFlags::Pixel);
        if (aBuffer)
            list.SetConstantBuffer(*aBuffer, aBufferSlot, ShaderStageFlags::Pixel);
        list.Draw(4);
        Execute(list);
    }

    // Made per test: the RHI, and with it every GL object, lives for one suite only.
    std::vector<Sampler> mySamplers;
};
} // namespace ShaderPixels

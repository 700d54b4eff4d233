#pragma once
// One hidden window and one RHI per suite; tests record lists, execute them and read pixels
// back. The shaders are tiny GLSL written for the tests, with the registers the engine's own
// shaders use: b0 a rectangle in NDC for the vertex stage, b1 a colour for the pixel stage,
// t0/s0 a texture.

#include "engine/VimoWindow.h"
#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiFormat.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/RhiStates.h"
#include "graphics/rhi/RhiTexture.h"
#include "graphics/rhi/Texture.h"
#include "graphics/rhi/WindowSuite.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace RhiTest
{
using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;

inline constexpr int Width = 64;
inline constexpr int Height = 48;

inline constexpr std::uint32_t Red = 0xff0000ff;
inline constexpr std::uint32_t Green = 0x00ff00ff;
inline constexpr std::uint32_t Blue = 0x0000ffff;
inline constexpr std::uint32_t Black = 0x00000000;
inline constexpr std::uint32_t Both = ShaderStageFlags::Vertex | ShaderStageFlags::Pixel;

// A rectangle in NDC (x0, y0, x1, y1), drawn as a four-vertex strip; y up as in D3D.
inline const char* const RectVertexShader = R"(#version 450
layout(binding = 0, std140) uniform RectBuffer { vec4 myRect; };
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? myRect.z : myRect.x, (gl_VertexID & 2) != 0 ? myRect.w : myRect.y);
    gl_Position = vec4(corner, 0.5, 1.0);
}
)";

// Ten-or-more instances side by side: instance i fills column i of 16 across the target.
inline const char* const InstancedVertexShader = R"(#version 450
layout(location = 0) in vec4 inPosition;
out gl_PerVertex { vec4 gl_Position; };
void main()
{
    float left = -1.0 + float(gl_InstanceID) * 0.125;
    gl_Position = vec4(left + inPosition.x * 0.125, inPosition.y, 0.5, 1.0);
}
)";

inline const char* const ColorPixelShader = R"(#version 450
layout(binding = 1, std140) uniform ColorBuffer { vec4 myColor; };
layout(location = 0) out vec4 outColor;
void main() { outColor = myColor; }
)";

inline const char* const BluePixelShader = R"(#version 450
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(0.0, 0.0, 1.0, 1.0); }
)";

// Texel (x, y) of t0 into pixel (x, y) of the target.
inline const char* const FetchPixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D Texture0;
layout(location = 0) out vec4 outColor;
void main() { outColor = texelFetch(Texture0, ivec2(gl_FragCoord.xy), 0); }
)";

// Samples t0 with s0 at the pixel's place in the target.
inline const char* const TexturePixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D Texture0;
layout(location = 0) out vec4 outColor;
void main() { outColor = texelFetch(Texture0, ivec2(0, 0), 0); }
)";

class RhiSuite : public WindowSuite
{
public:
    static void SetUpTestSuite() { StartRhi(false); }
    // aSimulateMissingSnormTargets: the RHI starts as on a driver that cannot draw to SNORM.
    static void StartRhi(bool aSimulateMissingSnormTargets)
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(static_cast<unsigned>(Width), static_cast<unsigned>(Height)));
        ourBackBuffer = new Texture();
        ourDepthBuffer = new Texture();
        ourRhi = new RHI();
        if (aSimulateMissingSnormTargets)
            ourRhi->SimulateMissingSnormRenderTargets();
        ourIsReady = ourRhi->Initialize(ourWindow->GetHWND(), false, ourBackBuffer, ourDepthBuffer);
    }
    static void TearDownTestSuite()
    {
        delete ourBackBuffer;
        delete ourDepthBuffer;
        delete ourRhi;
        ourBackBuffer = ourDepthBuffer = nullptr;
        ourRhi = nullptr;
        CloseWindow();
    }

protected:
    RHI& Rhi() { return *ourRhi; }
    Texture& BackBuffer() { return *ourBackBuffer; }
    Texture& DepthBuffer() { return *ourDepthBuffer; }

    std::shared_ptr<RhiShader> MakeShader(const char* aName, RhiShaderStage aStage, const char* aGlsl,
                                          std::vector<RhiShaderInput> someInputs = {},
                                          std::vector<RhiShaderTexture> someTextures = {})
    {
        RhiShaderDesc desc;
        desc.myName = aName;
        desc.myStage = aStage;
        desc.myGlsl = aGlsl;
        desc.myInputs = std::move(someInputs);
        desc.myTextures = std::move(someTextures);
        std::shared_ptr<RhiShader> shader;
        EXPECT_TRUE(Rhi().CreateShaderFromGLSL(desc, shader)) << aName;
        return shader;
    }

    // A rectangle from b0 in the colour of b1, drawn without vertex buffers.
    PipelineStateObject MakeRectPSO(const char* aName = "RectPSO", const char* aPixelShader = ColorPixelShader)
    {
        PipelineStateObject pso;
        pso.myName = aName;
        pso.myVertexShader = MakeShader("RectVS", RhiShaderStage::Vertex, RectVertexShader);
        pso.myPixelShader = MakeShader("RectPS", RhiShaderStage::Pixel, aPixelShader);
        pso.myTopology = 5; // triangle strip
        RasterizerStateDesc noCull;
        noCull.myCullMode = 1;
        pso.myRasterizerState = Rhi().CreateRasterizerState("NoCull", noCull);
        return pso;
    }

    GPUBuffer MakeConstantBuffer(const char* aName, const std::array<float, 4>& someValues)
    {
        GPUBuffer buffer;
        EXPECT_TRUE(Rhi().CreateConstantBuffer(aName, 16, buffer));
        GraphicsCommandList init;
        Rhi().CreateGraphicsCommandList("InitCommandList", &init);
        init.UpdateBuffer(buffer, someValues.data(), 16);
        init.Finish();
        Rhi().ExecuteCommandList(&init);
        return buffer;
    }

    // A 2D texture with no GL-side contents, in the format and bind flags given.
    std::shared_ptr<Texture> MakeTexture(const char* aName, std::uint32_t aWidth, std::uint32_t aHeight,
                                         std::uint32_t aFormat = DxgiFormat::R8G8B8A8_Unorm,
                                         std::uint32_t someBindFlags = RhiBind::ShaderResource | RhiBind::RenderTarget,
                                         std::vector<RhiSubresourceData> someData = {})
    {
        RhiTextureDesc desc;
        desc.myWidth = aWidth;
        desc.myHeight = aHeight;
        desc.myFormat = aFormat;
        desc.myBindFlags = someBindFlags;
        auto resource = Rhi().GetResourceQueue().Make<RhiTexture>(aName, desc, std::move(someData));
        Rhi().GetResourceQueue().Submit(resource);
        auto texture = std::make_shared<Texture>();
        texture->myResource = resource;
        if (someBindFlags & RhiBind::ShaderResource)
            texture->myShaderResourceView = resource;
        if (someBindFlags & RhiBind::RenderTarget)
            texture->myRenderTargetView = resource;
        if (someBindFlags & RhiBind::DepthStencil)
            texture->myDepthStencilView = resource;
        texture->myViewport = Viewport{0.0f, 0.0f, static_cast<float>(aWidth), static_cast<float>(aHeight), 0.0f, 1.0f};
        return texture;
    }

    // Clears the back buffer to a colour on a list of its own.
    void ClearBackBuffer(const std::array<float, 4>& aColor)
    {
        GraphicsCommandList list;
        Rhi().CreateGraphicsCommandList("Clear", &list);
        BackBuffer().myClearColor = aColor;
        list.ClearRenderTarget(BackBuffer());
        list.Finish();
        Rhi().ExecuteCommandList(&list);
    }

    PixelImage ReadBackBuffer()
    {
        PixelImage image;
        EXPECT_TRUE(image.ReadBack(Rhi(), BackBuffer()));
        return image;
    }

    static inline RHI* ourRhi = nullptr;
    static inline Texture* ourBackBuffer = nullptr;
    static inline Texture* ourDepthBuffer = nullptr;
};
} // namespace RhiTest

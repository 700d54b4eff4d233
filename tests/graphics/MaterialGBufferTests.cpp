// A deferred material of the engine's own shaders writes its tint into the GBuffer.

#include "graphics/MaterialTestSupport.h"

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/rhi/GBuffer.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/PixelImage.h"
#include "graphics/rhi/Sampler.h"

#include <array>
#include <cstring>
#include <vector>

using namespace MaterialTest;

namespace
{
// Adds nothing to the suite; the test uses its shared RHI, asset tree and material helpers.
class MaterialGBuffer : public MaterialSuite
{
};

// The "Frame Buffer" (b0): view and projection, then camera and timing values.
constexpr std::size_t FrameBufferSize = 176; // bytes
} // namespace

TEST_F(MaterialGBuffer, ADeferredDefaultMaterialWithAGreenTintWritesGreenAlbedo)
{
    // The message names the engine shader the test needs; without the copied engine shaders the
    // test stops here.
    ASSERT_TRUE(HasDefaultShaders()) << "Assets/Shaders/Shaders/Deferred_Default_PS.hlsl";
    // Domain 1 is the deferred domain, so the material is drawn into the GBuffer targets bound
    // below rather than a back buffer.
    MaterialDesc desc = Desc("M_GreenDeferred", "Deferred_Default_PS", "Default_VS", 1);
    desc.myRasterizerState = 2; // no culling: the triangle's winding does not matter here
    const auto material = Make(desc);
    ASSERT_TRUE(material->HasTexture("AlbedoTexture"));
    EXPECT_TRUE(material->HasTexture("NormalTexture"));
    EXPECT_TRUE(material->HasTexture("MaterialTexture"));
    EXPECT_TRUE(material->HasTexture("EffectsTexture"));
    // The slot the material reflected for its MaterialBuffer; the later SetConstantBuffer binds
    // the uploaded block at this same slot.
    EXPECT_EQ(material->GetMaterialBufferSlot(), 3);
    ASSERT_TRUE(material->SetParameter<CommonUtilities::Vector4<float>>("Tint", {0.0f, 1.0f, 0.0f, 1.0f}));
    // The expected green relies on this texture sampling as white, so that the tint alone decides
    // the colour.
    const auto white = AssetRegistry::Get()->GetAsset<TextureAsset>("T_DefaultTexture_C");
    ASSERT_NE(white, nullptr);
    ASSERT_TRUE(material->SetTexture("AlbedoTexture", white));

    GBuffer gbuffer;
    ASSERT_TRUE(Rhi().CreateGBuffer("GBuffer", 32, 32, &gbuffer));
    std::vector<MeshVertex> vertices(3);
    // One oversized triangle, (-1,-1), (-1,3) and (3,-1), covers the whole clip square from -1 to
    // 1, so every pixel of the 32 by 32 target is drawn, both checked pixels included.
    vertices[0].myPosition = {-1.0f, -1.0f, 0.5f, 1.0f};
    vertices[1].myPosition = {-1.0f, 3.0f, 0.5f, 1.0f};
    vertices[2].myPosition = {3.0f, -1.0f, 0.5f, 1.0f};
    for (MeshVertex& vertex : vertices)
        vertex.myNormal = {0.0f, 0.0f, -1.0f};
    GPUBuffer triangle;
    GPUBuffer instances;
    GPUBuffer frameBuffer;
    GPUBuffer materialBuffer;
    ASSERT_TRUE(Rhi().CreateVertexBuffer("Triangle_VX", vertices, triangle));
    // Room for one 64-byte instance, filled with the identity world matrix just before the draw.
    ASSERT_TRUE(Rhi().CreateDynamicVertexBuffer("Instances", 64, 1, instances));
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Frame Buffer", FrameBufferSize, frameBuffer));
    ASSERT_TRUE(Rhi().CreateConstantBuffer("Material Buffer", Material::ParameterBlockSize, materialBuffer));

    // Identity view, projection and world: the triangle's positions are clip space.
    const CommonUtilities::Matrix4x4<float> identity;
    // Value-initialised, so the 48 bytes after the two matrices, the camera and timing values,
    // stay zero.
    std::array<std::uint8_t, FrameBufferSize> frame{};
    // Bytes 0 to 63 hold the view matrix and bytes 64 to 127 the projection.
    std::memcpy(frame.data(), identity.GetData(), 64);
    std::memcpy(frame.data() + 64, identity.GetData(), 64);

    Sampler trilinearWrap;
    ASSERT_TRUE(Rhi().CreateSamplerState({"TrilinearWrap"}, trilinearWrap));
    const Sampler* samplers[] = {&trilinearWrap};

    GraphicsCommandList list;
    ASSERT_TRUE(Rhi().CreateGraphicsCommandList("Objects CommandList", &list));
    list.ClearGBuffer(gbuffer);
    list.SetGBufferRenderTargets(&gbuffer, nullptr);
    list.SetPSO(material->GetPSO());
    list.UpdateBuffer(frameBuffer, frame.data(), frame.size());
    list.SetConstantBuffer(frameBuffer, 0, ShaderStageFlags::Vertex | ShaderStageFlags::Pixel);
    // The block already holds the green Tint set above and must be uploaded before the draw reads
    // it.
    list.UpdateBuffer(materialBuffer, material->GetParameterBlock().data(), Material::ParameterBlockSize);
    list.SetConstantBuffer(materialBuffer, static_cast<unsigned>(material->GetMaterialBufferSlot()),
                           ShaderStageFlags::Pixel);
    list.UpdateBuffer(instances, identity.GetData(), 64);
    list.SetVertexBuffers(triangle, instances);
    // Texture and sampler both bind at index 0 of the pixel stage.
    list.SetTexture(material->GetTexture("AlbedoTexture")->myResource.get(), 0, ShaderStageFlags::Pixel);
    list.SetSamplers(samplers, 1, 0, ShaderStageFlags::Pixel);
    list.Draw(3);
    list.Finish();
    Rhi().ExecuteCommandList(&list);

    Texture albedo;
    // Channel 0 of the GBuffer is the albedo target; wrapping it in a Texture lets PixelImage read
    // it back.
    albedo.myResource = gbuffer.myChannels[0].myTexture;
    PixelImage image;
    ASSERT_TRUE(image.ReadBack(Rhi(), albedo));
    // The centre pixel and one near a corner both hold the same green, showing the whole target
    // was covered.
    EXPECT_EQ(image.GetPixel(16, 16), 0x00ff00ffu);
    EXPECT_EQ(image.GetPixel(2, 29), 0x00ff00ffu);
}

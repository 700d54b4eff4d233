// The main list's last passes, drawn over the finished picture in the back buffer without depth:
// the user interface (sprites, then text) and the debug lines; and the draws of one sprite, one
// text widget and one batch of line vertices.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/Camera.h"
#include "graphics/DebugLineVertices.h"
#include "graphics/Font.h"
#include "graphics/FontAsset.h"
#include "graphics/FrameBufferData.h"
#include "graphics/FrameRenderLists.h"
#include "graphics/Material.h"
#include "graphics/MaterialAsset.h"
#include "graphics/ObjectBufferData.h"
#include "graphics/Sprite2D.h"
#include "graphics/SpriteOrder.h"
#include "graphics/TextWidget.h"
#include "graphics/TextureAsset.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

using Logger::LogLevel;

namespace
{
constexpr std::uint8_t ObjectBufferSlot = 1;
constexpr std::uint8_t MaterialBufferSlot = 3;
constexpr unsigned ObjectBufferRegister = 1;
constexpr unsigned DepthBeforePlayerRegister = 17;
constexpr std::uint32_t VertexAndPixel = ShaderStageFlags::Vertex | ShaderStageFlags::Pixel;

const Texture* TextureOf(const std::shared_ptr<TextureAsset>& anAsset)
{
    return anAsset && anAsset->myResource ? anAsset->myResource.get() : nullptr;
}
} // namespace

void GraphicsEngine::DrawSprite(Sprite2D& aSprite, GraphicsCommandList& aList)
{
    if (!PrepareSprite(aSprite))
        return;
    const Material* material = aSprite.GetMaterialInstance().get();
    if (!material)
        material = aSprite.GetMaterial().get();
    if (!material)
        return;
    const SpriteVertex& vertex = aSprite.GetVertex();
    aList.UpdateBuffer(aSprite.GetVertexBuffer(), &vertex, sizeof(vertex));
    aList.SetVertexBuffer(aSprite.GetVertexBuffer());
    // The vertex already holds device coordinates: no object or frame block.
    BindMaterial(*material, aList, ShaderStageFlags::Pixel);
    aList.Draw(1);
}

bool GraphicsEngine::DrawTextWidget(TextWidget& aWidget, GraphicsCommandList& aList)
{
    const CommonUtilities::Vector2<unsigned> resolution = GetResolution();
    if (aWidget.IsDirty())
    {
        if (!aWidget.BuildMesh())
            return false;
        // New records: a copy that shared the old buffers with its submitter leaves those alone.
        GPUBuffer vertices;
        GPUBuffer indices;
        if (!myRHI || !myRHI->CreateVertexBuffer(fmt::format("{}_VX", aWidget.GetName()), aWidget.GetVertices(), vertices) ||
            !myRHI->CreateIndexBuffer(fmt::format("{}_PX", aWidget.GetName()), aWidget.GetIndices(), indices))
        {
            LogGraphicsEngine.Log(LogLevel::Warning, "Could not make the glyph buffers of Text Widget '{}'!",
                                  aWidget.GetName());
            return false;
        }
        aWidget.GetVertexBuffer() = std::move(vertices);
        aWidget.GetIndexBuffer() = std::move(indices);
        aWidget.SetDirty(false);
    }
    const MaterialAsset* material = aWidget.GetMaterial().get();
    const GPUBuffer& vertexBuffer = aWidget.GetVertexBuffer();
    const GPUBuffer& indexBuffer = aWidget.GetIndexBuffer();
    if (!material || !vertexBuffer.IsValid() || !indexBuffer.IsValid() || aWidget.GetIndices().empty())
        return false;

    const ObjectBufferData object = ObjectBufferData::ForTextWidget(aWidget.GetMatrix(), resolution.x, resolution.y);
    UpdateConstantBuffer(aList, ObjectBufferSlot, &object, sizeof(object), ObjectBufferRegister, VertexAndPixel);

    aList.SetPSO(material->GetPSO());
    if (material->HasParameters() && material->GetMaterialBufferSlot() >= 0)
        UpdateConstantBuffer(aList, MaterialBufferSlot, material->GetParameterBlock().data(),
                             Material::ParameterBlockSize, static_cast<unsigned>(material->GetMaterialBufferSlot()),
                             VertexAndPixel);
    const Font* font = aWidget.GetFont() && aWidget.GetFont()->myResource ? aWidget.GetFont()->myResource.get() : nullptr;
    aList.SetTexture(font ? TextureOf(font->GetAtlas()) : nullptr, 0, ShaderStageFlags::Pixel);

    aList.SetVertexBuffer(vertexBuffer);
    aList.SetIndexBuffer(indexBuffer);
    aList.DrawIndexed(static_cast<unsigned>(aWidget.GetIndices().size()), 0);
    return true;
}

void GraphicsEngine::DrawDebugLineVertices(const LineVertex* someVertices, unsigned aCount, GraphicsCommandList& aList)
{
    if (aCount == 0 || !someVertices)
        return;
    const PipelineStateObject* pso = GetPSO(PsoSlot::DebugLines);
    if (!pso)
        return;
    aList.SetPSO(*pso);
    // Made per draw; the list keeps it alive until it has run.
    GPUBuffer lines;
    if (!myRHI || !myRHI->CreateDynamicVertexBuffer("Lines_VX", sizeof(LineVertex), aCount, lines) || !lines.IsValid())
    {
        // Never write through or draw from a buffer that is not there.
        LogGraphicsEngine.Log(LogLevel::Error, "Could not make 'Lines_VX' for {} debug line vertices; they are not drawn.",
                              aCount);
        return;
    }
    aList.UpdateBuffer(lines, someVertices, static_cast<std::size_t>(aCount) * sizeof(LineVertex));
    aList.SetVertexBuffer(lines);
    aList.Draw(aCount);
}

void GraphicsEngine::RenderPlayerSeeThrough(GraphicsCommandList& aList, const AnimatedMeshInstance& aPlayer)
{
    const PipelineStateObject* seeThrough = GetPSO(PsoSlot::PlayerSeeThrough);
    if (!seeThrough)
        return;
    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    // The player's own vertex stage, layout and topology; the see-through look and its blending.
    aList.SetPSOOverride(*seeThrough, PSOOverrideFlags::PixelShader | PSOOverrideFlags::RasterizerState |
                                          PSOOverrideFlags::BlendState);
    aList.SetTexture(myDepthBufferBeforePlayer.get(), DepthBeforePlayerRegister, ShaderStageFlags::Pixel);
    // The camera's "Frame Buffer" is still the forward pass's, earlier in this list.
    DrawAnimatedMesh(aPlayer, aList);
    aList.ClearPSOOverride();
}

void GraphicsEngine::RenderUI(GraphicsCommandList& aList, FrameRenderLists& someLists)
{
    // The frame's arrays are RenderData's own vectors; only this pass, on the main thread, writes
    // them (the sort, and text copies rebuilding their buffers), while no worker reads them.
    Sprite2D* sprites = const_cast<Sprite2D*>(someLists.mySprites.myData);
    TextWidget* texts = const_cast<TextWidget*>(someLists.myTextWidgets.myData);

    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    if (sprites)
    {
        std::sort(sprites, sprites + someLists.mySprites.myCount, LowerLayerFirst());
        for (std::size_t i = 0; i < someLists.mySprites.myCount; ++i)
            DrawSprite(sprites[i], aList);
    }

    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    for (std::size_t i = 0; texts && i < someLists.myTextWidgets.myCount; ++i)
        DrawTextWidget(texts[i], aList);
}

void GraphicsEngine::RenderDebugLines(GraphicsCommandList& aList, const Camera& aCamera, const DebugLine* someLines,
                                      std::size_t aLineCount, const DebugShape* someShapes, std::size_t aShapeCount,
                                      float aTotalTime, float aDeltaTime)
{
    UploadFrameBuffer(aList, MakeFrameBufferData(aCamera, aTotalTime, aDeltaTime),
                      ShaderStageFlags::Vertex | ShaderStageFlags::Geometry);

    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    if (someLines && aLineCount > 0)
    {
        std::vector<LineVertex> vertices;
        AppendDebugLineVertices(someLines, aLineCount, vertices);
        DrawDebugLineVertices(vertices.data(), static_cast<unsigned>(vertices.size()), aList);
    }

    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    for (std::size_t i = 0; someShapes && i < aShapeCount; ++i)
    {
        const std::array<LineVertex, 24> vertices = MakeDebugShapeVertices(someShapes[i]);
        DrawDebugLineVertices(vertices.data(), static_cast<unsigned>(vertices.size()), aList);
    }
}

// The main list's last passes, drawn over the finished picture in the back buffer without depth:
// the user interface (sprites, then text) and the debug lines; and the draws of one sprite, one
// text widget and one batch of line vertices.

#include "graphics/GraphicsEngine.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/AnimatedMeshInstance.h"
#include "graphics/Camera.h"
#include "graphics/Font.h"
#include "graphics/Material.h"
#include "graphics/Sprite2D.h"
#include "graphics/SpriteOrder.h"
#include "graphics/TextGlyphCache.h"
#include "graphics/TextWidget.h"
#include "graphics/assets/FontAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/TextureAsset.h"
#include "graphics/passes/GraphicsEngineInternal.h"
#include "graphics/records/DebugLineVertices.h"
#include "graphics/records/FrameBufferData.h"
#include "graphics/records/FrameRenderLists.h"
#include "graphics/records/ObjectBufferData.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/RhiBuffer.h"
#include "graphics/rhi/Texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

using Logger::LogLevel;

using namespace GraphicsEngineInternal;

namespace
{
constexpr unsigned DepthBeforePlayerRegister = 17;

// Glyph buffers hold at least this many characters, and a power of two of them: a text that
// changes its length a little keeps its buffers.
constexpr std::size_t SmallestGlyphRoom = 32;

const Font* FontOf(const TextWidget& aWidget)
{
    return aWidget.GetFont() ? aWidget.GetFont()->myResource.get() : nullptr;
}

// The glyphs the cache holds are the ones this widget would build now.
bool IsBuiltFor(const TextGlyphCache& aCache, const TextWidget& aWidget)
{
    return aCache.myIsBuilt && aCache.myFontAsset == aWidget.GetFont() && aCache.myFont == FontOf(aWidget) &&
           aCache.myFontSize == aWidget.GetFontSize() && aCache.mySize == aWidget.GetSize() &&
           aCache.myColor == aWidget.GetColor() && aCache.myText == aWidget.GetText();
}

// Every quad's six indices are the same pattern from its first vertex, so an index buffer holds the
// pattern for its whole room once and never changes: any number of glyphs up to the room draws
// from its start.
std::vector<std::uint32_t> QuadIndices(std::size_t aQuadCount)
{
    std::vector<std::uint32_t> indices;
    indices.reserve(6 * aQuadCount);
    for (std::uint32_t quad = 0; quad < aQuadCount; ++quad)
        for (const std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(4 * quad + offset);
    return indices;
}

// Puts the cache's built glyphs on the GPU: written into its vertex buffer in place when the
// glyphs fit and nothing but the cache (and aDrawn, which is being rebuilt) holds it, else into
// new buffers; whoever holds the old ones keeps them unchanged.
bool WriteGlyphBuffers(RHI& anRHI, TextWidget& aDrawn, TextGlyphCache& aCache, GraphicsCommandList& aList)
{
    const std::size_t quads = aCache.myVertices.size() / 4;
    const std::size_t vertexBytes = aCache.myVertices.size() * sizeof(MeshVertex);
    const std::size_t indexBytes = aCache.myIndices.size() * sizeof(std::uint32_t);
    GPUBuffer& vertices = aCache.myVertexBuffer;
    const long drawnHolds = aDrawn.GetVertexBuffer().myBuffer == vertices.myBuffer ? 1 : 0;
    const bool writable = vertices.IsValid() && vertices.myBuffer->IsDynamic() &&
                          vertices.myBuffer->GetByteSize() >= vertexBytes &&
                          vertices.myBuffer.use_count() - drawnHolds == 1;
    const bool indicesFit =
        aCache.myIndexBuffer.IsValid() && aCache.myIndexBuffer.myBuffer->GetByteSize() >= indexBytes;
    if (!writable || !indicesFit)
    {
        // A new pair, as the two belong together for whoever holds the old ones.
        const std::size_t room = std::bit_ceil(std::max(quads, SmallestGlyphRoom));
        GPUBuffer newVertices;
        GPUBuffer newIndices;
        if (!anRHI.CreateDynamicVertexBuffer(fmt::format("{}_VX", aDrawn.GetName()), sizeof(MeshVertex),
                                             static_cast<unsigned>(4 * room), newVertices) ||
            !anRHI.CreateIndexBuffer(fmt::format("{}_PX", aDrawn.GetName()), QuadIndices(room), newIndices))
            return false;
        vertices = std::move(newVertices);
        aCache.myIndexBuffer = std::move(newIndices);
    }
    if (!aList.UpdateBuffer(vertices, aCache.myVertices.data(), vertexBytes))
        return false;
    // The records say the bytes in use: the draw takes its index count from them.
    vertices.myByteSize = vertexBytes;
    aCache.myIndexBuffer.myByteSize = indexBytes;
    return true;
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
        // Copies share the cache: the glyphs are built again only when text, font, size or colour
        // changed since the last build of this widget or any copy of it.
        TextGlyphCache& cache = aWidget.GetGlyphCache();
        if (IsBuiltFor(cache, aWidget))
        {
            aWidget.SetSize({aWidget.GetSize().x, cache.myBuiltHeight});
            aWidget.UpdateMatrix();
        }
        else
        {
            cache.myIsBuilt = false;
            const CommonUtilities::Vector2<float> size = aWidget.GetSize();
            if (!aWidget.BuildMeshInto(cache.myVertices, cache.myIndices))
                return false;
            if (!myRHI || cache.myVertices.empty() || !WriteGlyphBuffers(*myRHI, aWidget, cache, aList))
            {
                // Nothing to put in a buffer: the RHI's refusal as for any empty static buffer.
                GPUBuffer refused;
                if (myRHI && cache.myVertices.empty())
                    myRHI->CreateVertexBuffer(fmt::format("{}_VX", aWidget.GetName()), cache.myVertices, refused);
                LogGraphicsEngine.Log(LogLevel::Warning, "Could not make the glyph buffers of Text Widget '{}'!",
                                      aWidget.GetName());
                return false;
            }
            cache.myText = aWidget.GetText();
            cache.myFontAsset = aWidget.GetFont();
            cache.myFont = FontOf(aWidget);
            cache.myFontSize = aWidget.GetFontSize();
            cache.mySize = size;
            cache.myColor = aWidget.GetColor();
            cache.myBuiltHeight = aWidget.GetSize().y;
            cache.myIsBuilt = true;
        }
        // A copy that shared older buffers with its submitter leaves those alone.
        aWidget.GetVertexBuffer() = cache.myVertexBuffer;
        aWidget.GetIndexBuffer() = cache.myIndexBuffer;
        aWidget.SetDirty(false);
    }
    const MaterialAsset* material = aWidget.GetMaterial().get();
    const GPUBuffer& vertexBuffer = aWidget.GetVertexBuffer();
    const GPUBuffer& indexBuffer = aWidget.GetIndexBuffer();
    const auto indexCount = static_cast<unsigned>(indexBuffer.myByteSize / sizeof(std::uint32_t));
    if (!material || !vertexBuffer.IsValid() || !indexBuffer.IsValid() || indexCount == 0)
        return false;

    const ObjectBufferData object = ObjectBufferData::ForTextWidget(aWidget.GetMatrix(), resolution.x, resolution.y);
    UpdateConstantBuffer(aList, ObjectBufferSlot, &object, sizeof(object), ObjectBufferRegister, VertexAndPixel);

    aList.SetPSO(material->GetPSO());
    if (material->HasParameters() && material->GetMaterialBufferSlot() >= 0)
        UpdateConstantBuffer(aList, MaterialBufferSlot, material->GetParameterBlock().data(),
                             Material::ParameterBlockSize, static_cast<unsigned>(material->GetMaterialBufferSlot()),
                             VertexAndPixel);
    const Font* font =
        aWidget.GetFont() && aWidget.GetFont()->myResource ? aWidget.GetFont()->myResource.get() : nullptr;
    aList.SetTexture(font ? TextureOf(font->GetAtlas()) : nullptr, 0, ShaderStageFlags::Pixel);

    aList.SetVertexBuffer(vertexBuffer);
    aList.SetIndexBuffer(indexBuffer);
    aList.DrawIndexed(indexCount, 0);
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
        LogGraphicsEngine.Log(LogLevel::Error,
                              "Could not make 'Lines_VX' for {} debug line vertices; they are not drawn.", aCount);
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
    aList.MarkSection("Player see-through");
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

    aList.MarkSection("Sprites");
    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    if (sprites)
    {
        std::sort(sprites, sprites + someLists.mySprites.myCount, LowerLayerFirst());
        for (std::size_t i = 0; i < someLists.mySprites.myCount; ++i)
            DrawSprite(sprites[i], aList);
    }

    aList.MarkSection("Text");
    aList.SetRenderTarget(myBackBuffer.get(), nullptr);
    for (std::size_t i = 0; texts && i < someLists.myTextWidgets.myCount; ++i)
        DrawTextWidget(texts[i], aList);
}

void GraphicsEngine::RenderDebugLines(GraphicsCommandList& aList, const Camera& aCamera, const DebugLine* someLines,
                                      std::size_t aLineCount, const DebugShape* someShapes, std::size_t aShapeCount,
                                      float aTotalTime, float aDeltaTime)
{
    aList.MarkSection("Debug lines");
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

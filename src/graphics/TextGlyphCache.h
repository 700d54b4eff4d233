#pragma once
// The glyph quads the renderer built last for one text widget, shared by the widget and every copy
// of it. The frame's text list holds copies made anew each frame, and a widget that is never drawn
// itself stays dirty, so without this every frame would build every text again. A dirty copy whose
// text, font, size and colour are the ones recorded here is drawn from these buffers as they are.

#include "foundation/Vector.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/MeshVertex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Font;
class FontAsset;

struct TextGlyphCache
{
    // What the glyphs were built from (the size as it was before the build).
    std::string myText;
    std::shared_ptr<FontAsset> myFontAsset;
    const Font* myFont = nullptr; // the asset's font when built: a reload makes a new one
    float myFontSize = 0.0f;
    CommonUtilities::Vector2<float> mySize;
    CommonUtilities::Vector4<float> myColor;
    bool myIsBuilt = false;

    // The build's own result: the block height it raised the size to.
    float myBuiltHeight = 0.0f;
    // Kept between builds for their capacity.
    std::vector<MeshVertex> myVertices;
    std::vector<std::uint32_t> myIndices;
    // Writable buffers with room to spare; the records' byte sizes are the bytes in use. Written in
    // place only while nothing else holds them, else replaced.
    GPUBuffer myVertexBuffer;
    GPUBuffer myIndexBuffer;
};

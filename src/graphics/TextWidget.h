#pragma once
// A screen-space text item: its text becomes a mesh of textured quads, one per character, laid out
// in font units and placed on screen by a matrix that scales by the font size (y flipped: font
// units grow upward, pixels downward) and moves the block to its top-left corner. A plain record:
// the frame's text list holds copies, which share font, material and GPU buffers.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/MeshVertex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FontAsset;
class MaterialAsset;
struct TextGlyphCache;

class TextWidget
{
public:
    explicit TextWidget(std::string_view aName);
    ~TextWidget();
    TextWidget(const TextWidget&);
    TextWidget& operator=(const TextWidget&);

    // These mark the widget dirty: the renderer rebuilds mesh and buffers before the next draw.
    void SetText(std::string_view aText);
    void AppendText(std::string_view aText);
    void SetPosition(const CommonUtilities::Vector2<float>& aPosition);
    void SetColor(const CommonUtilities::Vector4<float>& aColor);
    // An empty pointer is refused with a warning and changes nothing.
    void SetFont(std::shared_ptr<FontAsset> aFont);
    void SetMaterial(std::shared_ptr<MaterialAsset> aMaterial);
    // These do not: a new wrap width applies at the next change that marks the widget dirty.
    void SetSize(const CommonUtilities::Vector2<float>& aSize);
    void SetVisible(bool aVisible);

    // position − size × pivot, per component.
    CommonUtilities::Vector2<float> GetTopLeft() const;
    CommonUtilities::Matrix4x4<float> GetMatrix() const { return myMatrix; }
    // Rebuilds vertices, indices and matrix from the text; false (nothing to draw) for an empty
    // text or a missing font. Bytes the font lacks are skipped; text is bytes, one per character.
    bool BuildMesh();
    // The same build into the given arrays (cleared first, their capacity kept) instead of the
    // widget's own.
    bool BuildMeshInto(std::vector<MeshVertex>& someVertices, std::vector<std::uint32_t>& someIndices);
    // Scale by the font size, y flipped, then move to the top-left corner.
    void UpdateMatrix();

    bool IsVisible() const { return myIsVisible; }
    bool IsDirty() const { return myIsDirty; }
    // The renderer clears it after rebuilding the buffers.
    void SetDirty(bool aDirty) { myIsDirty = aDirty; }
    const CommonUtilities::Vector2<float>& GetPosition() const { return myPosition; }
    const CommonUtilities::Vector2<float>& GetPivot() const { return myPivot; }
    const CommonUtilities::Vector2<float>& GetSize() const { return mySize; }
    float GetFontSize() const { return myFontSize; }
    const CommonUtilities::Vector4<float>& GetColor() const { return myColor; }
    const std::shared_ptr<FontAsset>& GetFont() const { return myFont; }
    const std::shared_ptr<MaterialAsset>& GetMaterial() const { return myMaterial; }
    const std::vector<MeshVertex>& GetVertices() const { return myVertices; }
    const std::vector<std::uint32_t>& GetIndices() const { return myIndices; }
    // Made by the renderer from the two vectors, named "{name}_VX" and "{name}_PX".
    GPUBuffer& GetVertexBuffer() { return myVertexBuffer; }
    GPUBuffer& GetIndexBuffer() { return myIndexBuffer; }
    const std::string& GetName() const { return myName; }
    const std::string& GetText() const { return myText; }
    // What the renderer built last for this widget, shared with every copy (see TextGlyphCache).
    TextGlyphCache& GetGlyphCache() { return *myGlyphCache; }
    const TextGlyphCache& GetGlyphCache() const { return *myGlyphCache; }

private:
    // Tests reach the pivot, which no operation changes.
    friend struct TextWidgetTestAccess;

    bool myIsVisible = true;
    CommonUtilities::Vector2<float> myPosition; // pixels from the window's top-left
    CommonUtilities::Vector2<float> myPivot;    // fraction of the size; nothing changes it
    CommonUtilities::Vector2<float> mySize;     // x wrap width, y block height; pixels
    float myFontSize = 16.0f;                   // pixels per font unit
    CommonUtilities::Vector4<float> myColor;
    CommonUtilities::Matrix4x4<float> myMatrix;
    std::shared_ptr<FontAsset> myFont;
    std::shared_ptr<MaterialAsset> myMaterial;
    std::vector<MeshVertex> myVertices;   // four per drawn character
    std::vector<std::uint32_t> myIndices; // six per drawn character
    GPUBuffer myVertexBuffer;
    GPUBuffer myIndexBuffer;
    bool myIsDirty = true;
    std::string myName;
    std::string myText;
    std::shared_ptr<TextGlyphCache> myGlyphCache; // never null
};

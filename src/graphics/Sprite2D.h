#pragma once
// A 2D user-interface picture: its material, its one vertex (position and size as fractions of the
// back buffer, rotation, pivot, texture rectangle, tint), its draw layer and visibility. The
// user-interface pass draws sprites in ascending layer order. Copies share the material asset and
// the material instance, so changing the instance's parameters changes every copy; the instance
// is freed with the last sprite that holds it.

#include "foundation/Vector.h"
#include "graphics/records/SpriteVertex.h"
#include "graphics/rhi/GPUBuffer.h"

#include <cstdint>
#include <memory>
#include <string_view>

class Material;
class MaterialAsset;
struct UILayoutObjectDesc;

class Sprite2D
{
public:
    Sprite2D();
    Sprite2D(const Sprite2D&) = default;
    Sprite2D& operator=(const Sprite2D&) = default;
    ~Sprite2D();

    // Position and size in pixels of the back buffer (pixel 0 maps to −1, the width or height to
    // 1); the tint goes back to white.
    void Init(const CommonUtilities::Vector2<float>& aPosition, const CommonUtilities::Vector2<float>& aSize,
              const CommonUtilities::Vector2<float>& aPivot, float aRotation,
              const CommonUtilities::Vector2<float>& aTextureRectMin,
              const CommonUtilities::Vector2<float>& aTextureRectMax, std::int32_t aLayer, bool aVisible);

    // A UI layout object: position and size in pixels as Init takes them, pivot, rotation (the
    // layout's degrees, as radians), texture rectangle and layer; the tint goes back to white.
    void InitFromDesc(const UILayoutObjectDesc& aDesc, bool aVisible);

    // Pixels of the back buffer. Without a back-buffer size the sprite keeps its values and an
    // error is logged.
    void SetPosition(const CommonUtilities::Vector2<float>& aPosition);
    void SetSize(const CommonUtilities::Vector2<float>& aSize);
    // Fractions of the back buffer, each clamped to [0, 1]; not above 0 (NaN included) is 0.
    void SetNormalizedSize(float aWidth, float aHeight);

    void SetMaterial(std::shared_ptr<MaterialAsset> aMaterial) { myMaterial = std::move(aMaterial); }
    // Makes the sprite's own instance of aMaster's material under aName (the first call makes the
    // instance; later calls refill the same one, seen by every copy). The result of the fill.
    bool SetMaterialInstance(const Material& aMaster, std::string_view aName);

    void SetRotation(float aRotation) { myVertex.myRotation = aRotation; }
    void SetPivot(const CommonUtilities::Vector2<float>& aPivot) { myVertex.myPivot = aPivot; }
    void SetTextureRect(const CommonUtilities::Vector2<float>& aMin, const CommonUtilities::Vector2<float>& aMax)
    {
        myVertex.myTextureRectMin = aMin;
        myVertex.myTextureRectMax = aMax;
    }
    void SetTint(const CommonUtilities::Vector4<float>& aTint) { myVertex.myTint = aTint; }
    void SetLayer(std::int32_t aLayer) { myLayer = aLayer; }
    void SetVisible(bool aVisible) { myIsVisible = aVisible; }

    const std::shared_ptr<MaterialAsset>& GetMaterial() const { return myMaterial; }
    const std::shared_ptr<Material>& GetMaterialInstance() const { return myMaterialInstance; }
    // The 60 bytes the draw copies into the vertex buffer.
    const SpriteVertex& GetVertex() const { return myVertex; }
    GPUBuffer& GetVertexBuffer() { return myVertexBuffer; }
    const GPUBuffer& GetVertexBuffer() const { return myVertexBuffer; }
    std::int32_t GetLayer() const { return myLayer; }
    bool IsVisible() const { return myIsVisible; }

private:
    std::shared_ptr<MaterialAsset> myMaterial;
    std::shared_ptr<Material> myMaterialInstance;
    SpriteVertex myVertex;
    GPUBuffer myVertexBuffer;
    std::int32_t myLayer = 0;
    bool myIsVisible = true;
};

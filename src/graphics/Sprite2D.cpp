/*
 * Fills a UI sprite's vertex record. Pixel positions and sizes are turned into
 * back-buffer-relative values as they are set, layout descriptions feed Init, and a material
 * instance is made through the GraphicsEngine.
 */
#include "graphics/Sprite2D.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Material.h"
#include "graphics/assets/UILayoutDesc.h"

#include <algorithm>

using CommonUtilities::Vector2;
using Logger::LogLevel;

namespace
{
// The back buffer's size in pixels; false, with a line, when there is none to convert with.
bool GetBackBufferSize(Vector2<float>& anOutSize)
{
    const GraphicsEngine* engine = GraphicsEngine::Get();
    const Vector2<unsigned> resolution = engine ? engine->GetResolution() : Vector2<unsigned>{0u, 0u};
    // A missing engine and a zero-size back buffer take the same path, so one check covers both.
    if (resolution.x == 0 || resolution.y == 0)
    {
        LogSprite2D.Log(LogLevel::Error, "Sprite2D cannot convert pixels: the back buffer has no size yet.");
        return false;
    }
    anOutSize = {static_cast<float>(resolution.x), static_cast<float>(resolution.y)};
    return true;
}

// Keeps a fraction in [0, 1]: 1.5 gives 1, and −0.2 gives 0.
float ClampFraction(float aValue)
{
    // Written so that NaN fails the test and becomes 0.
    return aValue > 0.0f ? std::min(aValue, 1.0f) : 0.0f;
}
} // namespace

Sprite2D::Sprite2D() = default;

Sprite2D::~Sprite2D() = default;

void Sprite2D::Init(const Vector2<float>& aPosition, const Vector2<float>& aSize, const Vector2<float>& aPivot,
                    float aRotation, const Vector2<float>& aTextureRectMin, const Vector2<float>& aTextureRectMax,
                    std::int32_t aLayer, bool aVisible)
{
    // Position and size go through their setters for the pixel conversion. Without a sized back
    // buffer they keep their earlier values, while the fields below are still set.
    SetPosition(aPosition);
    SetSize(aSize);
    myVertex.myPivot = aPivot;
    myVertex.myRotation = aRotation;
    myVertex.myTextureRectMin = aTextureRectMin;
    myVertex.myTextureRectMax = aTextureRectMax;
    // The tint goes back to opaque white on every Init, which replaces any earlier tint.
    myVertex.myTint = {1.0f, 1.0f, 1.0f, 1.0f};
    myLayer = aLayer;
    myIsVisible = aVisible;
}

void Sprite2D::InitFromDesc(const UILayoutObjectDesc& aDesc, bool aVisible)
{
    // Layout files give degrees; the sprite shader turns by radians.
    constexpr float RadiansPerDegree = 0.017453292f;
    Init(aDesc.myPosition, aDesc.mySize, aDesc.myPivot, aDesc.myRotation * RadiansPerDegree, aDesc.myTextureRectMin,
         aDesc.myTextureRectMax, aDesc.myDepthLayer, aVisible);
}

void Sprite2D::SetPosition(const Vector2<float>& aPosition)
{
    Vector2<float> size;
    if (GetBackBufferSize(size))
        myVertex.myPosition = {aPosition.x / size.x * 2.0f - 1.0f, aPosition.y / size.y * 2.0f - 1.0f};
}

void Sprite2D::SetSize(const Vector2<float>& aSize)
{
    Vector2<float> size;
    // Size becomes a fraction of the buffer, not a −1..1 value: a width of 960 on a 1920-wide
    // buffer gives 0.5.
    if (GetBackBufferSize(size))
        myVertex.mySize = {aSize.x / size.x, aSize.y / size.y};
}

void Sprite2D::SetNormalizedSize(float aWidth, float aHeight)
{
    myVertex.mySize = {ClampFraction(aWidth), ClampFraction(aHeight)};
}

bool Sprite2D::SetMaterialInstance(const Material& aMaster, std::string_view aName)
{
    GraphicsEngine* engine = GraphicsEngine::Get();
    if (!engine)
    {
        LogSprite2D.Log(LogLevel::Error, "Sprite2D cannot make Material instance '{}': there is no GraphicsEngine.",
                        aName);
        return false;
    }
    // The Material is made only on the first call. Later calls have the engine fill the same
    // object again, and the engine's result is returned.
    if (!myMaterialInstance)
        myMaterialInstance = std::make_shared<Material>();
    return engine->CreateMaterialInstance(aMaster, aName, *myMaterialInstance);
}

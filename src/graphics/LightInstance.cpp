/*
 * Builds each light type's Light Buffer record: colour, intensity, view, projection, and the
 * shadow matrix derived from them. Every Init, SetTransform and SetProjection recomputes the
 * shadow matrix after changing the view or projection. SetCastShadows creates or drops the pair of
 * shadow textures through the graphics engine and clears the static-map flag that copies share.
 */
#include "graphics/LightInstance.h"

#include "foundation/GraphicsLogCategories.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/Texture.h"

#include <cmath>

using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using Logger::LogLevel;

namespace
{
// Point and spot intensities are given in the components' units and lit in the shader's.
constexpr float LightIntensityScale = 10000.0f;

// Clip space to shadow-map texture space: x to [0, 1], y flipped to [0, 1] top down.
const Matrix4x4<float> ClipToTexture(Vector4<float>(0.5f, 0.0f, 0.0f, 0.0f), Vector4<float>(0.0f, -0.5f, 0.0f, 0.0f),
                                     Vector4<float>(0.0f, 0.0f, 1.0f, 0.0f), Vector4<float>(0.5f, 0.5f, 0.0f, 1.0f));

Matrix4x4<float> ZeroMatrix()
{
    // Every entry starts at zero, so each projection below sets only its nonzero entries.
    Matrix4x4<float> matrix;
    matrix.myData.fill(0.0f);
    return matrix;
}

// Near plane at 1 cm, far at aRange; depth 0 at near, 1 at far.
Matrix4x4<float> PerspectiveToRange(float anXScale, float aYScale, float aRange)
{
    Matrix4x4<float> projection = ZeroMatrix();
    projection(0, 0) = anXScale;
    projection(1, 1) = aYScale;
    // With row vectors, clip z = (z - 1)·R/(R - 1) and clip w = z. For R = 500, z = 1 gives depth
    // 0 and z = 500 gives 500·499/499/500 = 1.
    projection(2, 2) = aRange / (aRange - 1.0f);
    projection(2, 3) = 1.0f;
    projection(3, 2) = -aRange / (aRange - 1.0f);
    return projection;
}

Matrix4x4<float> TranslationView(const Vector3<float>& aPosition)
{
    // Point lights get only a translation, so their view has no rotation, and SetTransform keeps
    // it that way.
    return Matrix4x4<float>::CreateTranslation({-aPosition.x, -aPosition.y, -aPosition.z});
}
} // namespace

// The flag is allocated once here, and the defaulted copy constructor shares it with every copy.
LightInstance::LightInstance() : myStaticShadowMapValid(std::make_shared<bool>(false))
{
}

LightInstance::~LightInstance() = default;

void LightInstance::InitDirectional(const Vector3<float>& aDirection, const Vector3<float>& aPosition,
                                    const Matrix4x4<float>& anOwnerWorld, const Vector3<float>& aColor,
                                    float anIntensity, float aNear, float aFar, unsigned aWidth, unsigned aHeight)
{
    myData = LightBufferData();
    myData.myLightType = static_cast<std::int32_t>(LightType::Directional);
    myData.myDirection = aDirection.GetNormalized();
    myData.myPosition = aPosition;
    myData.myColor = aColor;
    myData.myIntensity = anIntensity;
    myData.myView = anOwnerWorld.GetInverse();

    Matrix4x4<float> projection = ZeroMatrix();
    // Maps ±aWidth/2 and ±aHeight/2 in light view space to -1..1; for example, aWidth 2000 gives a
    // scale of 0.001.
    projection(0, 0) = 2.0f / static_cast<float>(aWidth);
    projection(1, 1) = 2.0f / static_cast<float>(aHeight);
    // Depth is (z - aNear)/(aFar - aNear) with w left at 1. For near 10 and far 1010, z = 10 gives
    // 0 and z = 1010 gives 1.
    projection(2, 2) = 1.0f / (aFar - aNear);
    projection(3, 2) = aNear / (aNear - aFar);
    projection(3, 3) = 1.0f;
    myData.myProjection = projection;
    UpdateShadowMatrix();
}

void LightInstance::InitPoint(const Vector3<float>& aPosition, const Vector3<float>& aColor, float anIntensity,
                              float aRange)
{
    myData = LightBufferData();
    myData.myLightType = static_cast<std::int32_t>(LightType::Point);
    myData.myPosition = aPosition;
    myData.myColor = aColor;
    myData.myIntensity = anIntensity * LightIntensityScale;
    myData.myRange = aRange;
    myData.myView = TranslationView(aPosition);

    // tan of a quarter pi is 1, so both scales are 1 and each cube face covers 90°.
    const float quarterPi = 3.14159265358979f / 4.0f;
    myData.myProjection =
        PerspectiveToRange(1.0f / std::tan(quarterPi), 1.0f / std::tan(std::atan(std::tan(quarterPi))), aRange);
    UpdateShadowMatrix();
}

void LightInstance::InitSpot(const Vector3<float>& aDirection, const Vector3<float>& aPosition,
                             const Matrix4x4<float>& anOwnerWorld, const Vector3<float>& aColor, float anIntensity,
                             float aSpotAngle, float aConeAngle, float aRange, float anAspect)
{
    myData = LightBufferData();
    myData.myLightType = static_cast<std::int32_t>(LightType::Spot);
    myData.myDirection = aDirection.GetNormalized();
    myData.myPosition = aPosition;
    myData.myColor = aColor;
    myData.myIntensity = anIntensity * LightIntensityScale;
    myData.mySpotAngle = aSpotAngle;
    myData.myConeAngle = aConeAngle;
    myData.myRange = aRange;
    myData.myView = anOwnerWorld.GetInverse();

    // The cone is the half-angle of a field of view kept in degrees.
    const float fieldOfViewDegrees = aConeAngle * 2.0f * 57.295776f;
    // Halving and converting back to radians leaves tan(aConeAngle). A cone of 0.5 rad gives 0.546
    // and an x scale of about 1.83.
    const float xTangent = std::tan(fieldOfViewDegrees * 0.5f * 0.017453292f);
    // The atan and tan cancel, so the y tangent is the x tangent times anAspect, and an aspect of
    // 1 gives equal scales.
    const float yTangent = std::tan(std::atan(xTangent * anAspect));
    myData.myProjection = PerspectiveToRange(1.0f / xTangent, 1.0f / yTangent, aRange);
    UpdateShadowMatrix();
}

void LightInstance::SetTransform(const Matrix4x4<float>& anOwnerWorld)
{
    myData.myPosition = anOwnerWorld.GetTranslation();
    // Point lights keep a zero direction and a translation-only view. The other types take the
    // owner's forward axis and inverse world matrix.
    if (GetType() == LightType::Point)
    {
        myData.myView = TranslationView(myData.myPosition);
    }
    else
    {
        myData.myDirection = anOwnerWorld.GetForward().GetNormalized();
        myData.myView = anOwnerWorld.GetInverse();
    }
    UpdateShadowMatrix();
}

bool LightInstance::SetCastShadows(bool aCastShadows)
{
    *myStaticShadowMapValid = false;
    if (!aCastShadows)
    {
        myData.myCastShadows = 0;
        myDynamicShadowMap.reset();
        myStaticShadowMap.reset();
        return true;
    }

    const char* dynamicName = nullptr;
    const char* staticName = nullptr;
    float size = 0.0f;
    bool isCube = false;
    switch (GetType())
    {
    case LightType::Directional:
        dynamicName = "DirectionalLight ShadowMap";
        staticName = "DirectionalLight Static ShadowMap";
        size = DirectionalShadowMapSize;
        break;
    case LightType::Point:
        dynamicName = "PointLight ShadowMap";
        staticName = "PointLight Static ShadowMap";
        size = PointShadowMapSize;
        isCube = true;
        break;
    case LightType::Spot:
        dynamicName = "SpotLight ShadowMap";
        staticName = "SpotLight Static ShadowMap";
        size = SpotShadowMapSize;
        break;
    default:
        // Components call this on pool workers too: an error line, not an exception.
        LogGraphicsEngine.Log(LogLevel::Error, "LIGHT_TYPE enum was out of range in LightInstance::SetCastShadows");
        myData.myCastShadows = 0;
        myDynamicShadowMap.reset();
        myStaticShadowMap.reset();
        return false;
    }

    // The cast flag and both empty textures are set before the engine is looked up, so they stay
    // in place when there is no engine and false is returned.
    myData.myCastShadows = 1;
    myDynamicShadowMap = std::make_shared<Texture>();
    myStaticShadowMap = std::make_shared<Texture>();
    GraphicsEngine* engine = GraphicsEngine::Get();
    if (!engine)
    {
        LogGraphicsEngine.Log(LogLevel::Error, "Failed to create '{}'! There is no GraphicsEngine.", staticName);
        return false;
    }
    engine->CreateShadowMap(dynamicName, size, *myDynamicShadowMap, isCube);
    return engine->CreateShadowMap(staticName, size, *myStaticShadowMap, isCube);
}

void LightInstance::UpdateShadowMatrix()
{
    // Row vectors apply left to right: world to light view, then to light clip space, then to
    // shadow-map texture coordinates.
    myData.myShadowMatrix = myData.myView * myData.myProjection * ClipToTexture;
}

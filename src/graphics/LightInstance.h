#pragma once
// The renderer's record of one light: what the light shaders read (the 256-byte head, uploaded
// unchanged as one record of the "Light Buffer") and the shadow maps it is drawn into. Copies
// share the shadow maps and the static-map flag, so what the shadow pass records about a copy is
// seen by the light component's own record.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class Texture;

enum class LightType : std::int32_t
{
    None = 0,
    Directional = 1,
    Point = 2,
    Spot = 3,
};

// One record of the "Light Buffer" (constant-buffer slot 4).
struct LightBufferData
{
    CommonUtilities::Vector3<float> myColor;
    float myIntensity = 0.0f;
    CommonUtilities::Vector3<float> myPosition;  // world space, centimetres
    std::int32_t myLightType = 0;                // LightType
    CommonUtilities::Vector3<float> myDirection; // normalised; zero for point lights
    float mySpotAngle = 0.0f;                    // radians, for the light shader
    float myConeAngle = 0.0f;                    // radians, half-angle of the spot's shadow projection
    float myRange = 0.0f;                        // centimetres
    std::int32_t myCastShadows = 0;              // 0 or 1
    std::int32_t myPadding = 0;
    CommonUtilities::Matrix4x4<float> myProjection;
    CommonUtilities::Matrix4x4<float> myView;
    // View × projection × clip-to-texture.
    CommonUtilities::Matrix4x4<float> myShadowMatrix;
};

static_assert(sizeof(LightBufferData) == 256, "A light record is 256 bytes of the Light Buffer.");
static_assert(offsetof(LightBufferData, myIntensity) == 12 && offsetof(LightBufferData, myPosition) == 16 &&
                  offsetof(LightBufferData, myLightType) == 28 && offsetof(LightBufferData, myDirection) == 32 &&
                  offsetof(LightBufferData, mySpotAngle) == 44 && offsetof(LightBufferData, myConeAngle) == 48 &&
                  offsetof(LightBufferData, myRange) == 52 && offsetof(LightBufferData, myCastShadows) == 56 &&
                  offsetof(LightBufferData, myProjection) == 64 && offsetof(LightBufferData, myView) == 128 &&
                  offsetof(LightBufferData, myShadowMatrix) == 192,
              "Light record fields must sit where the light shaders read them.");

class LightInstance
{
public:
    // Edge lengths of the shadow maps, pixels.
    static constexpr float DirectionalShadowMapSize = 2048.0f;
    static constexpr float PointShadowMapSize = 256.0f;
    static constexpr float SpotShadowMapSize = 256.0f;

    LightInstance();
    LightInstance(const LightInstance&) = default;
    LightInstance& operator=(const LightInstance&) = default;
    ~LightInstance();

    // Each Init resets the head (casts-shadows reads 0 again) and keeps the maps and the flag.
    // An orthographic box aWidth × aHeight (centimetres) from aNear to aFar along the owner's
    // forward axis.
    void InitDirectional(const CommonUtilities::Vector3<float>& aDirection,
                         const CommonUtilities::Vector3<float>& aPosition,
                         const CommonUtilities::Matrix4x4<float>& anOwnerWorld,
                         const CommonUtilities::Vector3<float>& aColor, float anIntensity, float aNear, float aFar,
                         unsigned aWidth, unsigned aHeight);
    // Stores anIntensity × 10000. A 90° cube projection from 1 cm to aRange.
    void InitPoint(const CommonUtilities::Vector3<float>& aPosition, const CommonUtilities::Vector3<float>& aColor,
                   float anIntensity, float aRange);
    // Stores anIntensity × 10000. Angles in radians; anAspect is width / height of the map.
    void InitSpot(const CommonUtilities::Vector3<float>& aDirection, const CommonUtilities::Vector3<float>& aPosition,
                  const CommonUtilities::Matrix4x4<float>& anOwnerWorld, const CommonUtilities::Vector3<float>& aColor,
                  float anIntensity, float aSpotAngle, float aConeAngle, float aRange, float anAspect);

    // Follows the owner: position, and for directional and spot lights direction and view.
    void SetTransform(const CommonUtilities::Matrix4x4<float>& anOwnerWorld);

    // Turning on makes both maps through the graphics engine (the result is the static map's);
    // turning off drops them. Either way the static map must be drawn again. A light of no known
    // type logs an error, casts no shadows and returns false.
    bool SetCastShadows(bool aCastShadows);

    // Plain field setters for the light components; none moves the light.
    void SetColor(const CommonUtilities::Vector3<float>& aColor) { myData.myColor = aColor; }
    void SetIntensity(float anIntensity) { myData.myIntensity = anIntensity; }
    void SetRange(float aRange) { myData.myRange = aRange; }
    void SetSpotAngle(float aRadians) { myData.mySpotAngle = aRadians; }
    void SetConeAngle(float aRadians) { myData.myConeAngle = aRadians; }
    // The shadow matrix follows at once.
    void SetProjection(const CommonUtilities::Matrix4x4<float>& aProjection)
    {
        myData.myProjection = aProjection;
        UpdateShadowMatrix();
    }

    // Const: the flag is shared by every copy, and the shadow pass sets it through the frame's copy.
    void SetStaticShadowMapValid(bool aValue) const { *myStaticShadowMapValid = aValue; }
    bool GetStaticShadowMapValid() const { return *myStaticShadowMapValid; }

    const LightBufferData& GetData() const { return myData; }
    LightType GetType() const { return static_cast<LightType>(myData.myLightType); }
    bool GetCastShadows() const { return myData.myCastShadows != 0; }
    const std::shared_ptr<Texture>& GetDynamicShadowMap() const { return myDynamicShadowMap; }
    const std::shared_ptr<Texture>& GetStaticShadowMap() const { return myStaticShadowMap; }

private:
    void UpdateShadowMatrix();

    LightBufferData myData;
    std::shared_ptr<Texture> myDynamicShadowMap;
    std::shared_ptr<Texture> myStaticShadowMap;
    std::shared_ptr<bool> myStaticShadowMapValid;
};

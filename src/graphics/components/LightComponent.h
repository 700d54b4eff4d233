#pragma once
// Base of the light components: owns the renderer's light record, keeps it on the owner's world
// matrix, marks the static shadow map stale when a shadow-casting light has moved, and submits a
// copy every frame. Main thread, except that population may build lights on a pool worker.

#include "foundation/Matrix4x4.h"
#include "foundation/Vector.h"
#include "graphics/LightInstance.h"
#include "scene/Component.h"

class LightComponent : public Component
{
public:
    LightComponent() = default;
    ~LightComponent() override;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    // Creates or releases the shadow maps.
    void SetCastShadows(bool aCastShadows);
    void SetColor(const CommonUtilities::Vector3<float>& aColor);
    // Stored × 10000: point and spot lights.
    void SetIntensity(float anIntensity);

    const LightInstance& GetLightInstance() const { return myLightInstance; }
    // The owner's world matrix when the light last counted as moved.
    const CommonUtilities::Matrix4x4<float>& GetLastWorldMatrix() const { return myLastWorldMatrix; }

protected:
    LightInstance myLightInstance;
    CommonUtilities::Matrix4x4<float> myLastWorldMatrix;
};

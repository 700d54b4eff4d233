#pragma once
// Remembers where its object stood in the world at start and puts it back on request (levers,
// moving platforms, anything a level script resets), even after the object was re-parented.

#include "foundation/Matrix4x4.h"
#include "scene/Component.h"

class ResetComponent : public Component
{
public:
    ResetComponent();

    void OnStart() override;
    void ResetTransform();

    const CommonUtilities::Matrix4x4<float>& GetStoredTransform() const { return myStoredTransform; }

private:
    CommonUtilities::Matrix4x4<float> myStoredTransform;
};

/*
 * Each update turns the owner about its own X axis by mySpeed times the frame time.
 */
#include "scene/ConstantRotationComponent.h"

#include "scene/GameObject.h"

void ConstantRotationComponent::Update(float aDeltaTime)
{
    GetOwner()->GetTransform().RotateLocal(CommonUtilities::Vector3f(mySpeed * aDeltaTime, 0.0f, 0.0f));
}

/*
 * Records the owner's world matrix at start. ResetTransform restores it as a local matrix, through
 * whatever parent the object has by then.
 */
#include "gameplay/player/ResetComponent.h"

#include "scene/GameObject.h"
#include "scene/Transform.h"

ResetComponent::ResetComponent()
{
    SetPasses(0);
}

void ResetComponent::OnStart()
{
    myStoredTransform = GetOwner()->GetTransform().GetGlobalMatrix();
}

void ResetComponent::ResetTransform()
{
    Transform& transform = GetOwner()->GetTransform();
    if (Transform* parent = transform.GetParent())
    {
        // The stored world matrix times the parent's current inverse gives the local matrix that
        // reproduces it under this parent.
        const CommonUtilities::Matrix4x4<float> local = myStoredTransform * parent->GetGlobalMatrix().GetInverse();
        transform.SetLocalMatrix(local);
        return;
    }
    transform.SetLocalMatrix(myStoredTransform);
}

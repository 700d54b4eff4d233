/*
 * Maintains a parent–child transform hierarchy. Each transform stores local position, rotation and
 * scale, and caches its local and global matrices. Setters change the local values and mark the
 * transform and its whole subtree dirty. Getters go through EnsureUpdated before reading the
 * cached matrices, and UpdateMatrices rebuilds a dirty parent before its child. Parenting is
 * checked against cycles, and a destroyed transform leaves its parent and turns its children into
 * roots.
 */
#include "scene/Transform.h"

#include <algorithm>

#include "foundation/SceneLogCategories.h"
#include "scene/GameObject.h"

namespace
{
const char* NameOf(const Transform* aTransform)
{
    const GameObject* object = aTransform != nullptr ? aTransform->GetGameObject() : nullptr;
    return object != nullptr ? object->GetName().c_str() : "<no GameObject>";
}
} // namespace

Transform::~Transform()
{
    DetachChildren();
    if (myParent != nullptr)
        myParent->RemoveChild(this);
}

Transform::Vector3f Transform::GetPosition() const
{
    // A root's world values are its local values, so no matrix rebuild is needed.
    if (myParent == nullptr)
        return myLocalPosition;
    EnsureUpdated();
    return myGlobalMatrix.GetTranslation();
}

Quaternion Transform::GetRotation() const
{
    if (myParent == nullptr)
        return myLocalRotation;
    // Composed recursively from quaternions, so the result never includes scale.
    return myParent->GetRotation() * myLocalRotation;
}

Transform::Vector3f Transform::GetScale() const
{
    if (myParent == nullptr)
        return myLocalScale;
    EnsureUpdated();
    // Row lengths are never negative, so a mirrored axis reads as positive scale, for example -2
    // reads as 2.
    return {myGlobalMatrix.GetRight().Length(), myGlobalMatrix.GetUp().Length(), myGlobalMatrix.GetForward().Length()};
}

Transform::Vector3f Transform::GetRight() const
{
    EnsureUpdated();
    return myGlobalMatrix.GetRight();
}

Transform::Vector3f Transform::GetUp() const
{
    EnsureUpdated();
    return myGlobalMatrix.GetUp();
}

Transform::Vector3f Transform::GetForward() const
{
    EnsureUpdated();
    return myGlobalMatrix.GetForward();
}

Transform::Matrix4x4f Transform::GetGlobalMatrix() const
{
    EnsureUpdated();
    return myGlobalMatrix;
}

const Transform::Matrix4x4f& Transform::GetLocalMatrix() const
{
    EnsureUpdated();
    return myLocalMatrix;
}

Transform::Vector3f Transform::TransformPoint(const Vector3f& aPoint) const
{
    EnsureUpdated();
    // w = 1 makes the translation row apply, so this maps a point, not a direction.
    return (CommonUtilities::Vector4<float>(aPoint, 1.0f) * myGlobalMatrix).XYZ();
}

void Transform::SetPosition(const Vector3f& aPosition)
{
    if (myParent == nullptr)
    {
        myLocalPosition = aPosition;
    }
    else
    {
        const Matrix4x4f parentInverse = myParent->GetGlobalMatrix().GetInverse();
        // Converts the world point into the parent's space, which takes account of the parent's
        // rotation and scale.
        myLocalPosition = (CommonUtilities::Vector4<float>(aPosition, 1.0f) * parentInverse).XYZ();
    }
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& aRotation)
{
    if (myParent == nullptr)
        myLocalRotation = aRotation;
    else
        myLocalRotation = myParent->GetRotation().GetConjugate() * aRotation;
    MarkDirty();
}

void Transform::SetRotation(const Vector3f& aEulerAngles)
{
    SetRotation(Quaternion::CreateFromEuler(aEulerAngles));
}

void Transform::SetLocalPosition(const Vector3f& aPosition)
{
    myLocalPosition = aPosition;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& aRotation)
{
    myLocalRotation = aRotation;
    MarkDirty();
}

void Transform::SetScale(const Vector3f& aScale)
{
    myLocalScale = aScale;
    MarkDirty();
}

void Transform::SetLocalMatrix(const Matrix4x4f& aMatrix)
{
    Matrix4x4f::Decompose(aMatrix, myLocalPosition, myLocalRotation, myLocalScale);
    MarkDirty();
}

void Transform::SetGlobalMatrix(const Matrix4x4f& aMatrix)
{
    if (myParent == nullptr)
        SetLocalMatrix(aMatrix);
    else
        SetLocalMatrix(aMatrix * myParent->GetGlobalMatrix().GetInverse());
}

void Transform::Rotate(const Quaternion& aRotation)
{
    if (myParent == nullptr)
    {
        // World rotation multiplies on the left. For a root it is the same as the local rotation.
        myLocalRotation = aRotation * myLocalRotation;
        MarkDirty();
    }
    else
    {
        SetRotation(aRotation * GetRotation());
    }
}

void Transform::Rotate(const Vector3f& aEulerAngles)
{
    Rotate(Quaternion::CreateFromEuler(aEulerAngles));
}

void Transform::RotateLocal(const Quaternion& aRotation)
{
    // Multiplying on the right rotates about the transform's own axes.
    myLocalRotation = myLocalRotation * aRotation;
    MarkDirty();
}

void Transform::RotateLocal(const Vector3f& aEulerAngles)
{
    RotateLocal(Quaternion::CreateFromEuler(aEulerAngles));
}

void Transform::TranslateLocal(const Vector3f& aOffset)
{
    // The offset is rotated into parent space but not scaled.
    myLocalPosition += Quaternion::RotateVector(myLocalRotation, aOffset);
    MarkDirty();
}

void Transform::LookInDirection(const Vector3f& aDirection, const Vector3f& aUp)
{
    if (aDirection.Dot(aDirection) == 0.0f)
        return;
    const Vector3f forward = aDirection.GetNormalized();
    const Vector3f up = aUp.GetNormalized();
    Vector3f right = up.Cross(forward).GetNormalized();
    // When aUp is parallel to the direction, the cross product is zero. Example: direction (0,1,0)
    // with up (0,1,0) falls back to right = (1,0,0).
    if (right.Dot(right) < 0.0001f)
        right = {1.0f, 0.0f, 0.0f};
    const Vector3f trueUp = forward.Cross(right).GetNormalized();
    // Rebuilding forward from right and trueUp makes the basis orthonormal before Decompose
    // extracts a rotation.
    const Vector3f trueForward = right.Cross(trueUp);

    const Matrix4x4f basis(CommonUtilities::Vector4<float>(right, 0.0f), CommonUtilities::Vector4<float>(trueUp, 0.0f),
                           CommonUtilities::Vector4<float>(trueForward, 0.0f), {0.0f, 0.0f, 0.0f, 1.0f});
    Vector3f translation;
    Quaternion rotation;
    Vector3f scale;
    Matrix4x4f::Decompose(basis, translation, rotation, scale);
    // Applied as a world rotation; the position is unchanged.
    SetRotation(rotation);
}

void Transform::LookAt(const Vector3f& aTarget, const Vector3f& aUp)
{
    LookInDirection(aTarget - GetPosition(), aUp);
}

void Transform::SetParent(Transform* aParent)
{
    if (!CanParentUnder(aParent))
        return;
    // SetParent keeps the local values, so the world pose generally changes; SetParentKeepGlobal
    // keeps it.
    if (myParent != nullptr)
        myParent->RemoveChild(this);
    if (aParent != nullptr)
        aParent->AddChild(this);
}

void Transform::SetParentKeepGlobal(Transform* aParent)
{
    if (!CanParentUnder(aParent))
        return;
    // Read before reparenting, because afterwards the global matrix would already include the new
    // parent.
    const Matrix4x4f global = GetGlobalMatrix();
    SetParent(aParent);
    SetGlobalMatrix(global);
}

void Transform::AddChild(Transform* aChild)
{
    if (aChild == nullptr || !aChild->CanParentUnder(this))
        return;
    // The child is unlinked from its old parent first, so it is never listed under two parents.
    // Re-adding to the same parent moves it to the end of the list.
    if (aChild->myParent != nullptr)
        aChild->myParent->RemoveChild(aChild);
    aChild->myParent = this;
    aChild->MarkDirty();
    myChildren.push_back(aChild);
}

void Transform::RemoveChild(Transform* aChild)
{
    const auto it = std::find(myChildren.begin(), myChildren.end(), aChild);
    if (it == myChildren.end())
        return;
    myChildren.erase(it);
    aChild->myParent = nullptr;
    // The global matrix now equals the local one, so cached matrices must be rebuilt.
    aChild->MarkDirty();
}

void Transform::DetachChildren()
{
    // Each removed child keeps its local values, which now act as its world values.
    while (!myChildren.empty())
        RemoveChild(myChildren.back());
}

void Transform::MarkDirty()
{
    // A dirty transform's subtree is dirty already: only a read cleans a transform, and a read
    // cleans its dirty ancestors first.
    if (myIsDirty)
        return;
    myIsDirty = true;
    // A resting component rests only on a clean transform, so this is the change it waits for.
    if (myGameObject != nullptr && myGameObject->myRestingCount != 0)
        myGameObject->WakeRestingComponents();
    // Children are marked too, because their global matrices depend on this one.
    for (Transform* child : myChildren)
        child->MarkDirty();
}

void Transform::UpdateMatrices() const
{
    myLocalMatrix = Matrix4x4f::CreateFromTRS(myLocalPosition, myLocalRotation, myLocalScale);
    if (myParent != nullptr)
    {
        // The parent is rebuilt first, so a chain of dirty ancestors is rebuilt from the root down
        // before this global matrix is computed.
        if (myParent->myIsDirty)
            myParent->UpdateMatrices();
        myGlobalMatrix = myLocalMatrix * myParent->myGlobalMatrix;
    }
    else
    {
        myGlobalMatrix = myLocalMatrix;
    }
    myIsDirty = false;
}

bool Transform::IsSelfOrAncestorOf(const Transform* aOther) const
{
    // Walks up from aOther. Example: if A is B's parent, A.IsSelfOrAncestorOf(B) is true, so A
    // cannot be parented under B.
    for (const Transform* node = aOther; node != nullptr; node = node->myParent)
    {
        if (node == this)
            return true;
    }
    return false;
}

bool Transform::CanParentUnder(const Transform* aParent) const
{
    // Null means unparenting, which is always allowed.
    if (aParent == nullptr || !IsSelfOrAncestorOf(aParent))
        return true;
    // A cycle would recurse without end through every matrix update and dirty flag.
    LogScene.Log(Logger::LogLevel::Error,
                 "Failed to parent '{}' under '{}'! A transform cannot be parented under itself or its descendants.",
                 NameOf(this), NameOf(aParent));
    return false;
}

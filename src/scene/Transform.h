#pragma once
// Position, rotation and scale of a game object relative to its parent, with world and local
// matrices computed lazily. Row vectors: a point transforms as (p, 1) × M; rows 0, 1 and 2 of a
// matrix are the scaled right, up and forward axes and row 3 the position; world = local × parent.

#include <vector>

#include "foundation/Matrix4x4.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

class GameObject;

class Transform
{
public:
    using Vector3f = CommonUtilities::Vector3<float>;
    using Matrix4x4f = CommonUtilities::Matrix4x4<float>;

    Transform() = default;
    // Leaves the parent and lets the children go, so nothing keeps pointing at it.
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* GetGameObject() const { return myGameObject; }

    // World values. A root answers with its local values.
    Vector3f GetPosition() const;
    Quaternion GetRotation() const;
    // Lengths of the world matrix rows: never negative for a child.
    Vector3f GetScale() const;

    const Vector3f& GetLocalPosition() const { return myLocalPosition; }
    const Quaternion& GetLocalRotation() const { return myLocalRotation; }
    const Vector3f& GetLocalScale() const { return myLocalScale; }

    // World axes: rows of the world matrix, scaled, not normalised.
    Vector3f GetRight() const;
    Vector3f GetUp() const;
    Vector3f GetForward() const;
    Vector3f GetLeft() const { return -GetRight(); }
    Vector3f GetDown() const { return -GetUp(); }
    Vector3f GetBackward() const { return -GetForward(); }

    Matrix4x4f GetGlobalMatrix() const;
    const Matrix4x4f& GetLocalMatrix() const;
    // (p, 1) × world matrix.
    Vector3f TransformPoint(const Vector3f& aPoint) const;

    Transform* GetParent() const { return myParent; }
    const std::vector<Transform*>& GetChildren() const { return myChildren; }

    // World position and rotation: the local value is solved through the parent.
    void SetPosition(const Vector3f& aPosition);
    void SetPosition(float aX, float aY, float aZ) { SetPosition(Vector3f(aX, aY, aZ)); }
    void SetRotation(const Quaternion& aRotation);
    // Euler angles in radians: the turn about Z first, then X, then Y.
    void SetRotation(const Vector3f& aEulerAngles);

    void SetLocalPosition(const Vector3f& aPosition);
    void SetLocalRotation(const Quaternion& aRotation);
    void SetScale(const Vector3f& aScale);
    void SetLocalMatrix(const Matrix4x4f& aMatrix);
    void SetGlobalMatrix(const Matrix4x4f& aMatrix);

    // A turn in world space on top of the current world rotation.
    void Rotate(const Quaternion& aRotation);
    void Rotate(const Vector3f& aEulerAngles);
    // A turn about the object's own axes: local := local × aRotation.
    void RotateLocal(const Quaternion& aRotation);
    void RotateLocal(const Vector3f& aEulerAngles);

    // A move along the object's own axes, without scale.
    void TranslateLocal(const Vector3f& aOffset);
    void MoveForward(float aDistance) { TranslateLocal(Vector3f(0.0f, 0.0f, aDistance)); }
    void MoveBackward(float aDistance) { TranslateLocal(Vector3f(0.0f, 0.0f, -aDistance)); }
    void MoveUp(float aDistance) { TranslateLocal(Vector3f(0.0f, aDistance, 0.0f)); }

    // Turns the forward axis along aDirection, the right axis along aUp × aDirection. A zero
    // direction changes nothing; an up vector that is zero or parallel gives the right axis (1, 0, 0).
    void LookInDirection(const Vector3f& aDirection, const Vector3f& aUp);
    void LookInDirection(float aX, float aY, float aZ, const Vector3f& aUp)
    {
        LookInDirection(Vector3f(aX, aY, aZ), aUp);
    }
    void LookAt(const Vector3f& aTarget, const Vector3f& aUp);

    // Keeps the local values, so the world pose follows the new parent. Null makes a root.
    void SetParent(Transform* aParent);
    // Keeps the world pose.
    void SetParentKeepGlobal(Transform* aParent);
    void AddChild(Transform* aChild);
    void RemoveChild(Transform* aChild);
    void DetachChildren();

    // Flags this transform and its whole subtree.
    void MarkDirty();
    bool IsDirty() const { return myIsDirty; }
    // Recomputes the local and world matrices, bringing dirty ancestors up to date first.
    void UpdateMatrices() const;

private:
    friend class GameObjectManager;

    // True when aOther is this transform or lies below it: parenting this under aOther would make
    // a cycle.
    bool IsSelfOrAncestorOf(const Transform* aOther) const;
    // Refuses (with a log line) a parent that would make a cycle.
    bool CanParentUnder(const Transform* aParent) const;
    void EnsureUpdated() const
    {
        if (myIsDirty)
            UpdateMatrices();
    }

    // The matrices are caches of the local values and the parent chain.
    mutable Matrix4x4f myGlobalMatrix;
    mutable Matrix4x4f myLocalMatrix;
    Vector3f myLocalPosition;
    Vector3f myLocalScale{1.0f, 1.0f, 1.0f};
    Quaternion myLocalRotation;
    std::vector<Transform*> myChildren;
    Transform* myParent = nullptr;
    GameObject* myGameObject = nullptr;
    mutable bool myIsDirty = false;
};

#pragma once
// Skeletons, clips and skinned models built in code, and a listener that collects what an
// animation player fires.

#include "assets/AnimationClip.h"
#include "foundation/Event.h"
#include "foundation/Matrix4x4.h"
#include "graphics/AnimatedModel.h"
#include "graphics/MeshData.h"
#include "graphics/Skeleton.h"
#include "graphics/assets/AnimatedModelAsset.h"

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AnimationTest
{
using Matrix4x4f = CommonUtilities::Matrix4x4<float>;
using Vector3f = CommonUtilities::Vector3<float>;

struct JointSpec
{
    std::string myName;
    std::int32_t myParent;
    Vector3f myBindPosition; // model space, the inverse bind is the opposite translation
};

inline Skeleton MakeSkeleton(const std::vector<JointSpec>& someJoints)
{
    Skeleton skeleton;
    for (std::size_t i = 0; i < someJoints.size(); ++i)
    {
        SkeletonJoint joint;
        joint.myName = someJoints[i].myName;
        joint.myParent = someJoints[i].myParent;
        joint.myBindPoseInverse = Matrix4x4f::CreateTranslation(someJoints[i].myBindPosition * -1.0f);
        skeleton.myJoints.push_back(joint);
        skeleton.myJointNameToIndex.emplace(joint.myName, i);
    }
    return skeleton;
}

// Root at the origin, Hip 10 cm up, Knee 30 cm up: the chain most tests animate.
inline Skeleton ChainSkeleton()
{
    return MakeSkeleton({{"Root", -1, {0, 0, 0}}, {"Hip", 0, {0, 10, 0}}, {"Knee", 1, {0, 30, 0}}});
}

inline JointTransform Joint(Vector3f aPosition, Quaternion aRotation = {}, Vector3f aScale = {1, 1, 1})
{
    JointTransform joint;
    joint.myTranslation = aPosition;
    joint.myRotation = aRotation;
    joint.myScale = aScale;
    return joint;
}

inline AnimationClip MakeClip(float aFramesPerSecond, float aDuration, std::vector<AnimationClip::Frame> someFrames)
{
    AnimationClip clip;
    clip.myFramesPerSecond = aFramesPerSecond;
    clip.myDuration = aDuration;
    clip.myFrames = std::move(someFrames);
    return clip;
}

// Two frames (0 and 0.5 s of a 1 s clip) holding Hip at aHipPosition and Knee 20 cm above it.
inline AnimationClip HoldClip(Vector3f aHipPosition, float aFramesPerSecond = 2.0f)
{
    const AnimationClip::Frame frame{{"Hip", Joint(aHipPosition)}, {"Knee", Joint({0, 20, 0})}};
    return MakeClip(aFramesPerSecond, 1.0f, {frame, frame});
}

inline std::shared_ptr<AnimatedModelAsset> MakeModel(Skeleton aSkeleton, const char* aName = "SK_Chain")
{
    MeshData mesh;
    mesh.SetGeometry({{0, 0, 0, 3, 0}}, std::vector<MeshVertex>(3), std::vector<std::uint32_t>(3));
    auto asset = std::make_shared<AnimatedModelAsset>();
    asset->myName = aName;
    asset->myResource = std::make_unique<AnimatedModel>();
    asset->myResource->InitWithSkeleton(aName, mesh, {}, {}, std::move(aSkeleton));
    return asset;
}

// Collects the values of the events it is subscribed to, in the order they arrived.
class EventLog
{
public:
    EventLog(CommonUtilities::TEventManager& aManager, const std::vector<const char*>& someIds)
    {
        myListener.SetEventManager(&aManager);
        for (const char* id : someIds)
            myListener.Subscribe(CommonUtilities::TStringHash<char>(id));
    }

    // What arrived since the previous call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> values;
        CommonUtilities::Event event;
        while (myListener.PollEvent(event))
            values.push_back(std::any_cast<std::string>(event.myPayload));
        return values;
    }

private:
    CommonUtilities::TEventListener myListener;
};

inline bool Near(const Matrix4x4f& aMatrix, const Matrix4x4f& anExpected, float aTolerance = 1e-4f)
{
    for (std::size_t i = 0; i < 16; ++i)
        if (!(std::fabs(aMatrix[i] - anExpected[i]) <= aTolerance))
            return false;
    return true;
}

inline std::string Describe(const Matrix4x4f& aMatrix)
{
    std::string text;
    for (std::size_t r = 0; r < 4; ++r)
    {
        text += "\n  ";
        for (std::size_t c = 0; c < 4; ++c)
            text += std::to_string(aMatrix(r, c)) + " ";
    }
    return text;
}
} // namespace AnimationTest

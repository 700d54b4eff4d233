// Which animated instance of the frame the see-through pass draws.

#include "graphics/AnimatedMeshInstance.h"
#include "graphics/AnimatedModel.h"
#include "graphics/PlayerInstance.h"
#include "graphics/Skeleton.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/records/FrameRenderLists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An empty name leaves the asset without a resource, giving a model-less instance; any other name
// gets an AnimatedModel initialised with that name and an empty mesh, bounds and skeleton.
AnimatedMeshInstance InstanceOf(const std::string& aModelName)
{
    auto asset = std::make_shared<AnimatedModelAsset>();
    if (!aModelName.empty())
    {
        asset->myResource = std::make_unique<AnimatedModel>();
        asset->myResource->InitWithSkeleton(aModelName, MeshData(), ModelBounds(), BoundingSphere(), Skeleton());
    }
    AnimatedMeshInstance instance;
    instance.SetModel(asset, nullptr, CommonUtilities::Matrix4x4<float>());
    return instance;
}

const AnimatedMeshInstance* Find(const std::vector<AnimatedMeshInstance>& someInstances)
{
    FrameRenderLists lists;
    // The lists point at the vector's own storage, so the returned pointer can be compared with an
    // element's address.
    lists.myAnimatedMeshInstances = {someInstances.data(), someInstances.size()};
    return FindPlayerInstance(lists);
}

TEST(PlayerInstance, TheFirstInstanceWhoseModelNameHoldsSKPlayerIsThePlayer)
{
    const std::vector<AnimatedMeshInstance> scene{InstanceOf("SK_Enemy"), InstanceOf(""), InstanceOf("SK_Player_Hero"),
                                                  InstanceOf("SK_Player")};
    // SK_Player_Hero comes before the exact SK_Player, so the first name containing SK_Player
    // wins, not an exact match.
    EXPECT_EQ(Find(scene), &scene[2]);

    // A menu scene: enemies, a model-less instance, a name that only nearly matches.
    const std::vector<AnimatedMeshInstance> menu{InstanceOf("SK_Enemy"), InstanceOf(""), InstanceOf("SK_player")};
    EXPECT_EQ(Find(menu), nullptr);
    EXPECT_EQ(Find({}), nullptr);
}
} // namespace

// The nav-mesh, skinned-model, animation and animation-events assets found by name through the
// registry under the start-up registrations.

#include "assets/AssetTestSupport.h"

#include "app/AssetTypeRegistration.h"
#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/AnimationEventsAsset.h"
#include "assets/AnimationFile.h"
#include "assets/MeshFile.h"
#include "assets/NavMeshBuilder.h"
#include "graphics/AnimatedModel.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "scene/NavMesh.h"
#include "scene/NavMeshAsset.h"

namespace
{
// A minimal skinned model: one submesh, three vertices forming one triangle, and a single root
// joint with parent -1 and an identity matrix.
BinaryMeshFileContents OneTriangleModel()
{
    BinaryMeshFileContents contents;
    contents.Name = "SK_Blob";
    contents.Submeshes = {{"All", {0, 0, 3, 3, 0}}};
    contents.Vertices.resize(3);
    contents.Indices = {0, 1, 2};
    contents.Joints = {{"Root", -1, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    contents.JointMap = {{"Root", 0}};
    return contents;
}

// A one-frame clip with zero duration, whose only frame holds an entry for the model's root joint.
BinaryAnimationFileContents StillClip()
{
    BinaryAnimationFileContents contents;
    contents.Frames.resize(1);
    contents.Frames[0]["Root"] = {};
    contents.Duration = 0.0f;
    contents.FramesPerSecond = 30.0f;
    return contents;
}
} // namespace

class CharacterAndNavMeshLookup : public AssetTests::RegistryFixture
{
};

TEST_F(CharacterAndNavMeshLookup, EachTypeIsFoundByNameAndPrefixRule)
{
    // Three points forming one triangle, so the loaded nav mesh must hold exactly one.
    myTree.WriteAsset("Levels/NM_Gym.bnm",
                      WriteNavMeshFile(BuildNavMeshFileContents({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, {{0, 1, 2}})));
    myTree.WriteAsset("Characters/SK_Blob.bm", MeshFile::Write(OneTriangleModel()));
    myTree.WriteAsset("Characters/A_Blob_Still.ba", WriteAnimationFile(StillClip()));
    // An events file with a single event at half a second; its AE_ prefix and .json extension
    // select the events type.
    myTree.WriteAsset("Characters/AE_Blob_Still.json", R"({ "Events": [ { "ID": "BLINK", "Time": 0.5 } ] })");
    // A skinned-model file under a name of the wrong kind.
    myTree.WriteAsset("Characters/Blob.bm", MeshFile::Write(OneTriangleModel()));
    AssetTypeRegistration::RegisterAssetTypes(*myRegistry);
    myRegistry->ScanAssetFolder();

    // The file is NM_Gym; looking it up in lower case checks that the name match ignores case.
    const auto navMesh = myRegistry->GetAsset<NavMeshAsset>("nm_gym");
    ASSERT_NE(navMesh, nullptr);
    EXPECT_EQ(navMesh->myResource->GetTriangles().size(), 1u);

    const auto model = myRegistry->GetAsset<AnimatedModelAsset>("SK_Blob");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->myResource->GetName(), "SK_Blob");
    EXPECT_EQ(myRegistry->GetAsset<AnimatedModelAsset>("Blob"), nullptr) << "skinned models are named SK_";

    const auto clip = myRegistry->GetAsset<AnimationAsset>("A_Blob_Still");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->myResource->myFrames.size(), 1u);

    const auto events = myRegistry->GetAsset<AnimationEventsAsset>("AE_Blob_Still");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->GetEvents().size(), 1u);
    EXPECT_EQ(events->GetEvents()[0].ID, "BLINK");
    // Asking the animation type for the events file, with its extension, finds nothing.
    EXPECT_EQ(myRegistry->GetAsset<AnimationAsset>("AE_Blob_Still.json"), nullptr) << "an events file is no animation";
}

/*
 * Checks what static mesh components submit to the render data. A component without a model
 * submits nothing. A parent's move reaches the child's next record, and two components give two
 * records. An object destroyed mid-frame is still drawn that frame. The tests use a small model
 * built in memory and the fixture's Frame, which clears the lists and then updates every object
 * once.
 */
#include "ComponentTestSupport.h"

#include "graphics/MeshData.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/StaticMeshComponent.h"

namespace
{
// Builds a model named "SM_Test" from two submeshes over three vertices and six indices. Its
// material list has two entries, one per submesh.
std::shared_ptr<StaticModelAsset> TwoSlotModel()
{
    std::vector<Submesh> submeshes{{0, 0, 0, 3, 0}, {0, 3, 0, 3, 1}};
    MeshData mesh;
    mesh.SetGeometry(std::move(submeshes), std::vector<MeshVertex>(3), std::vector<std::uint32_t>(6));
    auto asset = std::make_shared<StaticModelAsset>();
    asset->myName = "SM_Test";
    asset->myResource = std::make_unique<Model>();
    asset->myResource->Init("SM_Test", mesh, {}, {});
    return asset;
}

using StaticMeshComponentTest = ComponentTest::FrameTest;

// Destroys its target during its own update, before the target's update in the same frame.
class Killer : public Component
{
public:
    // Holds the object it will destroy, and never owns it.
    explicit Killer(GameObject* aTarget) : myTarget(aTarget) {}
    // On the first update this destroys the target and then forgets it, so later frames never
    // touch the pointer again.
    void Update(float) override
    {
        if (myTarget != nullptr)
            myTarget->Destroy();
        myTarget = nullptr;
    }

private:
    GameObject* myTarget;
};
} // namespace

TEST_F(StaticMeshComponentTest, WithoutAModelNothingIsSubmitted)
{
    Create("Empty")->AddComponent<StaticMeshComponent>();
    Frame();
    EXPECT_TRUE(myRenderData.GetMeshInstances().myItems.empty());
}

// The child sits 5 up from its parent. Moving the parent to x 100 shows up in the next record as
// (100, 5), the child's world position.
TEST_F(StaticMeshComponentTest, AMovedParentMovesTheNextRecord)
{
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child");
    child->GetTransform().SetParent(&parent->GetTransform());
    child->GetTransform().SetPosition(0.0f, 5.0f, 0.0f);
    child->AddComponent<StaticMeshComponent>()->SetModel(TwoSlotModel());
    Frame();
    ASSERT_EQ(myRenderData.GetMeshInstances().myItems.size(), 1u);
    EXPECT_FLOAT_EQ(myRenderData.GetMeshInstances().myItems[0].GetTransform()(3, 1), 5.0f);

    parent->GetTransform().SetPosition(100.0f, 0.0f, 0.0f);
    Frame();
    ASSERT_EQ(myRenderData.GetMeshInstances().myItems.size(), 1u);
    EXPECT_FLOAT_EQ(myRenderData.GetMeshInstances().myItems[0].GetTransform()(3, 0), 100.0f);
    EXPECT_FLOAT_EQ(myRenderData.GetMeshInstances().myItems[0].GetTransform()(3, 1), 5.0f);
}

// Records come out in the order the components were added. The static flag belongs to each
// component, so only the first record has it.
TEST_F(StaticMeshComponentTest, TwoComponentsGiveTwoRecordsSharingModelAndMaterialsAndTheStaticFlag)
{
    GameObject* object = Create("Twice");
    const auto model = TwoSlotModel();
    StaticMeshComponent* first = object->AddComponent<StaticMeshComponent>();
    StaticMeshComponent* second = object->AddComponent<StaticMeshComponent>();
    first->SetModel(model);
    second->SetModel(model);
    first->SetStatic(true);
    EXPECT_EQ(first->GetModel().GetMaterialList().size(), 2u);
    Frame();
    const auto& items = myRenderData.GetMeshInstances().myItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].GetModelAsset(), model);
    EXPECT_EQ(items[1].GetModelAsset(), model);
    EXPECT_TRUE(items[0].IsStatic());
    EXPECT_FALSE(items[1].IsStatic());
}

// The killer is created first, so it updates before the doomed object. Destroy only marks the
// object, so it still updates and submits that frame. It is removed before the next frame, which
// submits nothing.
TEST_F(StaticMeshComponentTest, AnObjectDestroyedDuringAFrameIsSubmittedThatFrameNotTheNext)
{
    GameObject* killer = Create("Killer");
    GameObject* doomed = Create("Doomed");
    doomed->AddComponent<StaticMeshComponent>()->SetModel(TwoSlotModel());
    killer->AddComponent<Killer>(doomed);
    Frame();
    EXPECT_EQ(myRenderData.GetMeshInstances().myItems.size(), 1u);
    Frame();
    EXPECT_TRUE(myRenderData.GetMeshInstances().myItems.empty());
}

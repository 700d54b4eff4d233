// The geometry pass's batching of deferred static meshes, checked against a plain reading of its
// rules (kept meshes nearer first, equal distances in list order; one batch per model name and
// material equality, in the order of each batch's first mesh, transforms in mesh order) over
// level-sized lists, frame after frame on one batcher.

#include "FrustumTestSupport.h"

#include "graphics/InstanceBatcher.h"
#include "graphics/Material.h"
#include "graphics/MaterialDomainSplit.h"
#include "graphics/MeshInstance.h"
#include "graphics/Model.h"
#include "graphics/assets/StaticModelAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using CommonUtilities::Vector4;
using MaterialList = std::vector<std::shared_ptr<Material>>;

// The camera's view, from 10 cm to 1 km.
FrustumPlanes CameraFrustum()
{
    return GraphicsTest::CameraFrustum(10.0f, 100000.0f);
}

// A one-submesh model (or two, material indices 0 and 1) with a 10 cm sphere at its origin.
std::shared_ptr<StaticModelAsset> MakeModel(const std::string& aName, int aSlotCount = 1)
{
    std::vector<Submesh> submeshes;
    for (int slot = 0; slot < aSlotCount; ++slot)
        submeshes.push_back({0, static_cast<std::uint32_t>(slot * 3), 0, 3, static_cast<std::uint32_t>(slot)});
    MeshData mesh;
    mesh.SetGeometry(std::move(submeshes), std::vector<MeshVertex>(3), std::vector<std::uint32_t>(3 * aSlotCount));
    BoundingSphere sphere;
    sphere.myRadius = 10.0f;
    auto asset = std::make_shared<StaticModelAsset>();
    asset->myName = aName;
    asset->myResource = std::make_unique<Model>();
    asset->myResource->Init(aName, mesh, {}, sphere);
    return asset;
}

Matrix4x4<float> At(float anX, float aY, float aZ)
{
    Matrix4x4<float> world;
    world.SetTranslation({anX, aY, aZ});
    return world;
}

struct ExpectedBatch
{
    const MeshInstance* myFirst;
    std::vector<Matrix4x4<float>> myTransforms;
};

std::vector<ExpectedBatch> Expected(const std::vector<const MeshInstance*>& someList, const FrustumPlanes& somePlanes)
{
    std::vector<const MeshInstance*> kept;
    for (const MeshInstance* mesh : someList)
    {
        if (!mesh->GetModel())
            continue;
        const Vector3<float> centre = mesh->GetTransform().GetTranslation();
        bool inside = true;
        for (const Vector4<float>& plane : somePlanes)
            inside = inside && plane.x * centre.x + plane.y * centre.y + plane.z * centre.z - plane.w + 10.0f >= 0.0f;
        if (inside)
            kept.push_back(mesh);
    }
    auto distance = [](const MeshInstance* aMesh) {
        const Vector3<float> p = aMesh->GetTransform().GetTranslation();
        return p.x * p.x + p.y * p.y + p.z * p.z;
    };
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const MeshInstance* a, const MeshInstance* b) { return distance(a) < distance(b); });
    // Every material made here has the default (equal) description: a material list's class is
    // its model's name and which of its entries are empty. An empty list joins nothing.
    std::vector<ExpectedBatch> batches;
    std::map<std::pair<std::string, std::vector<bool>>, std::size_t> batchOfClass;
    for (const MeshInstance* mesh : kept)
    {
        std::vector<bool> entries;
        for (const auto& material : mesh->GetMaterialList())
            entries.push_back(material != nullptr);
        std::size_t batch = batches.size();
        if (!entries.empty())
            batch = batchOfClass.try_emplace({mesh->GetModel()->GetName(), entries}, batches.size()).first->second;
        if (batch == batches.size())
            batches.push_back({mesh, {}});
        batches[batch].myTransforms.push_back(mesh->GetTransform());
    }
    return batches;
}

void ExpectBatches(const InstanceBatcher& aBatcher, const std::vector<ExpectedBatch>& someExpected)
{
    ASSERT_EQ(aBatcher.Batches().size(), someExpected.size());
    // Each batch written into its own array, filled beforehand with a value no mesh has.
    std::vector<std::vector<Matrix4x4<float>>> written;
    std::vector<std::byte*> destinations;
    for (const InstanceBatcher::Batch& batch : aBatcher.Batches())
    {
        written.emplace_back(batch.myCount + 1, Matrix4x4<float>::CreateScale({-1.0f, -1.0f, -1.0f}));
        destinations.push_back(reinterpret_cast<std::byte*>(written.back().data()));
    }
    aBatcher.WriteTransforms(destinations);
    for (std::size_t i = 0; i < someExpected.size(); ++i)
    {
        const InstanceBatcher::Batch& batch = aBatcher.Batches()[i];
        EXPECT_EQ(batch.myFirst, someExpected[i].myFirst) << "batch " << i;
        ASSERT_EQ(batch.myCount, someExpected[i].myTransforms.size()) << "batch " << i;
        for (std::size_t t = 0; t < batch.myCount; ++t)
            ASSERT_TRUE(written[i][t] == someExpected[i].myTransforms[t]) << "batch " << i << ", transform " << t;
        EXPECT_TRUE(written[i][batch.myCount] == Matrix4x4<float>::CreateScale({-1.0f, -1.0f, -1.0f}))
            << "batch " << i << " written past its end";
    }
}
} // namespace

// Hand-checked: ties keep the list's order, a second model object of the same name joins, a
// mesh without materials stands alone, an empty entry only meets empty entries, culled and
// model-less meshes are left out, a mesh listed twice is drawn twice.
TEST(InstanceBatcher, OrdersNearerFirstAndGroupsByNameAndMaterials)
{
    const auto cube = MakeModel("SM_Cube");
    const auto twin = MakeModel("SM_Cube");
    const auto other = MakeModel("SM_Other");
    const auto twoSlots = MakeModel("SM_Two", 2);
    const auto a = std::make_shared<Material>();
    const auto b = std::make_shared<Material>();
    std::vector<MeshInstance> meshes(9);
    meshes[0].SetModel(cube, At(30, 0, 100));   // ties with 1 (mirrored)
    meshes[1].SetModel(twin, At(-30, 0, 100));  // same name, other material object: joins 0
    meshes[2].SetModel(other, At(0, 0, 50));    // nearest
    meshes[3].SetModel(cube, At(0, 0, -200));   // behind the camera
    meshes[4].SetModel(nullptr, At(0, 0, 60));  // no model
    meshes[5].SetModel(twoSlots, At(0, 0, 70)); // an empty second entry
    meshes[6].SetModel(twoSlots, At(0, 0, 80)); // two materials: not with 5
    meshes[8].SetModel(twoSlots, At(0, 0, 90)); // an empty second entry too: joins 5
    meshes[0].SetMaterial(0, a);
    meshes[1].SetMaterial(0, b);
    meshes[2].SetMaterial(0, a);
    meshes[3].SetMaterial(0, a);
    meshes[5].SetMaterial(0, a);
    meshes[6].SetMaterial(0, a);
    meshes[6].SetMaterial(1, b);
    meshes[7].SetModel(MakeModel("SM_Cube", 0), At(0, 0, 40)); // no materials: alone
    meshes[8].SetMaterial(0, b);
    std::vector<const MeshInstance*> list;
    for (const MeshInstance& mesh : meshes)
        list.push_back(&mesh);
    list.push_back(&meshes[2]); // listed twice

    InstanceBatcher batcher;
    batcher.Build(list, {0, 0, 0}, CameraFrustum());
    const std::vector<ExpectedBatch> expected = {{&meshes[7], {At(0, 0, 40)}},
                                                 {&meshes[2], {At(0, 0, 50), At(0, 0, 50)}},
                                                 {&meshes[5], {At(0, 0, 70), At(0, 0, 90)}},
                                                 {&meshes[6], {At(0, 0, 80)}},
                                                 {&meshes[0], {At(30, 0, 100), At(-30, 0, 100)}}};
    ExpectBatches(batcher, expected);
}

// A level's lists on one batcher, frame after frame: distances over every digit of the sort key
// (centimetres to a kilometre), many exact ties, models under shared names, several material
// objects per class, then a smaller frame of other meshes and an all-equal frame; the same
// taken straight from the meshes, listed once per deferred entry.
TEST(InstanceBatcher, LevelSizedFramesMatchThePlainOrderAndGrouping)
{
    std::vector<std::shared_ptr<StaticModelAsset>> models;
    for (int i = 0; i < 600; ++i)
        models.push_back(MakeModel("SM_Level" + std::to_string(i % 400), 1 + i % 2));
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 7; ++i)
        materials.push_back(std::make_shared<Material>());

    auto makeFrame = [&](int aCount, int aSeed, bool anAllEqual) {
        std::vector<MeshInstance> meshes(static_cast<std::size_t>(aCount));
        std::uint32_t state = static_cast<std::uint32_t>(aSeed);
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < aCount; ++i)
        {
            const auto& model = models[next() % models.size()];
            // Mirrored x gives exact ties; z spreads from 20 cm to 1 km; some fall outside the view.
            const float z =
                anAllEqual ? 500.0f : 20.0f + static_cast<float>(next() % 4096) * (next() % 4 == 0 ? 24.0f : 0.1f);
            const float x = anAllEqual ? 0.0f : static_cast<float>(static_cast<int>(next() % 96) - 48) * (z / 40.0f);
            meshes[static_cast<std::size_t>(i)].SetModel(model, At(x, 0, z));
            const std::size_t slots = meshes[static_cast<std::size_t>(i)].GetMaterialList().size();
            for (std::size_t slot = 0; slot < slots; ++slot)
                if (next() % 8 != 0) // an entry left empty now and then
                    meshes[static_cast<std::size_t>(i)].SetMaterial(slot, materials[next() % materials.size()]);
        }
        return meshes;
    };

    InstanceBatcher batcher;
    InstanceBatcher deferredBatcher;
    const FrustumPlanes planes = CameraFrustum();
    const struct
    {
        int myCount;
        int mySeed;
        bool myAllEqual;
    } frames[] = {{16000, 1, false}, {3000, 2, false}, {16000, 3, false}, {2000, 4, true}, {500, 5, false}};
    for (const auto& frame : frames)
    {
        SCOPED_TRACE(::testing::Message() << frame.myCount << " meshes, seed " << frame.mySeed);
        const std::vector<MeshInstance> meshes = makeFrame(frame.myCount, frame.mySeed, frame.myAllEqual);
        std::vector<const MeshInstance*> list;
        for (const MeshInstance& mesh : meshes)
        {
            list.push_back(&mesh);
            if (mesh.GetMaterialList().size() == 2)
                list.push_back(&mesh); // listed once per deferred entry
        }
        batcher.Build(list, {0, 0, 0}, planes);
        const std::vector<ExpectedBatch> expected = Expected(list, planes);
        ASSERT_GT(expected.size(), 50u);
        ExpectBatches(batcher, expected);

        // Straight from the meshes: listed as the domain split lists them (these materials are
        // all of the forward domain, so only empty entries count, once each).
        std::vector<const MeshInstance*> deferred;
        std::vector<const MeshInstance*> forward;
        SplitByMaterialDomain(meshes, deferred, forward);
        ASSERT_FALSE(deferred.empty());
        ASSERT_FALSE(forward.empty());
        deferredBatcher.BuildDeferred(meshes, {0, 0, 0}, planes);
        ExpectBatches(deferredBatcher, Expected(deferred, planes));
    }
}

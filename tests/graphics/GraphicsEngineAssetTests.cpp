// Textures loaded by name and the GPU buffers a model gets at its first draw.

#include "graphics/MaterialTestSupport.h"

#include "graphics/AnimatedModel.h"
#include "graphics/Model.h"
#include "graphics/Sprite2D.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/rhi/RhiResourceQueue.h"
#include "graphics/rhi/RhiTexture.h"

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

using namespace MaterialTest;

namespace
{
// Tests in this fixture get Engine(), Rhi(), ourTree, Make and Desc from MaterialSuite, and add
// Quad to build a model that has not yet been prepared.
class GraphicsEngineAssets : public MaterialSuite
{
protected:
    // Builds a static model asset from four default-constructed vertices and six indices, which
    // form the triangles 0-1-2 and 0-2-3. The geometry sits only in the mesh data, and the tests
    // below expect its GPU buffers to be made by PrepareModel.
    static std::shared_ptr<StaticModelAsset> Quad(const std::string& aName)
    {
        std::vector<MeshVertex> vertices(4);
        MeshData mesh;
        mesh.SetGeometry({{0, 0, 0, 6, 0}}, std::move(vertices), {0, 1, 2, 0, 2, 3});
        auto asset = std::make_shared<StaticModelAsset>();
        asset->myName = aName;
        asset->myResource = std::make_unique<Model>();
        // The asset name is passed to Init as well, and the prepared buffers are later named after
        // it.
        asset->myResource->Init(aName, mesh, {}, {});
        return asset;
    }
};
} // namespace

// The registry key is the lowercased file stem, while the GPU resource keeps the file's casing:
// T_DefaultTexture_C.dds is found as "t_defaulttexture_c" and its debug name is
// "T_DefaultTexture_C".
TEST_F(GraphicsEngineAssets, TexturesLoadByNameAndAreNamedAfterTheFileStem)
{
    const auto albedo = AssetRegistry::Get()->GetAsset<TextureAsset>("t_defaulttexture_c");
    ASSERT_NE(albedo, nullptr) << "the content target writes T_DefaultTexture_C.dds";
    ASSERT_NE(albedo->myResource, nullptr);
    const Texture& texture = *albedo->myResource;
    ASSERT_NE(texture.myResource, nullptr);
    EXPECT_EQ(RHI::GetDebugName(texture.myResource.get()), "T_DefaultTexture_C");
    EXPECT_NE(texture.myShaderResourceView, nullptr);
    EXPECT_GT(texture.GetSize().x, 0.0f);
    EXPECT_GT(texture.GetSize().y, 0.0f);
}

// There are two failure paths. The engine's LoadTexture on a file that does not exist returns
// false and logs an error. TextureAsset::Load on a file it cannot read logs an error and a
// warning, yet still leaves a Texture object behind with no GPU resource and no view.
TEST_F(GraphicsEngineAssets, ATextureThatCannotBeReadIsRefusedWithItsReasons)
{
    {
        LogCapture log;
        Texture texture;
        const auto missing = ourTree->AssetRoot() / "Textures" / "T_Missing.dds";
        EXPECT_FALSE(Engine().LoadTexture(missing, texture));
        EXPECT_TRUE(log.Contains("[  ERROR  ] [GraphicsEngine] Failed to load Texture '" + missing.string() +
                                 "'! Couldn't open file."))
            << log.Text();
    }
    {
        LogCapture log;
        TextureAsset broken;
        const auto path = ourTree->AssetRoot() / "Textures" / "T_Broken.dds";
        EXPECT_FALSE(broken.Load(path));
        EXPECT_TRUE(log.Contains("Failed to create Texture 'T_Broken'!")) << log.Text();
        EXPECT_TRUE(log.Contains("[ WARNING ] [Asset] texture asset " + path.string() + " could not be loaded"))
            << log.Text();
        ASSERT_NE(broken.myResource, nullptr) << "the asset keeps an empty texture";
        EXPECT_EQ(broken.myResource->myResource, nullptr);
        EXPECT_EQ(broken.myResource->myShaderResourceView, nullptr);
    }
}

// The "T_" prefix is checked on the file name, not on the whole path. "Textures/T_Rock_C.dds"
// passes although the path starts with the directory. A lowercase "t_" fails, and so does a "T_"
// that is not at the start of the name. Nothing needs to follow the prefix.
TEST(TextureAssetNames, OnlyTexturePrefixPasses)
{
    TextureAsset asset;
    EXPECT_TRUE(asset.ValidatePath("Textures/T_Rock_C.dds"));
    EXPECT_TRUE(asset.ValidatePath("T_.dds"));
    EXPECT_FALSE(asset.ValidatePath("t_Rock_C.dds"));
    EXPECT_FALSE(asset.ValidatePath("Rock_T_.dds"));
}

// The first PrepareModel makes buffers named <asset>_VX and <asset>_IX, and the vertex buffer is
// sized for the four vertices. A second call on the same model must keep the same buffer and queue
// no new creation.
TEST_F(GraphicsEngineAssets, AModelIsPreparedOnceUnderItsNames)
{
    const auto model = Quad("SM_Quad");
    RhiResourceQueue& queue = Rhi().GetResourceQueue();
    ASSERT_TRUE(Engine().PrepareModel(*model));
    const MeshData& mesh = model->myResource->GetMeshData();
    ASSERT_TRUE(mesh.myVertexBuffer.IsValid());
    ASSERT_TRUE(mesh.myIndexBuffer.IsValid());
    EXPECT_EQ(mesh.myVertexBuffer.myName, "SM_Quad_VX");
    EXPECT_EQ(mesh.myIndexBuffer.myName, "SM_Quad_IX");
    EXPECT_EQ(mesh.myVertexBuffer.myByteSize, 4 * sizeof(MeshVertex));

    const RhiBuffer* vertexBuffer = mesh.myVertexBuffer.myBuffer.get();
    // The count is taken before the second call, and the queue is flushed after it. Any creation
    // the call had queued would therefore raise the count.
    const std::size_t created = queue.GetCreatedCount();
    ASSERT_TRUE(Engine().PrepareModel(*model));
    EXPECT_EQ(mesh.myVertexBuffer.myBuffer.get(), vertexBuffer);
    Rhi().ProcessResourceQueue();
    EXPECT_EQ(queue.GetCreatedCount(), created) << "a prepared model makes nothing";
}

// Each of the 8 rounds releases 4 threads together through the barrier onto one new model. Every
// call must succeed, and every thread must see the same vertex buffer. After the flush, exactly
// one vertex buffer and one index buffer exist for the round.
TEST_F(GraphicsEngineAssets, RenderThreadsRacingOnANewModelMakeItsBuffersOnce)
{
    constexpr int threadCount = 4;
    RhiResourceQueue& queue = Rhi().GetResourceQueue();
    for (int round = 0; round < 8; ++round)
    {
        // A new name each round gives an unprepared model with its own buffer names.
        const auto model = Quad("SM_Raced" + std::to_string(round));
        // Flushing before the snapshot means the later difference counts only this round's
        // creations.
        Rhi().ProcessResourceQueue();
        const std::size_t created = queue.GetCreatedCount();
        std::barrier start(threadCount);
        std::atomic<int> prepared{0};
        // Each thread writes only its own slot, and the slots are read only after join, so the
        // vector needs no lock.
        std::vector<const void*> seen(threadCount, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i)
        {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                prepared += Engine().PrepareModel(*model) ? 1 : 0;
                seen[static_cast<std::size_t>(i)] = model->myResource->GetMeshData().myVertexBuffer.myBuffer.get();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(prepared.load(), threadCount);
        for (const void* buffer : seen)
            EXPECT_EQ(buffer, seen[0]) << "every draw uses the one buffer";
        Rhi().ProcessResourceQueue();
        EXPECT_EQ(queue.GetCreatedCount() - created, 2u) << "one vertex and one index buffer, round " << round;
    }
}

// An AnimatedModel built with a skeleton goes through the same PrepareModel, and its buffers get
// the same _VX and _IX naming.
TEST_F(GraphicsEngineAssets, SkinnedModelsArePreparedLikeStaticOnes)
{
    AnimatedModelAsset skinned;
    skinned.myName = "SK_Quad";
    MeshData mesh;
    mesh.SetGeometry({{0, 0, 0, 3, 0}}, std::vector<MeshVertex>(3), {0, 1, 2});
    skinned.myResource = std::make_unique<AnimatedModel>();
    skinned.myResource->InitWithSkeleton("SK_Quad", mesh, {}, {}, {});
    ASSERT_TRUE(Engine().PrepareModel(skinned));
    EXPECT_EQ(skinned.myResource->GetMeshData().myVertexBuffer.myName, "SK_Quad_VX");
    EXPECT_EQ(skinned.myResource->GetMeshData().myIndexBuffer.myName, "SK_Quad_IX");
}

// A model with no geometry returns false and is not marked prepared. The second call therefore
// tries again and logs the same warning again, which gives a count of 2.
TEST_F(GraphicsEngineAssets, AModelWithoutGeometryIsNotPreparedAndTriedAgain)
{
    LogCapture log;
    StaticModelAsset empty;
    empty.myName = "SM_Empty";
    empty.myResource = std::make_unique<Model>();
    EXPECT_FALSE(Engine().PrepareModel(empty));
    EXPECT_FALSE(Engine().PrepareModel(empty));
    EXPECT_EQ(
        log.Count("[ WARNING ] [GraphicsEngine] Could not prepare Model 'SM_Empty' for rendering! Vertex Buffer not "
                  "valid."),
        2u)
        << log.Text();
}

// The sprite's vertex buffer is named after the material instance when no material asset is set:
// "M_UI_Instance" becomes "M_UI_Instance_Sprite_VX". A stride equal to the byte size, 60, means
// the buffer holds exactly one vertex.
TEST_F(GraphicsEngineAssets, ASpriteGetsItsOneVertexBufferNamedAfterItsMaterial)
{
    const auto master = Make(Desc("M_UI_Master", "Fixture_Plain_PS"));
    Sprite2D instanced;
    ASSERT_TRUE(instanced.SetMaterialInstance(*master, "M_UI_Instance"));
    ASSERT_TRUE(Engine().PrepareSprite(instanced));
    const GPUBuffer& buffer = instanced.GetVertexBuffer();
    ASSERT_TRUE(buffer.IsValid());
    EXPECT_EQ(buffer.myName, "M_UI_Instance_Sprite_VX");
    EXPECT_EQ(buffer.myStride, 60u);
    EXPECT_EQ(buffer.myByteSize, 60u);
    // The buffer pointer is kept so a second prepare can be shown to reuse the buffer rather than
    // remake it.
    const void* made = buffer.myBuffer.get();
    ASSERT_TRUE(Engine().PrepareSprite(instanced));
    EXPECT_EQ(buffer.myBuffer.get(), made) << "a prepared sprite keeps its buffer";

    // The material asset names the buffer before the instance does.
    Sprite2D both;
    // With both an asset named "M_UI" and an instance named "M_UI_Other", the asset name wins.
    auto asset = std::make_shared<MaterialAsset>();
    asset->myName = "M_UI";
    both.SetMaterial(asset);
    ASSERT_TRUE(both.SetMaterialInstance(*master, "M_UI_Other"));
    ASSERT_TRUE(Engine().PrepareSprite(both));
    EXPECT_EQ(both.GetVertexBuffer().myName, "M_UI_Sprite_VX");
}

// With no material there is nothing to name or build. Each call returns false and warns again, and
// the buffer stays invalid.
TEST_F(GraphicsEngineAssets, ASpriteWithoutAnyMaterialIsNeverPreparedAndWarnsEachTime)
{
    LogCapture log;
    Sprite2D sprite;
    EXPECT_FALSE(Engine().PrepareSprite(sprite));
    EXPECT_FALSE(Engine().PrepareSprite(sprite));
    EXPECT_FALSE(sprite.GetVertexBuffer().IsValid());
    EXPECT_EQ(
        log.Count(
            "[ WARNING ] [GraphicsEngine] Sprite2D could not be prepared for rendering! No Material Asset is set!"),
        2u)
        << log.Text();
}

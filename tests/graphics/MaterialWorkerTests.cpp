// Materials made on thread-pool workers, as a level builds, while the main thread keeps
// replaying frames; what they made draws once the main thread has made its GL side.

#include "graphics/MaterialTestSupport.h"

#include "foundation/ThreadPool.h"
#include "graphics/rhi/GPUBuffer.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/MeshVertex.h"
#include "graphics/rhi/PixelImage.h"

#include <vector>

using namespace MaterialTest;
using Vector3f = CommonUtilities::Vector3<float>;

namespace
{
// Fixture that adds a full-screen triangle and a constant buffer to the material suite; every test
// frame is drawn through DrawFrame with these two buffers.
class MaterialWorkers : public MaterialSuite
{
protected:
    // Clears the back buffer, then draws a screen-covering triangle with the material, its
    // parameter block uploaded at its buffer slot.
    void DrawFrame(const Material* aMaterial)
    {
        GraphicsCommandList list;
        ASSERT_TRUE(Rhi().CreateGraphicsCommandList("Main Command List", &list));
        // Each frame clears to all-zero colour, so a read-back pixel holds only what this frame's
        // draw wrote.
        ourBackBuffer->myClearColor = {0.0f, 0.0f, 0.0f, 0.0f};
        list.ClearRenderTarget(*ourBackBuffer);
        // With a null material the frame is only cleared.
        if (aMaterial)
        {
            list.SetRenderTarget(ourBackBuffer, nullptr);
            list.SetPSO(aMaterial->GetPSO());
            // The shared buffer is rewritten with the full block before every draw, so it always
            // holds the parameters of the material being drawn. Its size matches the buffer made
            // in SetUp.
            list.UpdateBuffer(myMaterialBuffer, aMaterial->GetParameterBlock().data(), Material::ParameterBlockSize);
            list.SetConstantBuffer(myMaterialBuffer, static_cast<unsigned>(aMaterial->GetMaterialBufferSlot()),
                                   ShaderStageFlags::Pixel);
            list.SetVertexBuffer(myTriangle);
            list.Draw(3);
        }
        list.Finish();
        Rhi().ExecuteCommandList(&list);
    }

    void SetUp() override
    {
        MaterialSuite::SetUp();
        // Clip-space corners (-1,-1), (-1,3) and (3,-1): the long edge runs along x + y = 2 and
        // passes through (1,1), so the triangle covers the whole screen at depth 0.5.
        std::vector<MeshVertex> vertices(3);
        vertices[0].myPosition = {-1.0f, -1.0f, 0.5f, 1.0f};
        vertices[1].myPosition = {-1.0f, 3.0f, 0.5f, 1.0f};
        vertices[2].myPosition = {3.0f, -1.0f, 0.5f, 1.0f};
        ASSERT_TRUE(Rhi().CreateVertexBuffer("Triangle_VX", vertices, myTriangle));
        ASSERT_TRUE(Rhi().CreateConstantBuffer("Material Buffer", Material::ParameterBlockSize, myMaterialBuffer));
    }

    GPUBuffer myTriangle;
    GPUBuffer myMaterialBuffer;
};
} // namespace

TEST_F(MaterialWorkers, MaterialsMadeOnWorkersWhileFramesReplayDrawWithTheirParameters)
{
    MaterialDesc desc = Desc("M_Worker_Master", "Fixture_Tinted_PS");
    desc.myRasterizerState = 2; // no culling
    const auto master = Make(desc);
    ASSERT_TRUE(master->SetParameter<Vector3f>("EmissionTint", {0.0f, 1.0f, 0.0f}));
    ASSERT_TRUE(master->SetParameter<float>("EmissionStrength", 1.0f));

    constexpr int materialCount = 6;
    // Two workers for six tasks, so tasks queue and run alongside each other and alongside the
    // main thread's frames.
    CommonUtilities::ThreadPool pool(2);
    std::vector<CommonUtilities::Task<std::shared_ptr<Material>>> tasks;
    for (int i = 0; i < materialCount; ++i)
    {
        // Even i makes an instance of the master under its own name, and odd i makes a fresh
        // material from the same desc. master and desc are captured by reference and outlive every
        // task, because the loop below waits for all of them.
        tasks.push_back(pool.AddTask([&master, &desc, i]() -> std::shared_ptr<Material> {
            auto material = std::make_shared<Material>();
            const bool made =
                i % 2 == 0
                    ? GraphicsEngine::Get()->CreateMaterialInstance(*master, "M_Worker_" + std::to_string(i), *material)
                    : GraphicsEngine::Get()->CreateMaterial(desc, *material);
            // A failed create yields nullptr, which the ASSERT_NE below reports per index.
            return made ? material : nullptr;
        }));
    }
    // Polls without blocking, so the main thread keeps submitting frames while the workers create
    // materials.
    const auto allReady = [&] {
        for (const auto& task : tasks)
        {
            if (!task.IsReady())
                return false;
        }
        return true;
    };
    int frames = 0;
    while (!allReady())
    {
        DrawFrame(master.get());
        ++frames;
    }
    // Stopped only after every task has reported ready.
    pool.Stop();

    for (int i = 0; i < materialCount; ++i)
    {
        SCOPED_TRACE(i);
        // Safe to read because every task is ready by this point.
        const std::shared_ptr<Material>& material = tasks[static_cast<std::size_t>(i)].GetResult();
        ASSERT_NE(material, nullptr);
        EXPECT_NE(material->GetPSO().myPixelShader, nullptr);
        EXPECT_EQ(material->GetMaterialBufferSlot(), 3);
        if (i % 2 == 1)
        {
            // A fresh material starts black; an instance starts with the master's green.
            ASSERT_TRUE(material->SetParameter<Vector3f>("EmissionTint", {0.0f, 1.0f, 0.0f}));
            ASSERT_TRUE(material->SetParameter<float>("EmissionStrength", 1.0f));
        }
        DrawFrame(material.get());
        PixelImage image;
        // Reads the frame just drawn. The clear in DrawFrame ensures the pixel at (10,10) inside
        // the triangle reflects only this material.
        ASSERT_TRUE(image.ReadBack(Rhi(), *ourBackBuffer));
        EXPECT_EQ(image.GetPixel(10, 10), 0x00ff0000u) << "emission green, alpha 0";
    }
}

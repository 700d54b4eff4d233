// A cached module that passes every check of the shader cache and still cannot be used by the
// pipeline state made from it (an input its layout does not feed; a program the GL refuses, which a
// shader loaded off the main thread was never tried as) is a stale cache like any other: one
// warning naming the file and why, the source compiled, the file rewritten and the pipeline state
// made from the fresh module; never an error line or a pipeline state lost. The modules are the
// game's particle shaders with one value changed (tests/app/damaged_cache/make_pipeline_fixtures.py).

#include "graphics/MaterialTestSupport.h"

#include "foundation/ThreadPool.h"
#include "graphics/assets/ShaderAsset.h"
#include "graphics/records/VertexLayouts.h"
#include "graphics/rhi/GraphicsCommandList.h"
#include "graphics/rhi/PipelineStateObject.h"
#include "graphics/rhi/PipelineStateObjectDesc.h"
#include "graphics/rhi/RhiShader.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCacheFile.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>

using MaterialTest::LogCapture;

namespace
{
struct UnusableModule
{
    const char* myCase;
    const char* myFixture;
    const char* myShader;
    // What the warning says after "is refused as stale: ".
    const char* myWhy;
    // The main thread's load tries the GL program and refuses the module there.
    bool myIsRefusedByAMainThreadLoad;
};
const UnusableModule ourModules[] = {
    // Its input ANGLE renamed TWIST: every particle material lost its pipeline state.
    {"an input the layout does not feed", "Particle_VS.semantic.spv", "Particle_VS",
     "pipeline state 'Cached_Particles' cannot use it: its input layout does not feed it: the vertex shader reads "
     "TWIST0, which no element supplies",
     false},
    // A block member's offset inside the member before it: a link that fails once the main thread
    // makes the program.
    {"a block member over another", "Particle_GS.offset.spv", "Particle_GS",
     "the GL cannot make a program of its GLSL (", true},
};

constexpr std::array<const char*, 3> ourStages = {"Particle_VS", "Particle_GS", "Particle_PS"};

std::string ReadFile(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BytesOf(const Shader& aShader)
{
    return std::string(reinterpret_cast<const char*>(aShader.GetBytecode()), aShader.GetBytecodeSize());
}

class CachedShaderPipelines : public MaterialTest::MaterialSuite
{
protected:
    static std::filesystem::path Source(const std::string& aShader)
    {
        return ourTree->AssetRoot() / "Shaders" / "Shaders" / (aShader + ".hlsl");
    }
    static std::filesystem::path CacheFile(const std::string& aShader)
    {
        return ourTree->CacheFolder() / (aShader + ".cso");
    }
    static ShaderCacheFile::Key KeyFor(const std::string& aShader)
    {
        ShaderAsset::DependencySet files;
        return {*ShaderAsset::TypeFromName(aShader), ShaderAsset::ScanSources(Source(aShader), files)};
    }

    // The shader as the registry loads it, on the calling thread.
    static std::unique_ptr<ShaderAsset> Load(const std::string& aShader)
    {
        auto asset = std::make_unique<ShaderAsset>();
        asset->myName = aShader;
        asset->myPath = Source(aShader).string();
        EXPECT_TRUE(asset->Load(Source(aShader))) << aShader;
        return asset;
    }

    // The particle materials' pipeline state of the three shaders.
    static bool MakePipeline(const std::array<std::unique_ptr<ShaderAsset>, 3>& someShaders, PipelineStateObject& aPSO)
    {
        PipelineStateObjectDesc desc;
        desc.myName = "Cached_Particles";
        desc.myVertexShader = someShaders[0]->GetShader()->GetBytecode();
        desc.myVertexShaderSize = someShaders[0]->GetShader()->GetBytecodeSize();
        desc.myGeometryShader = someShaders[1]->GetShader()->GetBytecode();
        desc.myGeometryShaderSize = someShaders[1]->GetShader()->GetBytecodeSize();
        desc.myPixelShader = someShaders[2]->GetShader()->GetBytecode();
        desc.myPixelShaderSize = someShaders[2]->GetShader()->GetBytecodeSize();
        desc.myPrimitiveTopology = PrimitiveTopology::PointList;
        desc.myInputElements = ParticleVertexLayout;
        return Rhi().CreatePipelineStateObject(desc, &aPSO);
    }

    // The main thread's drain makes the GL side of what workers made.
    static void Drain()
    {
        GraphicsCommandList list;
        ASSERT_TRUE(Rhi().CreateGraphicsCommandList("Main Command List", &list));
        list.Finish();
        Rhi().ExecuteCommandList(&list);
    }
};
} // namespace

// Each module sealed behind a header that matches its sources, the shaders loaded and the pipeline
// state made on a worker (as a level's materials are) or on the main thread, then a second pipeline
// state from the same loaded shaders: the first mends the file once, the second uses the mend.
TEST_F(CachedShaderPipelines, AModuleThePipelineStateCannotUseIsAStaleCacheMendedOnce)
{
    ASSERT_TRUE(HasDefaultShaders());
    std::map<std::string, std::string> fresh;
    {
        // The clean cache, and the fresh compiles it holds.
        std::filesystem::remove_all(ourTree->CacheFolder());
        for (const char* shader : ourStages)
        {
            Load(shader);
            fresh[shader] = ReadFile(CacheFile(shader));
        }
    }
    for (const bool onWorker : {true, false})
    {
        for (const UnusableModule& module : ourModules)
        {
            SCOPED_TRACE(std::string(module.myCase) + (onWorker ? " on a worker" : " on the main thread"));
            for (const char* shader : ourStages)
                std::ofstream(CacheFile(shader), std::ios::binary) << fresh[shader];
            const std::string damaged =
                ReadFile(std::filesystem::path(VIMO_TEST_DATA_DIR) / ".." / "app" / "damaged_cache" / module.myFixture);
            ASSERT_FALSE(damaged.empty());
            const std::filesystem::path cacheFile = CacheFile(module.myShader);
            std::ofstream(cacheFile, std::ios::binary)
                << ShaderCacheFile::Pack(KeyFor(module.myShader), damaged.data(), damaged.size());

            LogCapture log;
            std::array<std::unique_ptr<ShaderAsset>, 3> shaders;
            std::array<PipelineStateObject, 2> pipelines;
            std::array<bool, 2> made{};
            const auto build = [&] {
                for (std::size_t stage = 0; stage < ourStages.size(); ++stage)
                    shaders[stage] = Load(ourStages[stage]);
                for (std::size_t at = 0; at < pipelines.size(); ++at)
                    made[at] = MakePipeline(shaders, pipelines[at]);
            };
            if (onWorker)
            {
                CommonUtilities::ThreadPool pool(1);
                CommonUtilities::Task<bool> task = pool.AddTask([&] {
                    build();
                    return true;
                });
                while (!task.IsReady())
                    Drain();
                pool.Stop();
            }
            else
            {
                build();
            }
            Drain();

            // The cache gave the module (unless the load refused it), and the pipeline states are whole.
            const std::size_t index = std::string(module.myShader) == "Particle_VS" ? 0 : 1;
            if (onWorker || !module.myIsRefusedByAMainThreadLoad)
                EXPECT_TRUE(BytesOf(*shaders[index]->GetShader()) == damaged) << "the module came from the cache";
            else
                EXPECT_TRUE(BytesOf(*shaders[index]->GetShader()) ==
                            fresh[module.myShader].substr(ShaderCacheFile::HeaderSize));
            for (std::size_t at = 0; at < pipelines.size(); ++at)
            {
                SCOPED_TRACE(at);
                EXPECT_TRUE(made[at]);
                EXPECT_EQ(pipelines[at].myName, "Cached_Particles");
                EXPECT_NE(pipelines[at].myInputLayout, nullptr);
                for (const auto* stage :
                     {&pipelines[at].myVertexShader, &pipelines[at].myGeometryShader, &pipelines[at].myPixelShader})
                    EXPECT_TRUE(*stage && (*stage)->IsValid());
            }
            EXPECT_EQ(log.Count("[ WARNING ] [GraphicsEngine] Failed to load CSO Shader '" +
                                std::string(module.myShader) + "'! The cache file '" + cacheFile.string() +
                                "' is refused as stale: " + module.myWhy),
                      1u)
                << log.Text();
            EXPECT_EQ(log.Count("WARNING"), 1u) << log.Text();
            EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
            EXPECT_TRUE(ReadFile(cacheFile) == fresh[module.myShader]) << "the file is rewritten as a fresh compile";
        }
    }
}

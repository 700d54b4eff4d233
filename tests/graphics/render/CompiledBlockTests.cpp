// A block as the level compiler merges it, drawn beside the engine's own "SM_Cube" from outside
// and above: each shows its outer faces, so the block's top carries its style's "Top" material and
// its front the "Side" one, as the cube's top and front face the camera.

#include "graphics/render/RenderTestSupport.h"

#include "LevelCompiler.h"
#include "assets/MeshFile.h"
#include "graphics/assets/StaticModelAsset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using CommonUtilities::Matrix4x4;
using CommonUtilities::Vector3;
using namespace RenderTest;

class CompiledBlock : public RenderSuite
{
protected:
    // One 200 cm block whose centre stands at x -120, compiled as a level's blocks are.
    static std::shared_ptr<StaticModelAsset> CompileBlock()
    {
        const char* source = R"({
  "Materials": {"MI_Top": {"Master": "M_DeferredDefault"}},
  "Styles": {"Stone": {"Top": "MI_Top", "Side": "M_DeferredDefault"}},
  "Blocks": [{"Style": "Stone", "Min": [-220, -100, -100], "Max": [-20, 100, 100]}],
  "Objects": [
    {"Name": "Player", "At": [-120, 100, 0], "Factory": "Player"},
    {"Name": "Camera", "At": [0, 300, -500], "Factory": "Camera"},
    {"Name": "Spawn0", "At": [-120, 100, 0], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]}
  ]
})";
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileText(source, "Fixtures/Block.level.json");
        EXPECT_TRUE(level.Succeeded()) << (level.myErrors.empty() ? "" : level.myErrors.front());
        if (level.myModels.size() != 1)
            return nullptr;
        std::istringstream bytes(MeshFile::Write(level.myModels[0]));
        auto model = std::make_shared<StaticModelAsset>();
        if (!model->LoadFromStream(bytes, "SM_Block_Geo_0.bm"))
            return nullptr;
        return model;
    }
};

TEST_F(CompiledBlock, TheTopAndTheFrontShowTheirMaterialsAsTheCubesOuterFacesDo)
{
    const std::shared_ptr<StaticModelAsset> block = CompileBlock();
    ASSERT_NE(block, nullptr);
    const auto top = MakeMaterial("M_BlockTop", 1, {0.1f, 0.9f, 0.1f, 1.0f});
    const auto side = MakeMaterial("M_BlockSide", 1, {0.1f, 0.1f, 0.9f, 1.0f});
    const auto cubeColour = MakeMaterial("M_BlockCube", 1, {0.9f, 0.1f, 0.1f, 1.0f});
    ASSERT_TRUE(top && side && cubeColour);

    TestScene scene;
    scene.myMeshes.clear();
    scene.myAnimatedMeshes.clear();
    MeshInstance compiled;
    compiled.SetModel(block, Matrix4x4<float>());
    compiled.SetMaterial(0, top);
    compiled.SetMaterial(1, side);
    scene.myMeshes.push_back(compiled);
    // The same 200 cm box on the right.
    scene.myMeshes.push_back(MakeCube(cubeColour, Place({120.0f, 0.0f, 0.0f}, {200.0f, 200.0f, 200.0f})));
    scene.myCamera.SetTransform(Matrix4x4<float>::CreateLookAt({0.0f, 400.0f, -450.0f}, {0.0f, 0.0f, 0.0f}));
    Engine().mySSAO = 0;
    RenderObjects(scene);

    const std::vector<Float4> albedo = ReadGBufferFloats(0);
    const std::vector<Float4> normals = ReadGBufferFloats(4);
    // Pixels of one colour whose surface faces up, and those facing the camera's side (-z).
    struct Count
    {
        int myUp = 0;
        int myFront = 0;
    };
    const auto count = [&](auto&& anIsColour, unsigned aFirstColumn, unsigned anEndColumn) {
        Count result;
        for (unsigned y = 0; y < Height; ++y)
        {
            for (unsigned x = aFirstColumn; x < anEndColumn; ++x)
            {
                const std::size_t at = static_cast<std::size_t>(y) * Width + x;
                if (!anIsColour(albedo[at]))
                    continue;
                result.myUp += normals[at].y > 0.9f ? 1 : 0;
                result.myFront += normals[at].z < -0.9f ? 1 : 0;
            }
        }
        return result;
    };
    const auto green = [](const Float4& aTexel) { return aTexel.y > 0.5f && aTexel.x < 0.3f && aTexel.z < 0.3f; };
    const auto blue = [](const Float4& aTexel) { return aTexel.z > 0.5f && aTexel.x < 0.3f && aTexel.y < 0.3f; };
    const auto red = [](const Float4& aTexel) { return aTexel.x > 0.5f && aTexel.y < 0.3f && aTexel.z < 0.3f; };

    const Count cube = count(red, Width / 2, Width);
    EXPECT_GT(cube.myUp, 150) << "the cube's top faces the camera";
    EXPECT_GT(cube.myFront, 150) << "and its front";

    const Count blockTop = count(green, 0, Width / 2);
    const Count blockSide = count(blue, 0, Width / 2);
    EXPECT_GT(blockTop.myUp, 150) << "the block's top shows the Top material";
    EXPECT_EQ(blockTop.myFront, 0);
    EXPECT_GT(blockSide.myFront, 150) << "its front shows the Side material";
    EXPECT_EQ(blockSide.myUp, 0) << "no side colour faces up";
    // Seen the same way, both boxes cover about as much of the picture.
    const int blockArea = blockTop.myUp + blockSide.myFront;
    const int cubeArea = cube.myUp + cube.myFront;
    EXPECT_LT(std::abs(blockArea - cubeArea), cubeArea / 5);
}
} // namespace

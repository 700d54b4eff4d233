/*
 * These tests check that GraphicsEngine::GetResolution reports the back buffer viewport's width
 * and height truncated to unsigned, with negative and NaN sizes read as zero. EngineScope creates
 * the engine singleton for one test and destroys it when the scope ends.
 */
#include "graphics/GraphicsEngine.h"
#include "graphics/rhi/Texture.h"

#include <limits>

namespace
{
struct EngineScope
{
    EngineScope() { GraphicsEngine::Create(); }
    ~EngineScope() { GraphicsEngine::Destroy(); }
};
} // namespace

TEST(GraphicsEngineFrame, TheResolutionIsTheBackBufferSizeTruncated)
{
    EngineScope scope;
    GraphicsEngine* engine = GraphicsEngine::Get();
    ASSERT_NE(engine->GetBackBuffer(), nullptr);
    EXPECT_EQ(engine->GetResolution().x, 0u); // no swap chain yet
    EXPECT_EQ(engine->GetResolution().y, 0u);

    struct Case
    {
        float myWidth, myHeight;
        unsigned myExpectedWidth, myExpectedHeight;
    };
    // 1279.9 gives 1279 and 719.5 gives 719, which shows truncation rather than rounding. Both -5
    // and NaN give 0.
    const Case cases[] = {
        {1920.0f, 1080.0f, 1920u, 1080u},
        {1279.9f, 719.5f, 1279u, 719u},
        {-5.0f, std::numeric_limits<float>::quiet_NaN(), 0u, 0u},
    };
    for (const Case& c : cases)
    {
        engine->GetBackBuffer()->myViewport.myWidth = c.myWidth;
        engine->GetBackBuffer()->myViewport.myHeight = c.myHeight;
        EXPECT_EQ(engine->GetResolution().x, c.myExpectedWidth) << c.myWidth;
        EXPECT_EQ(engine->GetResolution().y, c.myExpectedHeight) << c.myHeight;
    }
}

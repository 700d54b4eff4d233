#pragma once
// ComponentTest::FrameTest on a real graphics engine: the suite's offscreen window and RHI (GL 4.5
// on llvmpipe), so components that make GPU objects (shadow maps) make them for real.

#include "ComponentTestSupport.h"

#include "graphics/GraphicsEngineTestSupport.h"

namespace ComponentTest
{
using RhiFrameTest = FrameFixture<GraphicsTest::EngineSuite>;
} // namespace ComponentTest

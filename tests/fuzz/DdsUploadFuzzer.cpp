// libFuzzer target: any bytes given to the RHI as a ".dds" file end in a texture on the GPU or a
// refusal, never a crash, an out-of-bounds read of the bytes or a GL error left behind. Runs on a
// hidden offscreen window (GL 4.5 core on llvmpipe); the driver's own allocations are not checked
// for leaks (detect_leaks=0).

#include "foundation/GraphicsLogCategories.h"
#include "graphics/rhi/RHI.h"
#include "graphics/rhi/Texture.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<RHI> locRhi;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        std::abort();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("DdsUploadFuzzer", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
        std::abort();
    locRhi = std::make_unique<RHI>();
    static Texture backBuffer;
    static Texture depthBuffer;
    if (!locRhi->Initialize(window, false, &backBuffer, &depthBuffer))
        std::abort();
    // Refusals are the normal outcome of fuzzed input.
    LogRhi.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    Texture texture;
    if (locRhi->CreateTextureFromDDS("T_Fuzz", aData, aSize, &texture) && !texture.myShaderResourceView)
        std::abort(); // a texture that loads can be sampled
    return 0;
}

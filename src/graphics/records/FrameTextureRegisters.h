#pragma once
// Texture registers the engine binds itself on every list (PrepareCommandList): materials leave
// them out of their slots.

namespace FrameTextureRegisters
{
inline constexpr unsigned PerlinNoise = 60;
inline constexpr unsigned EnvironmentCubemap = 61;
inline constexpr unsigned BrdfLookupTable = 62;

constexpr bool IsBoundByEngine(unsigned aRegister)
{
    return aRegister == PerlinNoise || aRegister == EnvironmentCubemap || aRegister == BrdfLookupTable;
}
} // namespace FrameTextureRegisters

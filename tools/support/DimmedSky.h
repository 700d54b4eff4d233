#pragma once
// A sky cube made darker: the environment cube is a scene's only ambient light, and the generated
// skies light a mid-grey surface nearly white. The render probe and the render tests light the
// test scene as a level is with it, so shadows, the spot cone and the occlusion show.

#include <memory>

class GraphicsEngine;
class TextureAsset;

namespace ToolSupport
{
// The sky at a third of its brightness, by which the lit test scene is lit.
inline constexpr float LitSceneSkyScale = 0.3f;

// aSky's file read again with its colour channels scaled by aScale (alpha kept), as a texture of
// its own named "<sky>_Dimmed". Null when the file is not an 8-bit RGBA or BGRA ".dds" or cannot
// be made into a texture.
std::shared_ptr<TextureAsset> DimmedSky(GraphicsEngine& anEngine, const TextureAsset& aSky, float aScale);
} // namespace ToolSupport

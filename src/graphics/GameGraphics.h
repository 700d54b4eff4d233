#pragma once
// What gameplay asks of the renderer, without the renderer's own header: material instances, the
// default materials and the back buffer's size. Each answers as if nothing were drawn when no
// graphics engine runs (before it is created, after it is destroyed, in tools without one).

#include "foundation/Vector.h"

#include <memory>
#include <string_view>

class Material;

namespace GameGraphics
{
// A material of the master's description under a new name (GraphicsEngine::CreateMaterialInstance);
// false when no graphics engine runs or the copy failed.
bool CreateMaterialInstance(const Material& aMaster, std::string_view aName, Material& aOutMaterial);
// The back buffer's size in pixels; (0, 0) when no graphics engine runs or before it has one.
CommonUtilities::Vector2<unsigned> GetBackBufferSize();
// The renderer's fallback materials; null when no graphics engine runs.
std::shared_ptr<Material> GetForwardDefaultMaterial();
std::shared_ptr<Material> GetDeferredDefaultMaterial();
std::shared_ptr<Material> GetDeferredNoMaterial();
} // namespace GameGraphics

/*
 * Forwards gameplay's renderer requests to the process-wide GraphicsEngine, fetched again through
 * GraphicsEngine::Get on every call, so it is null before Create and after Destroy. Each function
 * then answers with false, (0, 0) or null instead of touching an engine.
 */
#include "graphics/GameGraphics.h"

#include "graphics/GraphicsEngine.h"

namespace GameGraphics
{
bool CreateMaterialInstance(const Material& aMaster, std::string_view aName, Material& aOutMaterial)
{
    GraphicsEngine* graphics = GraphicsEngine::Get();
    // The && skips the engine call when Get returned null, so that case yields false.
    return graphics != nullptr && graphics->CreateMaterialInstance(aMaster, aName, aOutMaterial);
}

CommonUtilities::Vector2<unsigned> GetBackBufferSize()
{
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    // GetResolution truncates the back buffer's size, giving 0 for any side below one pixel.
    return graphics != nullptr ? graphics->GetResolution() : CommonUtilities::Vector2<unsigned>{};
}

std::shared_ptr<Material> GetForwardDefaultMaterial()
{
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    return graphics != nullptr ? graphics->GetForwardDefaultMaterial() : nullptr;
}

std::shared_ptr<Material> GetDeferredDefaultMaterial()
{
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    return graphics != nullptr ? graphics->GetDeferredDefaultMaterial() : nullptr;
}

std::shared_ptr<Material> GetDeferredNoMaterial()
{
    const GraphicsEngine* graphics = GraphicsEngine::Get();
    return graphics != nullptr ? graphics->GetDeferredNoMaterial() : nullptr;
}
} // namespace GameGraphics

/*
 * Sets a skinned model up as a plain model when no skeleton is given, keeping its geometry
 * drawable and logging an error that names it.
 */
#include "graphics/AnimatedModel.h"

#include "foundation/GraphicsLogCategories.h"

void AnimatedModel::Init(std::string_view aName, const MeshData& aMeshData, const ModelBounds& aBounds,
                         const BoundingSphere& aSphere)
{
    Model::Init(aName, aMeshData, aBounds, aSphere);
    LogGraphicsEngine.Log(Logger::LogLevel::Error,
                          "Used the wrong initializer for AnimatedModel '{}'! The model will work but not animations.",
                          myName);
}

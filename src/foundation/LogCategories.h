#pragma once
// Every log category of the program. Their ids are fixed, and all are defined in one source file
// in id order; each library's code includes only the header of the categories it logs to (an
// added category then rebuilds only its users), and this one is for the definitions and for what
// walks every category.

#include "foundation/AssetLogCategories.h"
#include "foundation/AudioLogCategories.h"
#include "foundation/EngineLogCategories.h"
#include "foundation/FoundationLogCategories.h"
#include "foundation/GameLogCategories.h"
#include "foundation/GraphicsLogCategories.h"
#include "foundation/PhysicsLogCategories.h"
#include "foundation/SceneLogCategories.h"
#include "foundation/VideoLogCategories.h"

namespace Logger
{
// Every category in id order, for tests and tools.
inline constexpr int CategoryCount = 36;
const LogCategoryBase* const* AllCategories();
} // namespace Logger

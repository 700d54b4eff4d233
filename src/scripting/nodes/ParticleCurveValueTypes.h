#pragma once
// The particle curves' key types as script values ("ColorCurve" … "AngleRadCurve" and their
// lists), registered at their places in the schema's type order and given their readable form in
// the graph writer. ScriptNodeLibrary::InstallRegistrars installs them before the first
// ScriptGraphSchema::Get. Header-only, so the runtime's own tests install them without linking
// the node library.

#include <vector>

#include "foundation/Vector.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphWriter.h"

namespace ParticleCurveValueTypes
{
namespace Detail
{
template <typename T>
void RegisterKey(ScriptGraphSchema& aSchema, const char* aName)
{
    aSchema.RegisterPinType<T>(aName, CommonUtilities::Vector4<float>(245.0f, 124.0f, 0.0f, 255.0f), false, 0);
}

inline void RegisterKeys(ScriptGraphSchema& aSchema)
{
    RegisterKey<ColorCurveType>(aSchema, "ColorCurve");
    RegisterKey<SizeCurveType>(aSchema, "SizeCurve");
    RegisterKey<VelocitySpeedCurveType>(aSchema, "VelocitySpeedCurve");
    RegisterKey<VelocityDirCurveType>(aSchema, "VelocityDirectionCurve");
    RegisterKey<AngleRadCurveType>(aSchema, "AngleRadCurve");
}

inline void RegisterKeyLists(ScriptGraphSchema& aSchema)
{
    aSchema.RegisterListPinType<ColorCurveType>("ColorCurveList");
    aSchema.RegisterListPinType<SizeCurveType>("SizeCurveList");
    aSchema.RegisterListPinType<VelocitySpeedCurveType>("VelocitySpeedCurveList");
    aSchema.RegisterListPinType<VelocityDirCurveType>("VelocityDirectionCurveList");
    aSchema.RegisterListPinType<AngleRadCurveType>("AngleRadCurveList");
}

template <typename T>
void AddText()
{
    ScriptGraphWriter::AddFloatRecordType(typeid(T), typeid(std::vector<T>), sizeof(T) / sizeof(float));
}
} // namespace Detail

// False when the schema has already registered its types without them.
inline bool Install()
{
    Detail::AddText<ColorCurveType>();
    Detail::AddText<SizeCurveType>();
    Detail::AddText<VelocitySpeedCurveType>();
    Detail::AddText<VelocityDirCurveType>();
    Detail::AddText<AngleRadCurveType>();
    bool ok =
        ScriptGraphSchema::SetValueTypeRegistrar(ScriptGraphSchema::ValueTypeSlot::AfterMatrix, &Detail::RegisterKeys);
    ok &= ScriptGraphSchema::SetValueTypeRegistrar(ScriptGraphSchema::ValueTypeSlot::AfterVectorLists,
                                                   &Detail::RegisterKeyLists);
    return ok;
}
} // namespace ParticleCurveValueTypes

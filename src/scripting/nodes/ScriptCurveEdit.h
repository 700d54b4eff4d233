#pragma once
// What the ten curve nodes share: find the owner's emitters of a name and change one curve of
// each one's settings from the node's curve input, read anew per emitter.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/Vector.h"
#include "graphics/particles/ParticleCurve.h"
#include "graphics/particles/ParticleCurveTypes.h"
#include "graphics/particles/ParticleEmitterSettings.h"
#include "scripting/ScriptGraphNode.h"

namespace ScriptCurveEdit
{
// The pins every curve node has, in order, around its curve input.
void CreatePins(ScriptGraphNode& aNode, std::string_view aCurvePin, std::type_index aCurveType);

// Settings of every emitter of the owner's first particle system whose settings' name is
// aName, in list order. False, with the error reported, when "Owner" or "Emitter Name" cannot
// be read or the owner is no object of the scene.
bool FindEmitterSettings(ScriptGraphNode& aNode, NodeResult& aResult, std::vector<ParticleEmitterSettings*>& aOut);

inline CommonUtilities::Vector4<float> ValueOf(const ColorCurveType& aKey)
{
    return {aKey.r, aKey.g, aKey.b, aKey.a};
}
inline CommonUtilities::Vector2<float> ValueOf(const SizeCurveType& aKey)
{
    return {aKey.sizeX, aKey.sizeY};
}
inline float ValueOf(const VelocitySpeedCurveType& aKey)
{
    return aKey.speed;
}
inline CommonUtilities::Vector3<float> ValueOf(const VelocityDirCurveType& aKey)
{
    return {aKey.x, aKey.y, aKey.z};
}
inline float ValueOf(const AngleRadCurveType& aKey)
{
    return aKey.angle;
}

// Reads the curve input as Input (a key or a list of keys) for each matching emitter and hands
// it to anEdit with the emitter's settings.
template <typename Input, typename Edit>
void EditCurves(ScriptGraphNode& aNode, NodeResult& aResult, std::string_view aCurvePin, std::string_view aReadError,
                Edit&& anEdit)
{
    std::vector<ParticleEmitterSettings*> matches;
    if (!FindEmitterSettings(aNode, aResult, matches))
        return;
    for (ParticleEmitterSettings* settings : matches)
    {
        Input input{};
        if (!aNode.ReadPinValue(aCurvePin, input))
            return aNode.ReportError(aResult, aReadError);
        anEdit(*settings, input);
    }
    aNode.ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
}

// The curve made of the list's keys; a time outside [0, 1] is left out.
template <typename Value, typename Key>
void Replace(ParticleCurve<Value>& aCurve, const std::vector<Key>& someKeys)
{
    aCurve.clear();
    for (const Key& key : someKeys)
        AddCurveKey(aCurve, key.time, ValueOf(key));
}

template <typename Value, typename Key>
void Add(ParticleCurve<Value>& aCurve, const Key& aKey)
{
    AddCurveKey(aCurve, aKey.time, ValueOf(aKey));
}
} // namespace ScriptCurveEdit

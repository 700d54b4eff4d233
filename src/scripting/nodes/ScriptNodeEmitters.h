#pragma once
// Adding emitters of a particle emitter asset to an object, as the VFX nodes do.

#include <string>

class GameObject;

namespace ScriptNodeEmitters
{
// The object's first particle system component, added when it has none, gets an emitter of the
// named asset; an unknown name adds no emitter (the particle system reports it).
void AddEmitter(GameObject& anObject, const std::string& anAssetName);
} // namespace ScriptNodeEmitters

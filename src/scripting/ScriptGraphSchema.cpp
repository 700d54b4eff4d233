/*
 * Builds the single script schema and fills it in a fixed order. The null type comes first, then
 * the runtime's pin types and internal node classes, then (unless skipped) the library's value
 * types, including the slot registrars' types, and its node classes. Get runs this once under a
 * once_flag, and Ready does the same on first use. Records live in a deque, found through maps by
 * type and by name. Pin types live in a vector with maps of their own. Each node class is also
 * filed under every schema its prototype supports.
 */
#include "scripting/ScriptGraphSchema.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/Matrix4x4.h"
#include "scripting/KeyInputEvent.h"
#include "scripting/SGNode_GetVariable.h"
#include "scripting/SGNode_SetVariable.h"
#include "scripting/ScriptGraphCustomEvent.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptNodeClassTable.h"

// Only pointers to these classes are registered, so declarations are enough.
class GameObject;
class Transform;
class RigidDynamicComponent;

using Color = CommonUtilities::Vector4<float>;

ScriptGraphSchema::ScriptGraphSchema()
{
    // Always record 0.
    RegisterType<std::nullptr_t>("Null", &ScriptValueCodec::FixedToBytes<std::nullptr_t>,
                                 &ScriptValueCodec::FixedFromBytes<std::nullptr_t>);
}

ScriptGraphSchema& ScriptGraphSchema::Instance()
{
    // Never destroyed: its records and prototypes must outlive every graph, including those that
    // latent threads still hold while the process exits.
    static ScriptGraphSchema* schema = new ScriptGraphSchema();
    return *schema;
}

namespace
{
// Set as the registration starts: the prototypes that registration builds make values and pins,
// which must not start it again.
std::atomic<bool> locRegistrationStarted{false};

// One registrar per ValueTypeSlot, indexed by the slot's value; an empty entry means the slot adds
// nothing.
std::array<ScriptGraphSchema::ValueTypeRegistrar, 2> locValueTypeRegistrars{};

void RunValueTypeRegistrar(ScriptGraphSchema& aSchema, ScriptGraphSchema::ValueTypeSlot aSlot)
{
    // An empty slot is skipped, so the built-in types keep their order whether or not a library
    // filled it.
    if (const ScriptGraphSchema::ValueTypeRegistrar registrar = locValueTypeRegistrars[static_cast<std::size_t>(aSlot)])
        registrar(aSchema);
}

// Demangles the type's name for error text. When demangling fails the raw name is used, and
// std::free on a null pointer does nothing.
std::string TypeName(std::type_index aType)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : aType.name();
    std::free(demangled);
    return name;
}
} // namespace

ScriptGraphSchema& ScriptGraphSchema::Get(bool aSkipLibrary)
{
    ScriptGraphSchema& schema = Instance();
    static std::once_flag registered;
    // The flag is set before registering, so Ready calls made while prototypes are built return
    // Instance() at once and never re-enter this call_once.
    std::call_once(registered, [&schema, aSkipLibrary] {
        locRegistrationStarted.store(true, std::memory_order_release);
        schema.RegisterAllTypes(aSkipLibrary);
    });
    return schema;
}

ScriptGraphSchema& ScriptGraphSchema::Ready()
{
    // Once registration has started, even while it is still running, the schema is returned
    // without waiting or registering again.
    if (locRegistrationStarted.load(std::memory_order_acquire))
        return Instance();
    static std::once_flag told;
    // The line is written at most once per process, even if several threads reach this point
    // before registration.
    if (!ScriptNodeClassTable::HasLibraryRegistrar())
        std::call_once(told, [] {
            ScriptGraphOutput::Write("No node library is installed: the script schema registers only the runtime's "
                                     "own types.");
        });
    return Get(false);
}

bool ScriptGraphSchema::SetValueTypeRegistrar(ValueTypeSlot aSlot, ValueTypeRegistrar aRegistrar)
{
    // Too late for another registrar; installing the one already in place again is harmless.
    if (locRegistrationStarted.load(std::memory_order_acquire))
        return locValueTypeRegistrars[static_cast<std::size_t>(aSlot)] == aRegistrar;
    // Before registration a slot can be overwritten freely; the last registrar installed is the
    // one RegisterValueTypes runs.
    locValueTypeRegistrars[static_cast<std::size_t>(aSlot)] = aRegistrar;
    return true;
}

bool ScriptGraphSchema::IsRegistered()
{
    return locRegistrationStarted.load(std::memory_order_acquire);
}

void ScriptGraphSchema::RegisterAllTypes(bool aSkipLibrary)
{
    // Pin types come before the node classes, because RegisterNodeType builds each prototype at
    // once and its pins need these value types registered.
    RegisterPinType<std::nullptr_t>("Any", Color(32, 32, 32, 255), true, 0);
    RegisterPinType<ScriptGraphLatentHandle>("Latent Handle", Color(0, 64, 245, 255), false, 0);
    RegisterPinType<ScriptGraphCustomEvent*>("CustomEventPtr", Color(255, 0, 0, 255), true, 0);
    RegisterPinType<KeyInputEvent*>("InputEventPtr", Color(255, 0, 0, 255), true, 0);
    RegisterNodeType<ScriptGraphCustomEvent>("INTERNAL_CustomEvent");
    RegisterNodeType<SGNode_GetVariable>("INTERNAL_GenericGetVariable");
    RegisterNodeType<SGNode_SetVariable>("INTERNAL_GenericSetVariable");
    // With aSkipLibrary the schema holds only these runtime types and the three internal node
    // classes.
    if (aSkipLibrary)
        return;
    RegisterValueTypes();
    RegisterNodeTypes();
}

namespace
{
// A value type with the fixed-size encoding of T, shown as a non-pointer pin.
template <typename T>
void RegisterFixed(ScriptGraphSchema& aSchema, std::string_view aName, const Color& aColor)
{
    aSchema.RegisterPinType<T>(aName, aColor, &ScriptValueCodec::FixedToBytes<T>, &ScriptValueCodec::FixedFromBytes<T>,
                               false, 0);
}

// A pointer value type whose decoder is PointerFromBytes, shown as a pointer pin.
template <typename T>
void RegisterPointer(ScriptGraphSchema& aSchema, std::string_view aName, const Color& aColor)
{
    aSchema.RegisterPinType<T>(aName, aColor, &ScriptValueCodec::FixedToBytes<T>,
                               &ScriptValueCodec::PointerFromBytes<T>, true, 0);
}
} // namespace

// The order of these calls fixes each type's record index, and the two slot calls put a library's
// types at the same indices every time.
void ScriptGraphSchema::RegisterValueTypes()
{
    using namespace CommonUtilities;
    // Boolean alone uses BoolFromBytes rather than the fixed-size decoder.
    RegisterPinType<bool>("Boolean", Color(255, 48, 0, 255), &ScriptValueCodec::FixedToBytes<bool>,
                          &ScriptValueCodec::BoolFromBytes, false, 0);
    RegisterFixed<char>(*this, "Character", Color(232, 137, 223, 255));
    RegisterFixed<std::int32_t>(*this, "Integer", Color(0, 246, 140, 255));
    RegisterFixed<std::uint32_t>(*this, "Unsigned int", Color(0, 246, 140, 255));
    RegisterFixed<float>(*this, "Float", Color(156, 246, 60, 255));
    RegisterPinType<std::string>("String", Color(250, 0, 208, 255), &ScriptValueCodec::StringToBytes,
                                 &ScriptValueCodec::StringFromBytes, false, 0);
    RegisterFixed<Vector4<float>>(*this, "Vector4f", Color(250, 200, 35, 255));
    RegisterFixed<Vector3<float>>(*this, "Vector3f", Color(250, 200, 35, 255));
    RegisterFixed<Vector2<float>>(*this, "Vector2f", Color(250, 200, 35, 255));
    RegisterFixed<Matrix4x4<float>>(*this, "Matrix4x4f", Color(12, 105, 13, 255));
    RunValueTypeRegistrar(*this, ValueTypeSlot::AfterMatrix);
    RegisterPointer<GameObject*>(*this, "GameObject*", Color(132, 3, 252, 255));
    RegisterPointer<Transform*>(*this, "Transform*", Color(0, 255, 255, 255));
    RegisterPointer<RigidDynamicComponent*>(*this, "RigidDynamicComponent*", Color(132, 3, 252, 255));
    RegisterListPinType<char>("CharList");
    RegisterListPinType<float>("FloatList");
    RegisterListPinType<std::int32_t>("IntList");
    RegisterListPinType<Vector2<float>>("Vec2fList");
    RegisterListPinType<Vector3<float>>("Vec3fList");
    RegisterListPinType<Vector4<float>>("Vec4fList");
    RunValueTypeRegistrar(*this, ValueTypeSlot::AfterVectorLists);
    RegisterListPinType<Matrix4x4<float>>("Matrix4x4fList");
    RegisterPinType<std::vector<std::string>>("StringList", Color(0, 164, 170, 255),
                                              &ScriptValueCodec::StringListToBytes,
                                              &ScriptValueCodec::StringListFromBytes, false, 0);
}

// Records are reached by index into the deque, so the returned reference stays valid as later
// records are added.
const ScriptGraphTypeRecord& ScriptGraphSchema::GetTypeRecord(std::type_index aType) const
{
    auto found = myTypeIndexByType.find(aType);
    if (found == myTypeIndexByType.end())
        throw std::out_of_range(
            fmt::format("The type '{}' is not in the script schema ({}).", TypeName(aType),
                        IsRegistered() ? "the schema is registered" : "nothing has registered the schema yet"));
    return myTypeRecords[found->second];
}

const ScriptGraphTypeRecord* ScriptGraphSchema::FindTypeRecord(std::string_view aName) const
{
    auto found = myTypeIndexByName.find(aName);
    return found != myTypeIndexByName.end() ? &myTypeRecords[found->second] : nullptr;
}

// The instance comes from the record's myCreate; the same record's myDestroy is the matching
// release.
void* ScriptGraphSchema::CreateInstance(std::type_index aType) const
{
    return GetTypeRecord(aType).myCreate();
}

// The shared instance that AddRecord made at registration, not a fresh one.
void* ScriptGraphSchema::GetPrototype(std::type_index aType) const
{
    return GetTypeRecord(aType).myPrototype;
}

const std::unordered_set<std::type_index>& ScriptGraphSchema::GetNodeClasses(std::type_index aSchemaType) const
{
    // at() throws std::out_of_range for a schema type that no registered node class supports.
    return myNodeClassesBySchema.at(aSchemaType);
}

const ScriptGraphPinType* ScriptGraphSchema::FindPinType(std::string_view aName) const
{
    auto found = myPinTypeIndexByName.find(aName);
    return found != myPinTypeIndexByName.end() ? &myPinTypes[found->second] : nullptr;
}

const ScriptGraphPinType* ScriptGraphSchema::FindPinType(std::type_index aType) const
{
    auto found = myPinTypeIndexByType.find(aType);
    return found != myPinTypeIndexByType.end() ? &myPinTypes[found->second] : nullptr;
}

void ScriptGraphSchema::AddRecord(ScriptGraphTypeRecord&& aRecord)
{
    // The prototype is made before the record is moved into the deque. For a node class this runs
    // its constructor, so every value type its pins use must already be registered.
    aRecord.myPrototype = aRecord.myCreate();
    const std::size_t index = myTypeRecords.size();
    // emplace keeps an existing entry. On a duplicate type or name the maps still point at the
    // first record, although the deque grows.
    myTypeIndexByType.emplace(aRecord.myType, index);
    myTypeIndexByName.emplace(aRecord.myName, index);
    myTypeRecords.push_back(std::move(aRecord));
}

void ScriptGraphSchema::AddPinType(ScriptGraphPinType&& aPinType)
{
    // As with records, a duplicate name or type keeps the index of the first pin type in the maps.
    const std::size_t index = myPinTypes.size();
    myPinTypeIndexByName.emplace(aPinType.myDisplayName, index);
    myPinTypeIndexByType.emplace(aPinType.myType, index);
    myPinTypes.push_back(std::move(aPinType));
}

void ScriptGraphSchema::FileNodeClass(std::type_index aClass)
{
    // CreateNode returned the prototype as a ScriptGraphNode* turned into void*, so this cast gets
    // the node back.
    const auto* prototype = static_cast<const ScriptGraphNode*>(GetPrototype(aClass));
    for (const std::type_index& schemaType : prototype->GetSupportedSchemas())
        myNodeClassesBySchema[schemaType].insert(aClass);
}

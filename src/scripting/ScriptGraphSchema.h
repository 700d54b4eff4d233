#pragma once
// The process-wide registry of what a script graph can hold: value types (with their pin types)
// and node classes, one record per registration, found by type identity or by serialised name.
// Registration runs on the main thread at start-up; afterwards the schema is only read, from any
// thread, without a lock.

#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/StringHash.h"
#include "foundation/Vector.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphPinType.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptValueCodec.h"

class ScriptGraphSchema
{
public:
    // Registers one library node class under its table name.
    using NodeRegistrar = void (*)(ScriptGraphSchema& aSchema, const std::string& aName);
    // Registers value types of a library above the runtime at a fixed point of the type order.
    using ValueTypeRegistrar = void (*)(ScriptGraphSchema& aSchema);
    // The points of the value types' order where a library's types go, so a type's index does not
    // depend on which library registered it.
    enum class ValueTypeSlot : std::uint8_t
    {
        AfterMatrix,      // behind "Matrix4x4f", before the pointer types
        AfterVectorLists, // behind "Vec4fList", before "Matrix4x4fList"
    };

    // The schema; the first call also registers everything (only the runtime's own types when
    // aSkipLibrary is set). Later calls ignore the argument.
    static ScriptGraphSchema& Get(bool aSkipLibrary);
    // The schema as registered so far, without running the registration.
    static ScriptGraphSchema& Instance();
    // The schema, registered: when nothing has registered it yet, registers as Get(false) does,
    // with the node registrars installed by then (with none, only the runtime's own types, and
    // one line says so). Loading a graph, making a node, a value or a component go through it, so
    // nothing depends on start-up calling Get first.
    static ScriptGraphSchema& Ready();
    // Whether a Get has registered the types (or is doing so).
    static bool IsRegistered();

    // Gives a name of the library's node-class table its class; only before the first Get. False
    // for a name the table does not hold.
    static bool SetNodeRegistrar(std::string_view aName, NodeRegistrar aRegistrar);
    // Gives a slot its registrar; only before the first Get. Once registration has started, false
    // unless the slot already holds this registrar.
    static bool SetValueTypeRegistrar(ValueTypeSlot aSlot, ValueTypeRegistrar aRegistrar);

    template <typename T>
    static NodeRegistrar MakeNodeRegistrar()
    {
        return [](ScriptGraphSchema& aSchema, const std::string& aName) { aSchema.RegisterNodeType<T>(aName); };
    }

    template <typename T>
    void RegisterType(std::string_view aName, ScriptValueToBytesFn aToBytes, ScriptValueFromBytesFn aFromBytes)
    {
        AddRecord(MakeValueRecord<T>(aName, aToBytes, aFromBytes));
    }

    // With the fixed-size encoding of T (a pointer always decodes as null).
    template <typename T>
    void RegisterPinType(std::string_view aName, const CommonUtilities::Vector4<float>& aColor, bool aIsPointer,
                         std::uint64_t aUserWord)
    {
        ScriptValueFromBytesFn fromBytes = nullptr;
        if constexpr (std::is_pointer_v<T>)
            fromBytes = &ScriptValueCodec::PointerFromBytes<T>;
        else
            fromBytes = &ScriptValueCodec::FixedFromBytes<T>;
        RegisterPinType<T>(aName, aColor, &ScriptValueCodec::FixedToBytes<T>, fromBytes, aIsPointer, aUserWord);
    }

    template <typename T>
    void RegisterPinType(std::string_view aName, const CommonUtilities::Vector4<float>& aColor,
                         ScriptValueToBytesFn aToBytes, ScriptValueFromBytesFn aFromBytes, bool aIsPointer,
                         std::uint64_t aUserWord)
    {
        RegisterType<T>(aName, aToBytes, aFromBytes);
        AddPinType(ScriptGraphPinType{typeid(T), std::string(aName), aColor,
                                      static_cast<std::uint8_t>(aIsPointer ? 1 : 0), aUserWord});
    }

    // A list of fixed-size elements: the lists' colour and the list encoding.
    template <typename E>
    void RegisterListPinType(std::string_view aName)
    {
        RegisterPinType<std::vector<E>>(aName, CommonUtilities::Vector4<float>(0.0f, 164.0f, 170.0f, 255.0f),
                                        &ScriptValueCodec::ListToBytes<E>, &ScriptValueCodec::ListFromBytes<E>, false,
                                        0);
    }

    // Builds the class's prototype now, so every value type its pins use must be registered.
    template <typename T>
    void RegisterNodeType(std::string_view aName)
    {
        static_assert(std::is_base_of_v<ScriptGraphNode, T>, "a node class derives from ScriptGraphNode");
        ScriptGraphTypeRecord record;
        record.myName = aName;
        record.myType = typeid(T);
        record.mySize = sizeof(T);
        record.myAlignment = alignof(T);
        record.myCreate = &CreateNode<T>;
        record.myDestroy = &DestroyNode<T>;
        record.myNamePins = NamePinsOf<T>();
        record.myObjectPins = ObjectPinsOf<T>();
        AddRecord(std::move(record));
        FileNodeClass(typeid(T));
    }

    void RegisterAllTypes(bool aSkipLibrary);
    void RegisterValueTypes();
    void RegisterNodeTypes();

    // Lookups. An unregistered type is a programming error: std::out_of_range, naming the type
    // and whether the schema was registered.
    const ScriptGraphTypeRecord& GetTypeRecord(std::type_index aType) const;
    // Null for a name never registered; names are case-sensitive.
    const ScriptGraphTypeRecord* FindTypeRecord(std::string_view aName) const;
    void* CreateInstance(std::type_index aType) const;
    void* GetPrototype(std::type_index aType) const;
    const std::unordered_set<std::type_index>& GetNodeClasses(std::type_index aSchemaType) const;

    // Every record in registration order; a record's index is its position.
    std::size_t GetTypeRecordCount() const { return myTypeRecords.size(); }
    const ScriptGraphTypeRecord& GetTypeRecordAt(std::size_t aIndex) const { return myTypeRecords.at(aIndex); }
    std::size_t GetPinTypeCount() const { return myPinTypes.size(); }
    const ScriptGraphPinType& GetPinTypeAt(std::size_t aIndex) const { return myPinTypes.at(aIndex); }
    const ScriptGraphPinType* FindPinType(std::string_view aName) const;
    const ScriptGraphPinType* FindPinType(std::type_index aType) const;

private:
    ScriptGraphSchema();

    template <typename T>
    static ScriptGraphTypeRecord MakeValueRecord(std::string_view aName, ScriptValueToBytesFn aToBytes,
                                                 ScriptValueFromBytesFn aFromBytes)
    {
        ScriptGraphTypeRecord record;
        record.myName = aName;
        record.myType = typeid(T);
        record.mySize = sizeof(T);
        record.myAlignment = alignof(T);
        record.myCreate = &CreateValue<T>;
        record.myDestroy = &DestroyValue<T>;
        record.myCopy = [](const void* aSource, void* aDestination) {
            *static_cast<T*>(aDestination) = *static_cast<const T*>(aSource);
        };
        record.myToBytes = aToBytes;
        record.myFromBytes = aFromBytes;
        return record;
    }

    // Zero bytes under the default value, so the null type's instance is eight zero bytes.
    template <typename T>
    static void* CreateValue()
    {
        void* storage = ::operator new(sizeof(T), std::align_val_t(alignof(T)));
        std::memset(storage, 0, sizeof(T));
        return new (storage) T();
    }
    template <typename T>
    static void DestroyValue(void* aInstance)
    {
        if (aInstance == nullptr)
            return;
        static_cast<T*>(aInstance)->~T();
        ::operator delete(aInstance, std::align_val_t(alignof(T)));
    }

    // The class's storage, zero-filled, then its constructor; a throwing constructor frees the
    // storage and the exception passes on. The instance is handed out as a ScriptGraphNode*.
    template <typename T>
    static void* CreateNode()
    {
        void* storage = ::operator new(sizeof(T), std::align_val_t(alignof(T)));
        std::memset(storage, 0, sizeof(T));
        try
        {
            return static_cast<ScriptGraphNode*>(new (storage) T());
        }
        catch (...)
        {
            ::operator delete(storage, std::align_val_t(alignof(T)));
            throw;
        }
    }
    template <typename T>
    static void DestroyNode(void* aInstance)
    {
        if (aInstance == nullptr)
            return;
        T* node = static_cast<T*>(static_cast<ScriptGraphNode*>(aInstance));
        node->~T();
        ::operator delete(static_cast<void*>(node), std::align_val_t(alignof(T)));
    }

    void AddRecord(ScriptGraphTypeRecord&& aRecord);
    void AddPinType(ScriptGraphPinType&& aPinType);
    void FileNodeClass(std::type_index aClass);

    // A deque: records keep their addresses as it grows (values hold them).
    std::deque<ScriptGraphTypeRecord> myTypeRecords;
    std::unordered_map<std::type_index, std::size_t> myTypeIndexByType;
    std::unordered_map<std::string, std::size_t, CommonUtilities::Fnv1aHash, std::equal_to<>> myTypeIndexByName;
    std::vector<ScriptGraphPinType> myPinTypes;
    std::unordered_map<std::type_index, std::size_t> myPinTypeIndexByType;
    std::unordered_map<std::string, std::size_t, CommonUtilities::Fnv1aHash, std::equal_to<>> myPinTypeIndexByName;
    std::unordered_map<std::type_index, std::unordered_set<std::type_index>> myNodeClassesBySchema;
};

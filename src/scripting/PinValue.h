#pragma once
// A script value of any registered type: an owned instance and the schema record of its type.
// Two values are of one type exactly when their records are the same object.

#include <cstdint>
#include <span>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "scripting/ScriptGraphTypeRecord.h"

class PinValue
{
public:
    // A value of the null type ("Null"): eight zero bytes.
    PinValue();
    ~PinValue();
    PinValue(PinValue&& aOther) noexcept;
    PinValue& operator=(PinValue&& aOther) noexcept;
    PinValue(const PinValue&) = delete;
    PinValue& operator=(const PinValue&) = delete;

    // A new default value of a registered type.
    static PinValue CreateOfType(std::type_index aType);
    template <typename T>
    static PinValue CreateOf()
    {
        return CreateOfType(typeid(T));
    }

    void Swap(PinValue& aOther) noexcept;
    // False, with the target unchanged, when the types differ or the type cannot be copied.
    bool CopyValueTo(PinValue& aTarget) const;
    // Decodes into the held instance; nothing for the null type and node classes. False when the
    // bytes are malformed for the type.
    bool FromBytes(std::span<const std::uint8_t> someBytes);
    // The value's encoding; false, with the array emptied, for types without one.
    bool ToBytes(std::vector<std::uint8_t>& someBytes) const;

    const ScriptGraphTypeRecord* GetRecord() const { return myRecord; }
    // The type identity of the held value; void for a moved-from value.
    std::type_index GetType() const { return myRecord != nullptr ? myRecord->myType : std::type_index(typeid(void)); }
    bool IsNull() const;

    void* GetInstance() { return myInstance; }
    const void* GetInstance() const { return myInstance; }
    // The held value when it is of type T, else null.
    template <typename T>
    T* Get()
    {
        return GetType() == std::type_index(typeid(T)) ? static_cast<T*>(myInstance) : nullptr;
    }
    template <typename T>
    const T* Get() const
    {
        return GetType() == std::type_index(typeid(T)) ? static_cast<const T*>(myInstance) : nullptr;
    }

private:
    PinValue(void* aInstance, const ScriptGraphTypeRecord* aRecord) : myInstance(aInstance), myRecord(aRecord) {}

    void* myInstance = nullptr;
    const ScriptGraphTypeRecord* myRecord = nullptr;
};

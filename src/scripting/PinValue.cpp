/*
 * A PinValue stores a type-erased value together with a pointer to its schema type record.
 * Creating, destroying, copying and byte encoding all go through that record's function pointers,
 * so an instance is always freed by the record it was made with. A move hands over both pointers
 * and leaves the source with no instance and the void type.
 */
#include "scripting/PinValue.h"

#include <cstddef>
#include <utility>

#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphTypeRecord.h"

PinValue::PinValue() : PinValue(CreateOfType(typeid(std::nullptr_t)))
{
}

PinValue::~PinValue()
{
    if (myInstance != nullptr)
        myRecord->myDestroy(myInstance);
}

PinValue::PinValue(PinValue&& aOther) noexcept
    : myInstance(std::exchange(aOther.myInstance, nullptr)), myRecord(std::exchange(aOther.myRecord, nullptr))
{
}

PinValue& PinValue::operator=(PinValue&& aOther) noexcept
{
    // Swapping with a move-constructed temporary lets the temporary destroy the old contents on
    // return. Moving a value into itself ends with the value unchanged.
    PinValue moved(std::move(aOther));
    Swap(moved);
    return *this;
}

PinValue PinValue::CreateOfType(std::type_index aType)
{
    ScriptGraphSchema& schema = ScriptGraphSchema::Ready();
    const ScriptGraphTypeRecord& record = schema.GetTypeRecord(aType);
    return PinValue(record.myCreate(), &record);
}

void PinValue::Swap(PinValue& aOther) noexcept
{
    std::swap(myInstance, aOther.myInstance);
    std::swap(myRecord, aOther.myRecord);
}

bool PinValue::CopyValueTo(PinValue& aTarget) const
{
    if (myRecord == nullptr || aTarget.myRecord != myRecord || myRecord->myCopy == nullptr)
        return false;
    myRecord->myCopy(myInstance, aTarget.myInstance);
    return true;
}

bool PinValue::FromBytes(std::span<const std::uint8_t> someBytes)
{
    // For the null type, or a record with no decoder, any bytes count as success and nothing is
    // decoded.
    if (IsNull() || myRecord == nullptr || myRecord->myFromBytes == nullptr)
        return true;
    return myRecord->myFromBytes(someBytes, myInstance);
}

bool PinValue::ToBytes(std::vector<std::uint8_t>& someBytes) const
{
    someBytes.clear();
    if (myRecord == nullptr || myRecord->myToBytes == nullptr)
        return false;
    myRecord->myToBytes(myInstance, someBytes);
    return true;
}

bool PinValue::IsNull() const
{
    return GetType() == std::type_index(typeid(std::nullptr_t));
}

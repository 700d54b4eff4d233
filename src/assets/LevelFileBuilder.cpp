/*
 * Encodes level script properties and writes level files. Each property is begun by Start, which
 * sets name, type tag and count. Its bytes then go through Put, which copies raw memory into the
 * fixed value area and throws when they would run past the end. Single, Array and PutText are
 * layers over Put, and the MakeProperty overloads pick between them. WriteLevelFile serializes a
 * header, then the contents.
 */
#include "assets/LevelFileBuilder.h"

#include <cstring>
#include <stdexcept>

namespace LevelFileBuilder
{
namespace
{
// Count is BinaryLevelPropertySingle for one value and the element count for an array or text
// list.
BinaryLevelProperty Start(std::string aName, BinaryLevelPropertyType aType, std::int32_t aCount)
{
    BinaryLevelProperty property;
    property.Name = std::move(aName);
    property.Type = static_cast<std::uint32_t>(aType);
    property.Count = aCount;
    return property;
}

void Put(BinaryLevelProperty& aProperty, std::size_t anOffset, const void* aSource, std::size_t aSize)
{
    // Every write passes this one bounds check. Example: 4 bytes at offset 510 need 514 > 512
    // bytes and throw.
    if (anOffset + aSize > aProperty.Value.size())
        throw std::invalid_argument("Property '" + aProperty.Name + "' does not fit its 512-byte value area.");
    std::memcpy(aProperty.Value.data() + anOffset, aSource, aSize);
}

template <typename T>
BinaryLevelProperty Single(std::string aName, BinaryLevelPropertyType aType, const T& aValue)
{
    BinaryLevelProperty property = Start(std::move(aName), aType, BinaryLevelPropertySingle);
    Put(property, 0, &aValue, sizeof(T));
    return property;
}

template <typename T>
BinaryLevelProperty Array(std::string aName, BinaryLevelPropertyType aType, const std::vector<T>& someValues)
{
    // Elements are packed with no gaps: element i starts at i * sizeof(T), so three floats fill
    // bytes 0 to 11 and Count is 3. The 129th int, at offset 512, throws from Put.
    BinaryLevelProperty property = Start(std::move(aName), aType, static_cast<std::int32_t>(someValues.size()));
    for (std::size_t i = 0; i < someValues.size(); ++i)
        Put(property, i * sizeof(T), &someValues[i], sizeof(T));
    return property;
}

// The text and its zero byte must fit aLimit bytes.
void PutText(BinaryLevelProperty& aProperty, std::size_t anOffset, std::string_view aText, std::size_t aLimit)
{
    // The zero byte written after the text marks its end, so an embedded zero is refused rather
    // than quietly cutting the text short. With aLimit 512, 511 bytes pass and 512 bytes throw.
    if (aText.size() + 1 > aLimit || aText.find('\0') != std::string_view::npos)
        throw std::invalid_argument("Text of property '" + aProperty.Name + "' does not fit " + std::to_string(aLimit) +
                                    " bytes with its zero byte, or holds a zero byte.");
    Put(aProperty, anOffset, aText.data(), aText.size());
    aProperty.Value[anOffset + aText.size()] = '\0';
}
} // namespace

BinaryLevelProperty MakeProperty(std::string aName, bool aValue)
{
    // Stored as one byte, 1 or 0.
    return Single(std::move(aName), BinaryLevelPropertyType::Bool, static_cast<std::uint8_t>(aValue ? 1 : 0));
}

BinaryLevelProperty MakeProperty(std::string aName, int aValue)
{
    return Single(std::move(aName), BinaryLevelPropertyType::Int, static_cast<std::int32_t>(aValue));
}

BinaryLevelProperty MakeProperty(std::string aName, float aValue)
{
    return Single(std::move(aName), BinaryLevelPropertyType::Float, aValue);
}

BinaryLevelProperty MakeProperty(std::string aName, std::string_view aText)
{
    BinaryLevelProperty property = Start(std::move(aName), BinaryLevelPropertyType::Text, BinaryLevelPropertySingle);
    PutText(property, 0, aText, BinaryLevelPropertyValueSize);
    return property;
}

BinaryLevelProperty MakeProperty(std::string aName, const char* aText)
{
    // Without this overload a string literal would convert to bool, a standard conversion, ahead
    // of the user-defined conversion to string_view.
    return MakeProperty(std::move(aName), std::string_view(aText));
}

BinaryLevelProperty MakeProperty(std::string aName, const CommonUtilities::Vector2<float>& aValue)
{
    return Single(std::move(aName), BinaryLevelPropertyType::Vector2, aValue);
}

BinaryLevelProperty MakeProperty(std::string aName, const CommonUtilities::Vector3<float>& aValue)
{
    return Single(std::move(aName), BinaryLevelPropertyType::Vector3, aValue);
}

BinaryLevelProperty MakeProperty(std::string aName, const std::vector<bool>& someValues)
{
    // std::vector<bool> packs bits and has no addressable elements, so each value is widened to
    // one byte before Array copies it.
    std::vector<std::uint8_t> bytes(someValues.begin(), someValues.end());
    return Array(std::move(aName), BinaryLevelPropertyType::Bool, bytes);
}

BinaryLevelProperty MakeProperty(std::string aName, const std::vector<int>& someValues)
{
    return Array(std::move(aName), BinaryLevelPropertyType::Int, someValues);
}

BinaryLevelProperty MakeProperty(std::string aName, const std::vector<float>& someValues)
{
    return Array(std::move(aName), BinaryLevelPropertyType::Float, someValues);
}

BinaryLevelProperty MakeProperty(std::string aName, const std::vector<std::string>& someTexts)
{
    BinaryLevelProperty property =
        Start(std::move(aName), BinaryLevelPropertyType::Text, static_cast<std::int32_t>(someTexts.size()));
    // Checked before any slot is written. Text i gets a fixed slot at offset i *
    // BinaryLevelPropertyTextSlot, and PutText keeps the text and its zero byte inside that slot.
    if (someTexts.size() * BinaryLevelPropertyTextSlot > BinaryLevelPropertyValueSize)
        throw std::invalid_argument("Property '" + property.Name + "' holds more than 8 texts.");
    for (std::size_t i = 0; i < someTexts.size(); ++i)
        PutText(property, i * BinaryLevelPropertyTextSlot, someTexts[i], BinaryLevelPropertyTextSlot);
    return property;
}

BinaryLevelProperty MakeProperty(std::string aName, const std::vector<CommonUtilities::Vector2<float>>& someValues)
{
    return Array(std::move(aName), BinaryLevelPropertyType::Vector2, someValues);
}

BinaryLevelProperty MakeProperty(std::string aName, const std::vector<CommonUtilities::Vector3<float>>& someValues)
{
    return Array(std::move(aName), BinaryLevelPropertyType::Vector3, someValues);
}

std::uint32_t AddEntity(BinaryLevelFileContents& aContents, std::string aName,
                        const CommonUtilities::Matrix4x4<float>& aWorldMatrix, std::vector<std::string> someTags,
                        std::vector<std::string> someActorTags, std::uint8_t aBodyType)
{
    // The reference is used only before anything else is appended, since a later append may
    // reallocate; callers keep the returned index instead.
    BinaryLevelEntity& entity = aContents.Entities.emplace_back();
    entity.WorldMatrix = aWorldMatrix;
    entity.Name = std::move(aName);
    entity.BodyType = aBodyType;
    entity.Tags = std::move(someTags);
    entity.ActorTags = std::move(someActorTags);
    return static_cast<std::uint32_t>(aContents.Entities.size() - 1);
}

std::string WriteLevelFile(const BinaryLevelFileContents& aContents)
{
    kqserialize::StringWriter writer;
    // Header first, then contents, in one writer; TakeBytes hands over the finished bytes.
    kqserialize::Write(MakeFileHeader(BinaryLevelFileHeader), writer);
    kqserialize::Write(aContents, writer);
    return writer.TakeBytes();
}
} // namespace LevelFileBuilder

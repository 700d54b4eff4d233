#include "assets/LevelAsset.h"

#include "assets/BinaryAssetFile.h"
#include "foundation/FactoryTagRegex.h"
#include "foundation/AssetLogCategories.h"

#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace
{
using Logger::LogLevel;

template <typename T>
T ValueAt(const std::array<char, BinaryLevelPropertyValueSize>& anArea, std::size_t anOffset)
{
    T value;
    std::memcpy(&value, anArea.data() + anOffset, sizeof(T));
    return value;
}

// The text that starts at anOffset and ends at the first zero byte within aLimit bytes.
std::optional<std::string> TextAt(const std::array<char, BinaryLevelPropertyValueSize>& anArea, std::size_t anOffset,
                                  std::size_t aLimit)
{
    const char* begin = anArea.data() + anOffset;
    const void* zero = std::memchr(begin, '\0', aLimit);
    if (!zero)
        return std::nullopt;
    return std::string(begin, static_cast<const char*>(zero));
}

struct PropertyLayout
{
    std::size_t myStride;      // bytes per element in the value area
    std::int32_t myMostElements;
};

std::optional<PropertyLayout> LayoutOf(std::uint32_t aType)
{
    switch (static_cast<BinaryLevelPropertyType>(aType))
    {
    case BinaryLevelPropertyType::Bool:
        return PropertyLayout{1, 512};
    case BinaryLevelPropertyType::Int:
    case BinaryLevelPropertyType::Float:
        return PropertyLayout{4, 128};
    case BinaryLevelPropertyType::Text:
        return PropertyLayout{BinaryLevelPropertyTextSlot, 8};
    case BinaryLevelPropertyType::Vector2:
        return PropertyLayout{8, 64};
    case BinaryLevelPropertyType::Vector3:
        return PropertyLayout{12, 42};
    }
    return std::nullopt;
}

template <typename T>
std::vector<T> ArrayOf(const BinaryLevelProperty& aProperty, std::size_t aStride)
{
    std::vector<T> values;
    values.reserve(static_cast<std::size_t>(aProperty.Count));
    for (std::int32_t i = 0; i < aProperty.Count; ++i)
        values.push_back(ValueAt<T>(aProperty.Value, static_cast<std::size_t>(i) * aStride));
    return values;
}

// Only called on a property that passed LevelContentsBuild::CheckProperty, so every element lies inside the area and
// every text has its zero byte.
LevelPropertyValue DecodeValue(const BinaryLevelProperty& aProperty)
{
    const std::optional<PropertyLayout> layout = LayoutOf(aProperty.Type);
    if (!layout)
        return false;
    const auto type = static_cast<BinaryLevelPropertyType>(aProperty.Type);
    const bool single = aProperty.Count == BinaryLevelPropertySingle;
    using Vector2f = CommonUtilities::Vector2<float>;
    using Vector3f = CommonUtilities::Vector3<float>;
    switch (type)
    {
    case BinaryLevelPropertyType::Bool:
        if (single)
            return aProperty.Value[0] != 0;
        return ArrayOf<char>(aProperty, layout->myStride);
    case BinaryLevelPropertyType::Int:
        if (single)
            return ValueAt<std::int32_t>(aProperty.Value, 0);
        return ArrayOf<int>(aProperty, layout->myStride);
    case BinaryLevelPropertyType::Float:
        if (single)
            return ValueAt<float>(aProperty.Value, 0);
        return ArrayOf<float>(aProperty, layout->myStride);
    case BinaryLevelPropertyType::Text:
    {
        if (single)
            return TextAt(aProperty.Value, 0, BinaryLevelPropertyValueSize).value_or(std::string());
        std::vector<std::string> texts;
        texts.reserve(static_cast<std::size_t>(aProperty.Count));
        for (std::int32_t i = 0; i < aProperty.Count; ++i)
        {
            texts.push_back(TextAt(aProperty.Value, static_cast<std::size_t>(i) * BinaryLevelPropertyTextSlot,
                                   BinaryLevelPropertyTextSlot)
                                .value_or(std::string()));
        }
        return texts;
    }
    case BinaryLevelPropertyType::Vector2:
        if (single)
            return ValueAt<Vector2f>(aProperty.Value, 0);
        return ArrayOf<Vector2f>(aProperty, layout->myStride);
    case BinaryLevelPropertyType::Vector3:
        if (single)
            return ValueAt<Vector3f>(aProperty.Value, 0);
        return ArrayOf<Vector3f>(aProperty, layout->myStride);
    }
    return false;
}

// The level file's contents, read straight into the LevelData they describe: no record of the
// file is kept beside it, so each name, tag and descriptor is allocated once, in its final place.
// Reads go through the same typed readers in the same order as reading BinaryLevelFileContents,
// so a damaged file fails at the same byte with the same text. A record that names a missing
// entity or holds a property outside its value area is remembered (the first one in file order)
// and reported after the whole file has read, as a check of the read contents would.
struct LevelContentsBuild
{
    LevelContentsBuild(LevelData& outData, const std::string& aPath) : myData(outData), myPath(aPath) {}

    std::vector<BinaryFileLogEntry> Log; // replayed by ReadBinaryAssetFile once the file has read
    LevelData& myData;
    const std::string& myPath;
    std::string myFirstBadField; // empty while every record is sound

    bool IsSound() const { return myFirstBadField.empty(); }

    // Whether the record may be attached to anEntity; notes the first record that may not.
    bool CheckEntity(const char* aList, std::uint64_t anIndex, std::uint32_t anEntity)
    {
        if (anEntity < myData.Objects.size())
            return true;
        if (IsSound())
        {
            myFirstBadField = fmt::format("Failed to load level from file '{}'! Field {}[{}].Entity is {}, but the level "
                                          "has {} entities.",
                                          myPath, aList, anIndex, anEntity, myData.Objects.size());
        }
        return false;
    }

    bool CheckProperty(std::uint64_t aGroup, std::uint64_t anIndex, const BinaryLevelProperty& aProperty)
    {
        const std::optional<PropertyLayout> layout = LayoutOf(aProperty.Type);
        if (!layout)
            return true; // an unknown type keeps its default value and reads nothing
        const bool single = aProperty.Count == BinaryLevelPropertySingle;
        if (!single && (aProperty.Count < 0 || aProperty.Count > layout->myMostElements))
        {
            myFirstBadField = fmt::format("Failed to load level from file '{}'! Field PropertyGroups[{}].Properties[{}]."
                                          "Count is {}, but a property of type {} holds 0 to {} elements ({} for a "
                                          "single value).",
                                          myPath, aGroup, anIndex, aProperty.Count, aProperty.Type,
                                          layout->myMostElements, BinaryLevelPropertySingle);
            return false;
        }
        if (static_cast<BinaryLevelPropertyType>(aProperty.Type) != BinaryLevelPropertyType::Text)
            return true;

        const std::int32_t slots = single ? 1 : aProperty.Count;
        const std::size_t limit = single ? BinaryLevelPropertyValueSize : BinaryLevelPropertyTextSlot;
        for (std::int32_t slot = 0; slot < slots; ++slot)
        {
            if (!std::memchr(aProperty.Value.data() + static_cast<std::size_t>(slot) * limit, '\0', limit))
            {
                myFirstBadField = fmt::format("Failed to load level from file '{}'! Field PropertyGroups[{}]."
                                              "Properties[{}].Value holds text {} without its closing zero byte "
                                              "within {} bytes.",
                                              myPath, aGroup, anIndex, slot, limit);
                return false;
            }
        }
        return true;
    }
};

using kqserialize::Reader;

// A list's count, and room for that many elements when the bytes left can hold them at their
// smallest encoding (a damaged count reserves nothing), as the vector reader does.
template <typename List>
std::uint64_t ReadListCount(Reader& aReader, List& someElements, std::uint64_t aMinBytes)
{
    const std::uint64_t count = kqserialize::Detail::ReadCount(aReader);
    if (count > 0 && aReader.IsSpan() && count <= aReader.KnownRemaining() / aMinBytes)
        someElements.reserve(someElements.size() + static_cast<std::size_t>(count));
    return count;
}

void ReadObjects(LevelContentsBuild& aBuild, Reader& aReader)
{
    std::vector<LevelObject>& objects = aBuild.myData.Objects;
    const std::uint64_t count =
        ReadListCount(aReader, objects, kqserialize::Detail::MinBytes<BinaryLevelEntity>());
    for (std::uint64_t i = 0; i < count; ++i)
    {
        LevelObject& object = objects.emplace_back();
        kqserialize::Read(object.WorldMatrix, aReader);
        kqserialize::Read(object.Name, aReader);
        std::uint8_t bodyType = 0;
        kqserialize::Read(bodyType, aReader);
        object.BodyType = bodyType;
        kqserialize::Read(object.Tags, aReader);
        kqserialize::Read(object.ActorTags, aReader);
        object.FactoryId = LevelAsset::FindFactoryId(object.ActorTags);
    }
}

void ReadPropertyGroups(LevelContentsBuild& aBuild, Reader& aReader)
{
    const std::uint64_t count = kqserialize::Detail::ReadCount(aReader);
    std::vector<BinaryLevelProperty> properties; // one list's records at a time; its room is reused
    for (std::uint64_t g = 0; g < count; ++g)
    {
        std::uint32_t entity = 0;
        LevelPropertyGroup group;
        kqserialize::Read(entity, aReader);
        kqserialize::Read(group.GraphName, aReader);
        properties.clear();
        kqserialize::Read(properties, aReader);

        if (!aBuild.IsSound() || !aBuild.CheckEntity("PropertyGroups", g, entity))
            continue;
        group.Properties.reserve(properties.size());
        for (std::size_t p = 0; p < properties.size(); ++p)
        {
            BinaryLevelProperty& property = properties[p];
            if (!aBuild.CheckProperty(g, p, property))
                break;
            LevelProperty& levelProperty = group.Properties.emplace_back();
            levelProperty.Value = DecodeValue(property);
            levelProperty.Name = std::move(property.Name);
            levelProperty.IsExec = levelProperty.Name.starts_with("Exec_");
            levelProperty.Type = static_cast<std::int32_t>(property.Type);
        }
        if (aBuild.IsSound())
            aBuild.myData.Objects[entity].PropertyGroups.push_back(std::move(group));
    }
}

// Most objects carry a mesh and a collider: room for two at the first descriptor saves a
// reallocation per object, and an object with one wastes one slot.
ComponentDesc& AddComponent(LevelObject& anObject, std::int32_t aType,
                            const CommonUtilities::Matrix4x4<float>& aLocalMatrix)
{
    if (anObject.Components.capacity() == 0)
        anObject.Components.reserve(2);
    ComponentDesc& component = anObject.Components.emplace_back();
    component.Type = aType;
    component.LocalMatrix = aLocalMatrix;
    return component;
}

template <typename MeshDesc>
void ReadMeshes(LevelContentsBuild& aBuild, Reader& aReader, const char* aList, std::int32_t aType)
{
    const std::uint64_t count = kqserialize::Detail::ReadCount(aReader);
    MeshDesc unattached; // what a record that is not kept is read into
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::uint32_t entity = 0;
        CommonUtilities::Matrix4x4<float> localMatrix;
        kqserialize::Read(entity, aReader);
        kqserialize::Read(localMatrix, aReader);
        MeshDesc* desc = &unattached;
        if (aBuild.CheckEntity(aList, i, entity) && aBuild.IsSound())
            desc = &AddComponent(aBuild.myData.Objects[entity], aType, localMatrix).Desc.emplace<MeshDesc>();
        kqserialize::Read(desc->ModelName, aReader);
        kqserialize::Read(desc->Materials, aReader);
    }
}

// Lists of records without texts: read whole, then attached.
template <typename Record>
std::vector<Record> ReadRecords(LevelContentsBuild& aBuild, Reader& aReader, const char* aList)
{
    std::vector<Record> records;
    kqserialize::Read(records, aReader);
    for (std::size_t i = 0; i < records.size(); ++i)
        aBuild.CheckEntity(aList, i, records[i].Entity);
    return records;
}

template <typename Record, typename MakeDesc>
void AttachComponents(LevelContentsBuild& aBuild, const std::vector<Record>& someRecords, std::int32_t aType,
                      MakeDesc&& aMakeDesc)
{
    if (!aBuild.IsSound())
        return;
    for (const Record& record : someRecords)
        AddComponent(aBuild.myData.Objects[record.Entity], aType, record.LocalMatrix).Desc = aMakeDesc(record);
}

std::uint64_t ReadLevelContents(LevelContentsBuild& aBuild, Reader& aReader)
{
    const std::uint64_t start = aReader.GetPosition();
    kqserialize::Read(aBuild.Log, aReader);
    ReadObjects(aBuild, aReader);
    ReadPropertyGroups(aBuild, aReader);

    // An object's descriptors stand grouped by kind in ComponentDescType order, whatever the
    // file's order: directional lights are listed before point and spot lights but come after them.
    ReadMeshes<StaticMeshComponentDesc>(aBuild, aReader, "StaticMeshes", ComponentDescType::StaticMesh);
    ReadMeshes<AnimatedMeshComponentDesc>(aBuild, aReader, "AnimatedMeshes", ComponentDescType::AnimatedMesh);
    const auto directionalLights = ReadRecords<BinaryLevelDirectionalLight>(aBuild, aReader, "DirectionalLights");
    const auto pointLights = ReadRecords<BinaryLevelPointLight>(aBuild, aReader, "PointLights");
    AttachComponents(aBuild, pointLights, ComponentDescType::PointLight, [](const BinaryLevelPointLight& aLight) {
        return PointLightComponentDesc{aLight.Color, aLight.Intensity, aLight.Spare, aLight.Range,
                                       static_cast<float>(aLight.CastShadows)};
    });
    const auto spotLights = ReadRecords<BinaryLevelSpotLight>(aBuild, aReader, "SpotLights");
    AttachComponents(aBuild, spotLights, ComponentDescType::SpotLight, [](const BinaryLevelSpotLight& aLight) {
        return SpotLightComponentDesc{aLight.Color,      aLight.Intensity,  aLight.Spare,
                                      aLight.Range,      aLight.InnerAngle, aLight.OuterAngle,
                                      static_cast<float>(aLight.CastShadows)};
    });
    AttachComponents(aBuild, directionalLights, ComponentDescType::DirectionalLight,
                     [](const BinaryLevelDirectionalLight& aLight) {
                         return DirectionalLightComponentDesc{aLight.Color, aLight.Intensity,
                                                              static_cast<float>(aLight.CastShadows)};
                     });
    AttachComponents(aBuild, ReadRecords<BinaryLevelBox>(aBuild, aReader, "Boxes"), ComponentDescType::Box,
                     [](const BinaryLevelBox& aBox) { return BoxComponentDesc{aBox.HalfExtents}; });
    AttachComponents(aBuild, ReadRecords<BinaryLevelSphere>(aBuild, aReader, "Spheres"), ComponentDescType::Sphere,
                     [](const BinaryLevelSphere& aSphere) { return SphereComponentDesc{aSphere.Radius}; });
    AttachComponents(aBuild, ReadRecords<BinaryLevelCapsule>(aBuild, aReader, "Capsules"), ComponentDescType::Capsule,
                     [](const BinaryLevelCapsule& aCapsule) {
                         return CapsuleComponentDesc{aCapsule.Radius, aCapsule.HalfHeight};
                     });

    // Through the file's ordered map (first of repeated keys kept), then into the level's map
    // sized once: the same entries inserted in the same order as ever.
    std::map<std::string, BinaryLevelMaterial> materials;
    kqserialize::Read(materials, aReader);
    aBuild.myData.Materials.reserve(materials.size());
    for (auto& [name, material] : materials)
        aBuild.myData.Materials.emplace(name, std::move(material));
    return aReader.GetPosition() - start;
}
} // namespace

template <>
struct kqserialize::Serializer<LevelContentsBuild>
{
    static std::uint64_t Read(LevelContentsBuild& aBuild, Reader& aReader) { return ReadLevelContents(aBuild, aReader); }
};

LevelAsset::~LevelAsset() = default;

bool LevelAsset::ValidatePath(const std::filesystem::path& aPath)
{
    return FileNameStartsWith(aPath, "UE_");
}

bool LevelAsset::Load(const std::filesystem::path& aPath)
{
    std::ifstream stream;
    if (!OpenBinaryAssetFile(stream, aPath))
        return false;
    return LoadFromStream(stream, aPath);
}

bool LevelAsset::LoadFromStream(std::istream& aStream, const std::filesystem::path& aPath)
{
    // One read into memory, then the records are parsed from there.
    BinaryAssetBytes bytes;
    ReadBinaryAssetBytes(aStream, bytes);
    return LoadFromBytes(bytes.myBytes, aPath);
}

bool LevelAsset::LoadFromBytes(std::span<const char> someBytes, const std::filesystem::path& aPath)
{
    try
    {
        auto data = std::make_unique<LevelData>();
        const std::string pathText = aPath.string();
        LevelContentsBuild build(*data, pathText);
        kqserialize::SpanReader reader(someBytes.data(), someBytes.size());
        const bool read = ReadBinaryAssetFile(reader, aPath, BinaryLevelFileHeader, build,
                                              [](const std::string& aPathText, const char* aWhat) {
                                                  LogAssetManager.Log(LogLevel::Error,
                                                                      "Failed to deserialize BinaryLevelFileContents "
                                                                      "from file '{}'! Exception: '{}'.",
                                                                      aPathText, aWhat);
                                              });
        if (!read)
            return false;
        if (!build.IsSound())
        {
            LogAssetManager.Log(LogLevel::Error, build.myFirstBadField);
            return false;
        }
        data->Name = MakeShortName(aPath);
        myResource = std::move(data);
        return true;
    }
    catch (const std::exception& e)
    {
        LogAssetManager.Log(LogLevel::Error, "Failed to load level from file '{}'! Exception: '{}'.", aPath.string(),
                            e.what());
        return false;
    }
}

bool LevelAsset::BuildLevelData(const BinaryLevelFileContents& aContents, const std::filesystem::path& aPath,
                                LevelData& outData)
{
    // One builder for files and for records in hand: the records are encoded as a file holds them
    // and read back, so both are checked and built by the same steps.
    kqserialize::StringWriter writer;
    kqserialize::Write(aContents, writer);
    const std::string& bytes = writer.GetBytes();
    const std::string pathText = aPath.string();
    LevelData data;
    LevelContentsBuild build(data, pathText);
    kqserialize::SpanReader reader(bytes.data(), bytes.size());
    kqserialize::Read(build, reader);
    if (!build.IsSound())
    {
        LogAssetManager.Log(LogLevel::Error, build.myFirstBadField);
        return false;
    }
    data.Name = MakeShortName(aPath);
    outData = std::move(data);
    return true;
}

std::string LevelAsset::MakeShortName(const std::filesystem::path& aPath)
{
    const std::string stem = aPath.stem().string();
    const std::size_t underscore = stem.find('_');
    const std::size_t begin = underscore == std::string::npos ? 0 : underscore + 1;
    std::size_t end = stem.rfind("_Level");
    // "_Level" only ends the name when it comes after the prefix's '_' (UE_Level.bl is "Level",
    // not a name of negative length).
    if (end == std::string::npos || end < begin)
        end = stem.size();
    return stem.substr(begin, end - begin);
}

std::optional<std::string> LevelAsset::MatchFactoryTag(std::string_view aTag)
{
    // The pattern starts with "Factory:" in any case: a tag that does not cannot match, and most
    // tags are asked without running the pattern.
    constexpr std::string_view prefix = "factory:";
    if (aTag.size() < prefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i)
    {
        const char c = aTag[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i])
            return std::nullopt;
    }
    return FactoryTagRegex::Match(aTag);
}

std::string LevelAsset::FindFactoryId(const std::vector<std::string>& someActorTags)
{
    for (const std::string& tag : someActorTags)
    {
        if (std::optional<std::string> id = MatchFactoryTag(tag))
            return std::move(*id);
    }
    return {};
}

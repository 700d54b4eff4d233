#include "assets/LevelAsset.h"

#include "assets/BinaryAssetFile.h"
#include "foundation/FactoryTagRegex.h"
#include "foundation/AssetLogCategories.h"

#include <cstring>
#include <exception>
#include <fstream>
#include <utility>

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

// Only called on a property that passed LevelChecker, so every element lies inside the area and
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

// Refuses contents whose indices, counts or texts point outside what the file holds; logs the
// first such field.
class LevelChecker
{
public:
    LevelChecker(const BinaryLevelFileContents& aContents, const std::string& aPath)
        : myContents(aContents), myPath(aPath)
    {
    }

    bool Check() const
    {
        for (std::size_t g = 0; g < myContents.PropertyGroups.size(); ++g)
        {
            const BinaryLevelPropertyGroup& group = myContents.PropertyGroups[g];
            if (!CheckEntity("PropertyGroups", g, group.Entity))
                return false;
            for (std::size_t p = 0; p < group.Properties.size(); ++p)
            {
                if (!CheckProperty(g, p, group.Properties[p]))
                    return false;
            }
        }
        return CheckEntities("StaticMeshes", myContents.StaticMeshes) &&
               CheckEntities("AnimatedMeshes", myContents.AnimatedMeshes) &&
               CheckEntities("DirectionalLights", myContents.DirectionalLights) &&
               CheckEntities("PointLights", myContents.PointLights) &&
               CheckEntities("SpotLights", myContents.SpotLights) && CheckEntities("Boxes", myContents.Boxes) &&
               CheckEntities("Spheres", myContents.Spheres) && CheckEntities("Capsules", myContents.Capsules);
    }

private:
    template <typename Record>
    bool CheckEntities(const char* aList, const std::vector<Record>& someRecords) const
    {
        for (std::size_t i = 0; i < someRecords.size(); ++i)
        {
            if (!CheckEntity(aList, i, someRecords[i].Entity))
                return false;
        }
        return true;
    }

    bool CheckEntity(const char* aList, std::size_t anIndex, std::uint32_t anEntity) const
    {
        if (anEntity < myContents.Entities.size())
            return true;
        LogAssetManager.Log(LogLevel::Error,
                            "Failed to load level from file '{}'! Field {}[{}].Entity is {}, but the level has {} "
                            "entities.",
                            myPath, aList, anIndex, anEntity, myContents.Entities.size());
        return false;
    }

    bool CheckProperty(std::size_t aGroup, std::size_t anIndex, const BinaryLevelProperty& aProperty) const
    {
        const std::optional<PropertyLayout> layout = LayoutOf(aProperty.Type);
        if (!layout)
            return true; // an unknown type keeps its default value and reads nothing
        const bool single = aProperty.Count == BinaryLevelPropertySingle;
        if (!single && (aProperty.Count < 0 || aProperty.Count > layout->myMostElements))
        {
            LogAssetManager.Log(LogLevel::Error,
                                "Failed to load level from file '{}'! Field PropertyGroups[{}].Properties[{}].Count "
                                "is {}, but a property of type {} holds 0 to {} elements ({} for a single value).",
                                myPath, aGroup, anIndex, aProperty.Count, aProperty.Type, layout->myMostElements,
                                BinaryLevelPropertySingle);
            return false;
        }
        if (static_cast<BinaryLevelPropertyType>(aProperty.Type) != BinaryLevelPropertyType::Text)
            return true;

        const std::int32_t slots = single ? 1 : aProperty.Count;
        const std::size_t limit = single ? BinaryLevelPropertyValueSize : BinaryLevelPropertyTextSlot;
        for (std::int32_t slot = 0; slot < slots; ++slot)
        {
            if (!TextAt(aProperty.Value, static_cast<std::size_t>(slot) * limit, limit))
            {
                LogAssetManager.Log(LogLevel::Error,
                                    "Failed to load level from file '{}'! Field PropertyGroups[{}].Properties[{}].Value "
                                    "holds text {} without its closing zero byte within {} bytes.",
                                    myPath, aGroup, anIndex, slot, limit);
                return false;
            }
        }
        return true;
    }

    const BinaryLevelFileContents& myContents;
    const std::string& myPath;
};

template <typename Record, typename MakeDesc>
void AttachComponents(std::vector<Record>& someRecords, std::int32_t aType, std::vector<LevelObject>& someObjects,
                      MakeDesc&& aMakeDesc)
{
    for (Record& record : someRecords)
    {
        ComponentDesc desc;
        desc.Type = aType;
        desc.LocalMatrix = record.LocalMatrix;
        desc.Desc = aMakeDesc(record);
        someObjects[record.Entity].Components.push_back(std::move(desc));
    }
}
} // namespace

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
        BinaryLevelFileContents contents;
        kqserialize::SpanReader reader(someBytes.data(), someBytes.size());
        const bool read = ReadBinaryAssetFile(reader, aPath, BinaryLevelFileHeader, contents,
                                              [](const std::string& aPathText, const char* aWhat) {
                                                  LogAssetManager.Log(LogLevel::Error,
                                                                      "Failed to deserialize BinaryLevelFileContents "
                                                                      "from file '{}'! Exception: '{}'.",
                                                                      aPathText, aWhat);
                                              });
        if (!read)
            return false;

        auto data = std::make_unique<LevelData>();
        if (!BuildLevelData(contents, aPath, *data))
            return false;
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

bool LevelAsset::BuildLevelData(BinaryLevelFileContents& aContents, const std::filesystem::path& aPath,
                                LevelData& outData)
{
    if (!LevelChecker(aContents, aPath.string()).Check())
        return false;

    outData.Name = MakeShortName(aPath);

    // Sized once, so attaching groups and descriptors below never moves an object; each object's
    // component list is sized from the counts before it is filled.
    outData.Objects.resize(aContents.Entities.size());
    {
        std::vector<std::uint32_t> components(aContents.Entities.size(), 0);
        auto count = [&components](const auto& someRecords) {
            for (const auto& record : someRecords)
                ++components[record.Entity];
        };
        count(aContents.StaticMeshes);
        count(aContents.AnimatedMeshes);
        count(aContents.PointLights);
        count(aContents.SpotLights);
        count(aContents.DirectionalLights);
        count(aContents.Boxes);
        count(aContents.Spheres);
        count(aContents.Capsules);
        for (std::size_t i = 0; i < components.size(); ++i)
            outData.Objects[i].Components.reserve(components[i]);
    }
    for (std::size_t i = 0; i < aContents.Entities.size(); ++i)
    {
        BinaryLevelEntity& entity = aContents.Entities[i];
        LevelObject& object = outData.Objects[i];
        object.Name = std::move(entity.Name);
        object.Tags = std::move(entity.Tags);
        object.ActorTags = std::move(entity.ActorTags);
        object.BodyType = entity.BodyType;
        object.WorldMatrix = entity.WorldMatrix;
        object.FactoryId = FindFactoryId(object.ActorTags);
    }

    for (BinaryLevelPropertyGroup& group : aContents.PropertyGroups)
    {
        LevelPropertyGroup levelGroup;
        levelGroup.GraphName = std::move(group.GraphName);
        levelGroup.Properties.reserve(group.Properties.size());
        for (BinaryLevelProperty& property : group.Properties)
        {
            LevelProperty& levelProperty = levelGroup.Properties.emplace_back();
            levelProperty.Value = DecodeValue(property);
            levelProperty.Name = std::move(property.Name);
            levelProperty.IsExec = levelProperty.Name.starts_with("Exec_");
            levelProperty.Type = static_cast<std::int32_t>(property.Type);
        }
        outData.Objects[group.Entity].PropertyGroups.push_back(std::move(levelGroup));
    }

    // Kind by kind, so an object's components stand in type order whatever the file's order.
    std::vector<LevelObject>& objects = outData.Objects;
    AttachComponents(aContents.StaticMeshes, ComponentDescType::StaticMesh, objects, [](BinaryLevelMesh& aMesh) {
        return StaticMeshComponentDesc{std::move(aMesh.ModelName), std::move(aMesh.Materials)};
    });
    AttachComponents(aContents.AnimatedMeshes, ComponentDescType::AnimatedMesh, objects, [](BinaryLevelMesh& aMesh) {
        return AnimatedMeshComponentDesc{std::move(aMesh.ModelName), std::move(aMesh.Materials)};
    });
    AttachComponents(aContents.PointLights, ComponentDescType::PointLight, objects, [](const BinaryLevelPointLight& aLight) {
        return PointLightComponentDesc{aLight.Color, aLight.Intensity, aLight.Spare, aLight.Range,
                                       static_cast<float>(aLight.CastShadows)};
    });
    AttachComponents(aContents.SpotLights, ComponentDescType::SpotLight, objects, [](const BinaryLevelSpotLight& aLight) {
        return SpotLightComponentDesc{aLight.Color,      aLight.Intensity,  aLight.Spare,
                                      aLight.Range,      aLight.InnerAngle, aLight.OuterAngle,
                                      static_cast<float>(aLight.CastShadows)};
    });
    AttachComponents(aContents.DirectionalLights, ComponentDescType::DirectionalLight, objects,
                     [](const BinaryLevelDirectionalLight& aLight) {
                         return DirectionalLightComponentDesc{aLight.Color, aLight.Intensity,
                                                              static_cast<float>(aLight.CastShadows)};
                     });
    AttachComponents(aContents.Boxes, ComponentDescType::Box, objects,
                     [](const BinaryLevelBox& aBox) { return BoxComponentDesc{aBox.HalfExtents}; });
    AttachComponents(aContents.Spheres, ComponentDescType::Sphere, objects,
                     [](const BinaryLevelSphere& aSphere) { return SphereComponentDesc{aSphere.Radius}; });
    AttachComponents(aContents.Capsules, ComponentDescType::Capsule, objects, [](const BinaryLevelCapsule& aCapsule) {
        return CapsuleComponentDesc{aCapsule.Radius, aCapsule.HalfHeight};
    });

    // The file's map already dropped repeated keys (first one kept).
    outData.Materials.reserve(aContents.Materials.size());
    for (auto& [name, material] : aContents.Materials)
        outData.Materials.emplace(name, std::move(material));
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

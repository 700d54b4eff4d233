#include "assets/LevelAsset.h"

#include "assets/BinaryAssetFile.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/FactoryTagRegex.h"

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

// A property as the file holds it, its value area seen where it lies (in the file's bytes, or in
// a record the reader filled when the bytes ran short).
struct PropertyView
{
    std::int32_t Count = BinaryLevelPropertySingle;
    std::uint32_t Type = 0;
    const char* Value = nullptr; // BinaryLevelPropertyValueSize bytes
};

template <typename T>
T ValueAt(const char* anArea, std::size_t anOffset)
{
    T value;
    std::memcpy(&value, anArea + anOffset, sizeof(T));
    return value;
}

// The text that starts at anOffset and ends at the first zero byte within aLimit bytes (there is
// one: CheckProperty refuses a text without it).
std::string TextAt(const char* anArea, std::size_t anOffset, std::size_t aLimit)
{
    const char* begin = anArea + anOffset;
    const void* zero = std::memchr(begin, '\0', aLimit);
    return zero ? std::string(begin, static_cast<const char*>(zero)) : std::string();
}

struct PropertyLayout
{
    std::size_t myStride; // bytes per element in the value area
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
void ArrayOf(const PropertyView& aProperty, std::size_t aStride, std::vector<T>& outValues)
{
    outValues.reserve(static_cast<std::size_t>(aProperty.Count));
    for (std::int32_t i = 0; i < aProperty.Count; ++i)
        outValues.push_back(ValueAt<T>(aProperty.Value, static_cast<std::size_t>(i) * aStride));
}

// Only called on a property that passed LevelContentsBuild::CheckProperty, so every element lies inside the area and
// every text has its zero byte. The value is made in place; an unknown type leaves it false.
void DecodeValue(const PropertyView& aProperty, LevelPropertyValue& outValue)
{
    const std::optional<PropertyLayout> layout = LayoutOf(aProperty.Type);
    if (!layout)
        return;
    const bool single = aProperty.Count == BinaryLevelPropertySingle;
    using Vector2f = CommonUtilities::Vector2<float>;
    using Vector3f = CommonUtilities::Vector3<float>;
    switch (static_cast<BinaryLevelPropertyType>(aProperty.Type))
    {
    case BinaryLevelPropertyType::Bool:
        if (single)
            outValue.emplace<bool>(aProperty.Value[0] != 0);
        else
            ArrayOf(aProperty, layout->myStride, outValue.emplace<std::vector<char>>());
        return;
    case BinaryLevelPropertyType::Int:
        if (single)
            outValue.emplace<int>(ValueAt<std::int32_t>(aProperty.Value, 0));
        else
            ArrayOf(aProperty, layout->myStride, outValue.emplace<std::vector<int>>());
        return;
    case BinaryLevelPropertyType::Float:
        if (single)
            outValue.emplace<float>(ValueAt<float>(aProperty.Value, 0));
        else
            ArrayOf(aProperty, layout->myStride, outValue.emplace<std::vector<float>>());
        return;
    case BinaryLevelPropertyType::Text:
        if (single)
        {
            outValue.emplace<std::string>(TextAt(aProperty.Value, 0, BinaryLevelPropertyValueSize));
            return;
        }
        {
            std::vector<std::string>& texts = outValue.emplace<std::vector<std::string>>();
            texts.reserve(static_cast<std::size_t>(aProperty.Count));
            for (std::int32_t i = 0; i < aProperty.Count; ++i)
            {
                texts.push_back(TextAt(aProperty.Value, static_cast<std::size_t>(i) * BinaryLevelPropertyTextSlot,
                                       BinaryLevelPropertyTextSlot));
            }
        }
        return;
    case BinaryLevelPropertyType::Vector2:
        if (single)
            outValue.emplace<Vector2f>(ValueAt<Vector2f>(aProperty.Value, 0));
        else
            ArrayOf(aProperty, layout->myStride, outValue.emplace<std::vector<Vector2f>>());
        return;
    case BinaryLevelPropertyType::Vector3:
        if (single)
            outValue.emplace<Vector3f>(ValueAt<Vector3f>(aProperty.Value, 0));
        else
            ArrayOf(aProperty, layout->myStride, outValue.emplace<std::vector<Vector3f>>());
        return;
    }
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
            myFirstBadField =
                fmt::format("Failed to load level from file '{}'! Field {}[{}].Entity is {}, but the level "
                            "has {} entities.",
                            myPath, aList, anIndex, anEntity, myData.Objects.size());
        }
        return false;
    }

    bool CheckProperty(std::uint64_t aGroup, std::uint64_t anIndex, const PropertyView& aProperty)
    {
        const std::optional<PropertyLayout> layout = LayoutOf(aProperty.Type);
        if (!layout)
            return true; // an unknown type keeps its default value and reads nothing
        const bool single = aProperty.Count == BinaryLevelPropertySingle;
        if (!single && (aProperty.Count < 0 || aProperty.Count > layout->myMostElements))
        {
            myFirstBadField =
                fmt::format("Failed to load level from file '{}'! Field PropertyGroups[{}].Properties[{}]."
                            "Count is {}, but a property of type {} holds 0 to {} elements ({} for a "
                            "single value).",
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
            if (!std::memchr(aProperty.Value + static_cast<std::size_t>(slot) * limit, '\0', limit))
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
using kqserialize::SpanCursor;

// The level's values taken from the reader's bytes. Each read is answered by the cursor when all
// its bytes lie within reach; otherwise the reader's own typed reader reads it from the same
// position, so a damaged file fails at the same byte with the same text as ever.
class LevelBytes
{
public:
    explicit LevelBytes(Reader& aReader) : myReader(aReader), myCursor(aReader) {}

    // The position handed back to the reader, for the reads it does itself and at the end.
    Reader& Sync()
    {
        myCursor.Sync(myReader);
        return myReader;
    }
    void Resume() { myCursor.Resume(myReader); }

    std::uint64_t Left() const { return myCursor.Left(); }

    // Room for aCount elements when the bytes within reach can hold that many at their smallest
    // encoding (a damaged count reserves nothing).
    template <typename List>
    void Reserve(List& someElements, std::uint64_t aCount, std::uint64_t aMinBytes) const
    {
        if (aCount > 0 && aCount <= myCursor.Left() / aMinBytes)
            someElements.reserve(someElements.size() + static_cast<std::size_t>(aCount));
    }

    std::uint64_t Count()
    {
        std::uint64_t count = 0;
        if (myCursor.Take(&count, sizeof(count))) [[likely]]
            return count;
        count = kqserialize::Detail::ReadCount(Sync());
        Resume();
        return count;
    }

    // A raw value, or a record whose fields are all raw values.
    template <typename T>
    void Value(T& aValue)
    {
        if constexpr (kqserialize::IsRawV<T>)
        {
            if (myCursor.Take(&aValue, sizeof(T))) [[likely]]
                return;
        }
        else
        {
            if (myCursor.Left() >= kqserialize::Detail::MinBytes<T>()) [[likely]]
            {
                kqserialize::ForEachField(aValue, [this](const char*, auto& aField) {
                    static_assert(kqserialize::IsRawV<std::remove_cvref_t<decltype(aField)>>);
                    __builtin_memcpy(&aField, myCursor.Here(), sizeof(aField));
                    myCursor.Advance(sizeof(aField));
                });
                return;
            }
        }
        ThroughReader(aValue);
    }

    void Text(std::string& aText)
    {
        std::string_view text;
        if (TakeText(text)) [[likely]]
            aText.assign(text);
        else
            ThroughReader(aText);
    }

    // Appends the list's texts, each made in place from its bytes.
    void Texts(std::vector<std::string>& someTexts)
    {
        const std::uint64_t count = Count();
        Reserve(someTexts, count, sizeof(std::uint64_t));
        for (std::uint64_t i = 0; i < count; ++i)
        {
            std::string_view text;
            if (TakeText(text)) [[likely]]
                someTexts.emplace_back(text);
            else
                ThroughReader(someTexts.emplace_back());
        }
    }

    // One script property: its name, and its count, type and value area seen where they lie. When
    // the record is not all within reach the reader reads it into aShortRecord (and fails there as
    // it always did), and the view shows that.
    void Property(std::string_view& outName, PropertyView& outView, BinaryLevelProperty& aShortRecord)
    {
        constexpr std::uint64_t fixedBytes =
            sizeof(std::int32_t) + sizeof(std::uint32_t) + BinaryLevelPropertyValueSize;
        std::uint64_t size = 0;
        if (myCursor.Left() >= sizeof(size)) [[likely]]
        {
            __builtin_memcpy(&size, myCursor.Here(), sizeof(size));
            if (size <= myCursor.Left() - sizeof(size) && fixedBytes <= myCursor.Left() - sizeof(size) - size)
                [[likely]]
            {
                const char* at = myCursor.Here() + sizeof(size);
                outName = std::string_view(at, static_cast<std::size_t>(size));
                at += size;
                __builtin_memcpy(&outView.Count, at, sizeof(outView.Count));
                __builtin_memcpy(&outView.Type, at + sizeof(outView.Count), sizeof(outView.Type));
                outView.Value = at + sizeof(outView.Count) + sizeof(outView.Type);
                myCursor.Advance(sizeof(size) + size + fixedBytes);
                return;
            }
        }
        aShortRecord = BinaryLevelProperty();
        ThroughReader(aShortRecord);
        outName = aShortRecord.Name;
        outView = PropertyView{aShortRecord.Count, aShortRecord.Type, aShortRecord.Value.data()};
    }

    template <typename T>
    void ThroughReader(T& aValue)
    {
        kqserialize::Read(aValue, Sync());
        Resume();
    }

private:
    // A whole text within reach: its bytes, taken; else false with nothing taken.
    bool TakeText(std::string_view& outText)
    {
        std::uint64_t size = 0;
        if (myCursor.Left() < sizeof(size))
            return false;
        __builtin_memcpy(&size, myCursor.Here(), sizeof(size));
        if (size > myCursor.Left() - sizeof(size))
            return false;
        outText = std::string_view(myCursor.Here() + sizeof(size), static_cast<std::size_t>(size));
        myCursor.Advance(sizeof(size) + size);
        return true;
    }

    Reader& myReader;
    SpanCursor myCursor;
};

void ReadObjects(LevelContentsBuild& aBuild, LevelBytes& aBytes)
{
    std::vector<LevelObject>& objects = aBuild.myData.Objects;
    const std::uint64_t count = aBytes.Count();
    aBytes.Reserve(objects, count, kqserialize::Detail::MinBytes<BinaryLevelEntity>());
    for (std::uint64_t i = 0; i < count; ++i)
    {
        LevelObject& object = objects.emplace_back();
        aBytes.Value(object.WorldMatrix);
        aBytes.Text(object.Name);
        std::uint8_t bodyType = 0;
        aBytes.Value(bodyType);
        object.BodyType = bodyType;
        aBytes.Texts(object.Tags);
        aBytes.Texts(object.ActorTags);
        object.FactoryId = LevelAsset::FindFactoryId(object.ActorTags);
    }
}

void ReadPropertyGroups(LevelContentsBuild& aBuild, LevelBytes& aBytes)
{
    const std::uint64_t count = aBytes.Count();
    BinaryLevelProperty shortRecord; // a property the bytes within reach could not hold whole
    for (std::uint64_t g = 0; g < count; ++g)
    {
        std::uint32_t entity = 0;
        LevelPropertyGroup group;
        aBytes.Value(entity);
        aBytes.Text(group.GraphName);
        // Every property of the group is read; those of a group that is not kept, and those after
        // the first property that does not fit its area, are not decoded.
        const bool keep = aBuild.IsSound() && aBuild.CheckEntity("PropertyGroups", g, entity);
        const std::uint64_t properties = aBytes.Count();
        if (keep)
            aBytes.Reserve(group.Properties, properties, kqserialize::Detail::MinBytes<BinaryLevelProperty>());
        bool decode = keep;
        for (std::uint64_t p = 0; p < properties; ++p)
        {
            std::string_view name;
            PropertyView property;
            aBytes.Property(name, property, shortRecord);
            if (!decode)
                continue;
            if (!aBuild.CheckProperty(g, p, property))
            {
                decode = false;
                continue;
            }
            LevelProperty& levelProperty = group.Properties.emplace_back();
            levelProperty.Name.assign(name);
            DecodeValue(property, levelProperty.Value);
            levelProperty.IsExec = name.starts_with("Exec_");
            levelProperty.Type = static_cast<std::int32_t>(property.Type);
        }
        if (keep && aBuild.IsSound())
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
void ReadMeshes(LevelContentsBuild& aBuild, LevelBytes& aBytes, const char* aList, std::int32_t aType)
{
    const std::uint64_t count = aBytes.Count();
    MeshDesc unattached; // what a record that is not kept is read into
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::uint32_t entity = 0;
        CommonUtilities::Matrix4x4<float> localMatrix;
        aBytes.Value(entity);
        aBytes.Value(localMatrix);
        MeshDesc* desc = &unattached;
        unattached.Materials.clear();
        if (aBuild.CheckEntity(aList, i, entity) && aBuild.IsSound())
            desc = &AddComponent(aBuild.myData.Objects[entity], aType, localMatrix).Desc.emplace<MeshDesc>();
        aBytes.Text(desc->ModelName);
        aBytes.Texts(desc->Materials);
    }
}

// A list of records without texts, each handed to aTake(record, index) as it is read.
template <typename Record, typename Take>
void ReadRecords(LevelBytes& aBytes, Take&& aTake)
{
    const std::uint64_t count = aBytes.Count();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        Record record;
        aBytes.Value(record);
        aTake(record, i);
    }
}

// Reads a list of records and attaches each one's descriptor as it is read (while the level is
// sound and the record's entity exists).
template <typename Record, typename MakeDesc>
void AttachRecords(LevelContentsBuild& aBuild, LevelBytes& aBytes, const char* aList, std::int32_t aType,
                   MakeDesc&& aMakeDesc)
{
    ReadRecords<Record>(aBytes, [&](const Record& aRecord, std::uint64_t anIndex) {
        if (aBuild.CheckEntity(aList, anIndex, aRecord.Entity) && aBuild.IsSound())
        {
            using Desc = decltype(aMakeDesc(aRecord));
            AddComponent(aBuild.myData.Objects[aRecord.Entity], aType, aRecord.LocalMatrix)
                .Desc.template emplace<Desc>(aMakeDesc(aRecord));
        }
    });
}

std::uint64_t ReadLevelContents(LevelContentsBuild& aBuild, Reader& aReader)
{
    const std::uint64_t start = aReader.GetPosition();
    kqserialize::Read(aBuild.Log, aReader);
    LevelBytes bytes(aReader);
    ReadObjects(aBuild, bytes);
    ReadPropertyGroups(aBuild, bytes);

    // An object's descriptors stand grouped by kind in ComponentDescType order, whatever the
    // file's order: directional lights are listed before point and spot lights but come after them.
    ReadMeshes<StaticMeshComponentDesc>(aBuild, bytes, "StaticMeshes", ComponentDescType::StaticMesh);
    ReadMeshes<AnimatedMeshComponentDesc>(aBuild, bytes, "AnimatedMeshes", ComponentDescType::AnimatedMesh);
    std::vector<BinaryLevelDirectionalLight> directionalLights;
    ReadRecords<BinaryLevelDirectionalLight>(bytes,
                                             [&](const BinaryLevelDirectionalLight& aLight, std::uint64_t anIndex) {
                                                 aBuild.CheckEntity("DirectionalLights", anIndex, aLight.Entity);
                                                 directionalLights.push_back(aLight);
                                             });
    AttachRecords<BinaryLevelPointLight>(
        aBuild, bytes, "PointLights", ComponentDescType::PointLight, [](const BinaryLevelPointLight& aLight) {
            return PointLightComponentDesc{aLight.Color, aLight.Intensity, aLight.Spare, aLight.Range,
                                           static_cast<float>(aLight.CastShadows)};
        });
    AttachRecords<BinaryLevelSpotLight>(aBuild, bytes, "SpotLights", ComponentDescType::SpotLight,
                                        [](const BinaryLevelSpotLight& aLight) {
                                            return SpotLightComponentDesc{aLight.Color,
                                                                          aLight.Intensity,
                                                                          aLight.Spare,
                                                                          aLight.Range,
                                                                          aLight.InnerAngle,
                                                                          aLight.OuterAngle,
                                                                          static_cast<float>(aLight.CastShadows)};
                                        });
    if (aBuild.IsSound())
    {
        for (const BinaryLevelDirectionalLight& light : directionalLights)
        {
            AddComponent(aBuild.myData.Objects[light.Entity], ComponentDescType::DirectionalLight, light.LocalMatrix)
                .Desc.emplace<DirectionalLightComponentDesc>(
                    DirectionalLightComponentDesc{light.Color, light.Intensity, static_cast<float>(light.CastShadows)});
        }
    }
    AttachRecords<BinaryLevelBox>(aBuild, bytes, "Boxes", ComponentDescType::Box,
                                  [](const BinaryLevelBox& aBox) { return BoxComponentDesc{aBox.HalfExtents}; });
    AttachRecords<BinaryLevelSphere>(
        aBuild, bytes, "Spheres", ComponentDescType::Sphere,
        [](const BinaryLevelSphere& aSphere) { return SphereComponentDesc{aSphere.Radius}; });
    AttachRecords<BinaryLevelCapsule>(aBuild, bytes, "Capsules", ComponentDescType::Capsule,
                                      [](const BinaryLevelCapsule& aCapsule) {
                                          return CapsuleComponentDesc{aCapsule.Radius, aCapsule.HalfHeight};
                                      });

    // Through the file's ordered map (first of repeated keys kept), then into the level's map
    // sized once: the same entries inserted in the same order as ever, keys moved across.
    std::map<std::string, BinaryLevelMaterial> materials;
    kqserialize::Read(materials, bytes.Sync());
    aBuild.myData.Materials.reserve(materials.size());
    while (!materials.empty())
    {
        auto entry = materials.extract(materials.begin());
        aBuild.myData.Materials.emplace(std::move(entry.key()), std::move(entry.mapped()));
    }
    return aReader.GetPosition() - start;
}
} // namespace

template <>
struct kqserialize::Serializer<LevelContentsBuild>
{
    static std::uint64_t Read(LevelContentsBuild& aBuild, Reader& aReader)
    {
        return ReadLevelContents(aBuild, aReader);
    }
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

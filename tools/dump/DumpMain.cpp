// vimo_dump [--all] <file>...: prints what a binary asset file holds, for debugging content.
// A level is shown as the game sees it (objects with factory ids, tags, script properties and
// components, material instances); nav meshes, meshes and animations record by record.
// Exit code 0 when every file could be read and the game's loader takes it, 1 otherwise; a file it
// cannot read is handed to the game's loader for its kind (by the header's type, else by the
// extension), whose own error line is printed. A file whose header names another kind than its
// extension is refused, naming both: the game loads by the extension.

#include "assets/AnimationAsset.h"
#include "assets/AnimationFile.h"
#include "assets/BinaryAssetFile.h"
#include "assets/DDSFile.h"
#include "assets/KqMathTypes.h"
#include "assets/LevelAsset.h"
#include "assets/LevelFile.h"
#include "assets/MeshFile.h"
#include "assets/NavMeshFile.h"
#include "foundation/LogManager.h"
#include "gameplay/nodes/GameScriptRegistration.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/records/MeshFileRecords.h"
#include "scene/NavMeshAsset.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphNode.h"
#include "scripting/ScriptGraphOutput.h"
#include "scripting/ScriptGraphSchema.h"
#include "scripting/ScriptGraphTypeRecord.h"
#include "scripting/ScriptGraphWriter.h"
#include "scripting/nodes/ScriptNodeLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
// Long sequences are cut to this many elements unless --all is given.
std::size_t globalElementLimit = 8;
// --source: graphs print as their readable source instead of record by record.
bool globalGraphSource = false;

// Builds a double-quoted copy of aText. Quotes and backslashes get a backslash in front, and
// control bytes and DEL become \xHH in uppercase hex, so a tab prints as \x09. Bytes from 0x80 up
// pass through unchanged, which keeps UTF-8 names readable.
std::string Quoted(std::string_view aText)
{
    std::string out = "\"";
    for (char c : aText)
    {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (u < 0x20 || u == 0x7F)
        {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\x%02X", u);
            out += buffer;
        }
        else
        {
            out += c;
        }
    }
    return out + "\"";
}

// Uses the stream's default formatting, which keeps six significant digits: 0.1234567 prints as
// 0.123457 and 1234567 as 1.23457e+06.
std::string Number(float aValue)
{
    std::ostringstream out;
    out << aValue;
    return out.str();
}

std::string Text(const CommonUtilities::Vector2<float>& aValue)
{
    return "(" + Number(aValue.x) + ", " + Number(aValue.y) + ")";
}

std::string Text(const CommonUtilities::Vector3<float>& aValue)
{
    return "(" + Number(aValue.x) + ", " + Number(aValue.y) + ", " + Number(aValue.z) + ")";
}

std::string Text(const CommonUtilities::Vector4<float>& aValue)
{
    return "(" + Number(aValue.x) + ", " + Number(aValue.y) + ", " + Number(aValue.z) + ", " + Number(aValue.w) + ")";
}

// Compares exactly against a default-constructed matrix. A matrix that is off from that by any
// rounding counts as not identity and prints in full.
bool IsIdentity(const CommonUtilities::Matrix4x4<float>& aMatrix)
{
    return aMatrix == CommonUtilities::Matrix4x4<float>();
}

// Rows are separated by " | " and the values within a row by single spaces. Each value is read as
// aMatrix(row, column), so the first group is row 0 in the matrix's own indexing.
std::string Text(const CommonUtilities::Matrix4x4<float>& aMatrix)
{
    if (IsIdentity(aMatrix))
        return "identity";
    std::string out = "[";
    for (std::size_t row = 0; row < 4; ++row)
    {
        out += row ? " | " : "";
        for (std::size_t column = 0; column < 4; ++column)
            out += (column ? " " : "") + Number(aMatrix(row, column));
    }
    return out + "]";
}

// Quotes each text and separates them with ", ". An empty vector gives an empty string, so the
// caller prints "[]".
std::string Join(const std::vector<std::string>& someTexts)
{
    std::string out;
    for (std::size_t i = 0; i < someTexts.size(); ++i)
        out += (i ? ", " : "") + Quoted(someTexts[i]);
    return out;
}

// Only 1 to 3 have names. Every other value, 0 included, is "untagged", and PrintBuildLog prints
// the raw number next to the name so unexpected values stay visible.
const char* SeverityName(std::uint8_t aSeverity)
{
    switch (aSeverity)
    {
    case 1:
        return "log";
    case 2:
        return "warning";
    case 3:
        return "error";
    default:
        return "untagged";
    }
}

void PrintBuildLog(const std::vector<BinaryFileLogEntry>& someEntries)
{
    std::cout << "Build log: " << someEntries.size() << " entries\n";
    for (const BinaryFileLogEntry& entry : someEntries)
        std::cout << "  [" << SeverityName(entry.Severity) << " " << int(entry.Severity) << "] " << Quoted(entry.Text)
                  << "\n";
}

// ---- Any record, field by field -----------------------------------------------------------------

template <typename T>
struct IsVector : std::false_type
{
};
// Matches any std::vector, whatever its allocator, so PrintNamed and PrintValue can print elements
// with a count and the element limit.
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type
{
};
// Any type that declares both key_type and mapped_type counts as a map here. That includes
// std::map and std::unordered_map, whose elements are then printed as key/value pairs.
template <typename T>
concept MapLike = requires
{
    typename T::key_type;
    typename T::mapped_type;
};
// Lets Inline tell a fixed-size std::array of raw elements apart from other raw types, so the
// array prints element by element rather than as bytes.
template <typename T>
struct IsStdArray : std::false_type
{
};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type
{
};

// Declared ahead because PrintNamed and PrintValue call each other while recursing through nested
// records and containers.
template <typename T>
void PrintValue(const T& aValue, int anIndent);

// Returns the one-line text of a leaf value. The branch order matters. bool is tested before the
// arithmetic case so it prints true/false. Plain char is tested next so it prints as a number, not
// a character. The unary + promotes signed and unsigned char to int, so a uint8_t of 7 prints "7".
// Floating values go through float, so a double loses precision. A type that matches no branch
// yields an empty string.
template <typename T>
std::string Inline(const T& aValue)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>)
        return aValue ? "true" : "false";
    else if constexpr (std::is_same_v<V, char>)
        return std::to_string(static_cast<int>(aValue));
    else if constexpr (std::is_arithmetic_v<V>)
        return std::is_floating_point_v<V> ? Number(static_cast<float>(aValue)) : std::to_string(+aValue);
    else if constexpr (std::is_enum_v<V>)
        return std::to_string(static_cast<std::underlying_type_t<V>>(aValue));
    else if constexpr (std::is_same_v<V, std::string>)
        return Quoted(aValue);
    else if constexpr (std::is_same_v<V, CommonUtilities::Vector2<float>> ||
                       std::is_same_v<V, CommonUtilities::Vector3<float>> ||
                       std::is_same_v<V, CommonUtilities::Vector4<float>> ||
                       std::is_same_v<V, CommonUtilities::Matrix4x4<float>>)
        return Text(aValue);
    else if constexpr (IsStdArray<V>::value && kqserialize::IsRawV<V>)
    {
        // At most 16 elements are shown, separated by spaces. A 20-element array prints the first
        // 16 followed by " ...]", regardless of --all.
        std::string out = "[";
        const std::size_t shown = std::min(aValue.size(), std::size_t{16});
        for (std::size_t i = 0; i < shown; ++i)
            out += (i ? " " : "") + Inline(aValue[i]);
        return out + (shown < aValue.size() ? " ...]" : "]");
    }
    else if constexpr (std::is_same_v<V, BinaryMeshVertex>)
        return "position " + Inline(aValue.Position) + ", color " + Inline(aValue.Color) + ", joints " +
               Inline(aValue.JointIndices) + ", weights " + Inline(aValue.SkinWeights) + ", uv " + Inline(aValue.UV) +
               ", normal " + Inline(aValue.Normal) + ", tangent " + Inline(aValue.Tangent);
    else if constexpr (std::is_same_v<V, BinaryAnimationJointKey>)
        return "translation " + Inline(aValue.Translation) + ", rotation " + Inline(aValue.Rotation) + ", scale " +
               Inline(aValue.Scale);
    else if constexpr (kqserialize::IsRawV<V>)
    {
        // Any other raw type prints as its bytes in memory order, two hex digits each, so a 4-byte
        // struct gives 0x followed by 8 digits, including any padding bytes.
        std::string out = "0x";
        const auto* bytes = reinterpret_cast<const unsigned char*>(&aValue);
        char buffer[4];
        for (std::size_t i = 0; i < sizeof(V); ++i)
        {
            std::snprintf(buffer, sizeof(buffer), "%02X", bytes[i]);
            out += buffer;
        }
        return out;
    }
    else
        return {};
}

// True for anything that is neither a serialized record, a vector nor a map. Those values print on
// the same line as their name through Inline.
template <typename T>
constexpr bool PrintsInline = !kqserialize::Record<T> && !IsVector<T>::value && !MapLike<T>;

// Indents by two spaces per level.
void Indent(int anIndent)
{
    std::cout << std::string(static_cast<std::size_t>(anIndent) * 2, ' ');
}

// There are three layouts. A leaf prints "name: value" on one line. A vector or map prints its
// name and element count, then its elements one level deeper. A record prints its name alone, then
// its fields one level deeper.
template <typename T>
void PrintNamed(const std::string& aName, const T& aValue, int anIndent)
{
    Indent(anIndent);
    if constexpr (PrintsInline<T>)
    {
        std::cout << aName << ": " << Inline(aValue) << "\n";
    }
    else if constexpr (IsVector<T>::value || MapLike<T>)
    {
        std::cout << aName << ": " << aValue.size() << (MapLike<T> ? " entries" : " elements") << "\n";
        PrintValue(aValue, anIndent + 1);
    }
    else
    {
        std::cout << aName << ":\n";
        PrintValue(aValue, anIndent + 1);
    }
}

// Walks a value recursively. Records expand field by field, containers element by element, and
// leaves print alone on an indented line. Only vectors and maps are cut at globalElementLimit.
template <typename T>
void PrintValue(const T& aValue, int anIndent)
{
    if constexpr (kqserialize::Record<T>)
    {
        // ForEachField hands over each field's name together with its value. Each field then
        // chooses its own layout through PrintNamed at the same indent.
        kqserialize::ForEachField(aValue,
                                  [&](const char* aName, const auto& aField) { PrintNamed(aName, aField, anIndent); });
    }
    else if constexpr (IsVector<T>::value)
    {
        // With the default limit of 8, a 20-element vector prints [0] to [7] and then "... 12
        // more". The test comes before the element is printed, so exactly the limit is shown.
        std::size_t i = 0;
        for (const auto& element : aValue)
        {
            if (i == globalElementLimit)
            {
                Indent(anIndent);
                std::cout << "... " << aValue.size() - i << " more (--all shows them)\n";
                break;
            }
            PrintNamed("[" + std::to_string(i++) + "]", element, anIndent);
        }
    }
    else if constexpr (MapLike<T>)
    {
        // i is advanced in the comparison itself, so the entry at position limit triggers the
        // cut-off, and the remainder is computed from the limit. With 10 entries and a limit of 8,
        // eight entries print and then "... 2 more".
        std::size_t i = 0;
        for (const auto& [key, value] : aValue)
        {
            if (i++ == globalElementLimit)
            {
                Indent(anIndent);
                std::cout << "... " << aValue.size() - globalElementLimit << " more (--all shows them)\n";
                break;
            }
            // Keys go through Inline, so string keys appear quoted inside the brackets and numeric
            // keys appear bare.
            PrintNamed("[" + Inline(key) + "]", value, anIndent);
        }
    }
    else
    {
        // Reached when PrintValue is given a leaf directly rather than through PrintNamed. It
        // prints the value alone at the current indent.
        Indent(anIndent);
        std::cout << Inline(aValue) << "\n";
    }
}

// ---- Levels -------------------------------------------------------------------------------------

const char* ComponentName(std::int32_t aType)
{
    // The int value is matched against the ComponentDescType constants. PrintLevel prints the raw
    // number next to this name, so an unknown type still shows which value it had.
    switch (aType)
    {
    case ComponentDescType::StaticMesh:
        return "StaticMesh";
    case ComponentDescType::AnimatedMesh:
        return "AnimatedMesh";
    case ComponentDescType::PointLight:
        return "PointLight";
    case ComponentDescType::SpotLight:
        return "SpotLight";
    case ComponentDescType::DirectionalLight:
        return "DirectionalLight";
    case ComponentDescType::Box:
        return "Box";
    case ComponentDescType::Sphere:
        return "Sphere";
    case ComponentDescType::Capsule:
        return "Capsule";
    }
    // Any type not listed above ends up here.
    return "Unknown";
}

// The pointer form of std::any_cast yields null when Desc holds another type, so each description
// type is tried in turn. A Desc holding none of them prints "?". Static and animated meshes print
// the same way. Distances carry a "cm" suffix and spot angles "deg".
std::string ComponentText(const ComponentDesc& aComponent)
{
    if (const auto* mesh = std::any_cast<StaticMeshComponentDesc>(&aComponent.Desc))
        return "model " + Quoted(mesh->ModelName) + ", materials [" + Join(mesh->Materials) + "]";
    if (const auto* mesh = std::any_cast<AnimatedMeshComponentDesc>(&aComponent.Desc))
        return "model " + Quoted(mesh->ModelName) + ", materials [" + Join(mesh->Materials) + "]";
    if (const auto* light = std::any_cast<PointLightComponentDesc>(&aComponent.Desc))
        return "color " + Text(light->Color) + ", intensity " + Number(light->Intensity) + ", range " +
               Number(light->Range) + " cm, spare " + Number(light->Spare) + ", shadows " + Number(light->CastShadows);
    if (const auto* light = std::any_cast<SpotLightComponentDesc>(&aComponent.Desc))
        return "color " + Text(light->Color) + ", intensity " + Number(light->Intensity) + ", range " +
               Number(light->Range) + " cm, angles " + Number(light->InnerAngle) + "/" + Number(light->OuterAngle) +
               " deg, spare " + Number(light->Spare) + ", shadows " + Number(light->CastShadows);
    if (const auto* light = std::any_cast<DirectionalLightComponentDesc>(&aComponent.Desc))
        return "color " + Text(light->Color) + ", intensity " + Number(light->Intensity) + ", shadows " +
               Number(light->CastShadows);
    if (const auto* box = std::any_cast<BoxComponentDesc>(&aComponent.Desc))
        return "half extents " + Text(box->HalfExtents) + " cm";
    if (const auto* sphere = std::any_cast<SphereComponentDesc>(&aComponent.Desc))
        return "radius " + Number(sphere->Radius) + " cm";
    if (const auto* capsule = std::any_cast<CapsuleComponentDesc>(&aComponent.Desc))
        return "radius " + Number(capsule->Radius) + " cm, half height " + Number(capsule->HalfHeight) + " cm";
    return "?";
}

// Visits whichever alternative the property holds. Array alternatives print all their elements in
// brackets with no element limit; single values go straight through Inline.
std::string PropertyText(const LevelPropertyValue& aValue)
{
    return std::visit(
        [](const auto& aAlternative) -> std::string {
            using V = std::remove_cvref_t<decltype(aAlternative)>;
            if constexpr (IsVector<V>::value)
            {
                std::string out = "[";
                for (std::size_t i = 0; i < aAlternative.size(); ++i)
                    out += (i ? ", " : "") + Inline(aAlternative[i]);
                return out + "]";
            }
            else
                return Inline(aAlternative);
        },
        aValue);
}

// Maps the variant's alternative index to a name by position in this table. An index beyond the
// twelve names prints "?".
const char* PropertyTypeName(std::size_t anIndex)
{
    static const char* names[] = {"bool",   "bool[]",   "int",     "int[]",     "float",   "float[]",
                                  "string", "string[]", "vector3", "vector3[]", "vector2", "vector2[]"};
    return anIndex < std::size(names) ? names[anIndex] : "?";
}

// Only aFirst is compared with BinaryLevelMaterial::Unset, so for a vector parameter only its x
// component decides whether it prints as "unset". The caller builds aText beforehand either way.
std::string MaterialParameter(float aFirst, const std::string& aText)
{
    return aFirst == BinaryLevelMaterial::Unset ? "unset" : aText;
}

// Prints the level after LevelAsset::BuildLevelData has produced it. Objects come in stored order,
// each with its identity, tags, script property groups and components. Material instances follow,
// sorted by name.
void PrintLevel(const LevelData& aLevel)
{
    std::cout << "Level " << Quoted(aLevel.Name) << ": " << aLevel.Objects.size() << " objects, "
              << aLevel.Materials.size() << " material instances\n";
    for (std::size_t i = 0; i < aLevel.Objects.size(); ++i)
    {
        const LevelObject& object = aLevel.Objects[i];
        std::cout << "Object " << i << " " << Quoted(object.Name) << "\n";
        // An empty factory id prints as (none) rather than as "", so it reads differently from an
        // id that is empty by mistake.
        std::cout << "  FactoryId: " << (object.FactoryId.empty() ? "(none)" : Quoted(object.FactoryId)) << "\n";
        std::cout << "  BodyType: " << object.BodyType << "\n";
        std::cout << "  WorldMatrix: " << Text(object.WorldMatrix) << "\n";
        std::cout << "  Tags: [" << Join(object.Tags) << "]\n";
        std::cout << "  ActorTags: [" << Join(object.ActorTags) << "]\n";
        for (const LevelPropertyGroup& group : object.PropertyGroups)
        {
            std::cout << "  Graph " << Quoted(group.GraphName) << ": " << group.Properties.size() << " properties\n";
            for (const LevelProperty& property : group.Properties)
            {
                // Shows the stored Type number next to the name of the variant alternative
                // actually held, so a disagreement between the two is visible in the dump.
                std::cout << "    " << Quoted(property.Name) << " type " << property.Type << " ("
                          << PropertyTypeName(property.Value.index()) << (property.IsExec ? ", exec" : "")
                          << ") = " << PropertyText(property.Value) << "\n";
            }
        }
        for (const ComponentDesc& component : object.Components)
        {
            std::cout << "  Component " << ComponentName(component.Type) << " (" << component.Type
                      << "): " << ComponentText(component);
            // The local matrix is left out when it is exactly identity, which keeps ordinary
            // components on one line.
            if (!IsIdentity(component.LocalMatrix))
                std::cout << ", local " << Text(component.LocalMatrix);
            std::cout << "\n";
        }
    }
    // Sorted, so two dumps of one file compare line by line.
    std::map<std::string, const BinaryLevelMaterial*> sorted;
    // The map holds pointers into aLevel.Materials, which stay valid only while aLevel is alive,
    // and that covers the whole function.
    for (const auto& [name, material] : aLevel.Materials)
        sorted.emplace(name, &material);
    for (const auto& [name, material] : sorted)
    {
        std::cout << "Material " << Quoted(name) << ": master " << Quoted(material->MasterMaterial) << ", albedo "
                  << Quoted(material->AlbedoTexture) << ", normal " << Quoted(material->NormalTexture) << ", material "
                  << Quoted(material->MaterialTexture) << ", effects " << Quoted(material->EffectsTexture) << ", tint "
                  << MaterialParameter(material->Tint.x, Text(material->Tint)) << ", emission tint "
                  << MaterialParameter(material->EmissionTint.x, Text(material->EmissionTint)) << ", emission strength "
                  << MaterialParameter(material->EmissionStrength, Number(material->EmissionStrength)) << "\n";
    }
}

// ---- Files --------------------------------------------------------------------------------------

template <typename Contents>
bool ReadContents(kqserialize::Reader& aReader, Contents& outContents)
{
    // The error object is not read afterwards. A failure shows only as false, and callers run
    // ExplainWithLoader to get the game's own wording.
    std::unique_ptr<std::exception> error = std::make_unique<std::exception>();
    return kqserialize::TryDeserialize(error, outContents, aReader);
}

// A file the tool cannot read: the game's loader for its kind runs on it and logs its own error
// line, so the words are the ones the game would write. aType is the header's type when it is one
// the loaders know.
void ExplainWithLoader(const std::filesystem::path& aPath, const std::string& aType)
{
    // extension() includes the dot, which is why the comparisons below use ".bl", ".bnm", ".bm"
    // and ".ba".
    const std::string extension = aPath.extension().string();
    // A mesh whose file name starts with "SK_" goes to the animated model loader, and any other
    // mesh to the static one.
    const bool skinned = aPath.filename().string().starts_with("SK_");
    bool known = true;
    // A known header type wins, and the extension is consulted only when aType is empty. The
    // skinned mesh branch has to come before the static one because the static condition also
    // holds for "SK_" files.
    if (aType == BinaryLevelFileHeader.myType || (aType.empty() && extension == ".bl"))
        LevelAsset().Load(aPath);
    else if (aType == BinaryNavMeshFileHeader.myType || (aType.empty() && extension == ".bnm"))
        NavMeshAsset().Load(aPath);
    else if ((aType == BinaryMeshFileHeader.myType || (aType.empty() && extension == ".bm")) && skinned)
        AnimatedModelAsset().Load(aPath);
    else if (aType == BinaryMeshFileHeader.myType || (aType.empty() && extension == ".bm"))
        StaticModelAsset().Load(aPath);
    else if (aType == BinaryAnimationFileHeader.myType || (aType.empty() && extension == ".ba"))
        AnimationAsset().Load(aPath);
    else
        known = false;
    // Flushes the log so the loader's error line appears before this tool's next output and before
    // the next file's dump.
    Logger::LogManager::Get().Flush();
    if (!known)
        std::cerr << "vimo_dump: " << aPath.string() << ": not a kind of file this tool knows\n";
}

// Field by field, as the file lays it out, then what the game's loader would say of it:
// aCheck(contents) is empty when the loader takes the file, else why it refuses it.
template <typename Contents, typename Check>
bool DumpRecords(kqserialize::Reader& aReader, const std::filesystem::path& aPath, const std::string& aType,
                 bool aVersionMatches, Check&& aCheck)
{
    // A version mismatch skips reading altogether, because the records of another version need not
    // line up with Contents. Only a file that reads fully is printed and checked.
    Contents contents;
    if (!aVersionMatches || !ReadContents(aReader, contents))
    {
        ExplainWithLoader(aPath, aType);
        return false;
    }
    PrintValue(contents, 0);
    // aCheck runs only on contents that were read completely. If it refuses, the loader is also
    // run, so the game's own line follows the refusal.
    const std::string refusal = aCheck(contents);
    std::cout << "Load check: " << (refusal.empty() ? std::string("passes") : "refused: " + refusal) << "\n";
    if (!refusal.empty())
        ExplainWithLoader(aPath, aType);
    return refusal.empty();
}

// A ".dds" texture: header, format, size, levels, slices or faces, and where its bytes end.
bool DumpDDS(const std::filesystem::path& aPath, std::ifstream& aStream)
{
    // Reads the whole stream into memory. Subresource offsets below are measured from the start of
    // this buffer.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(aStream), std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    std::cout << "File: " << aPath.string() << "\n";
    DDS::TextureData texture;
    const DDS::Result result = DDS::Read(data, bytes.size(), 0, texture);
    // A failed read prints the result code in uppercase hex and nothing else about the file.
    if (result != DDS::Ok)
    {
        std::cerr << "vimo_dump: " << aPath.string() << ": refused: HRESULT 0x" << std::hex << std::uppercase
                  << static_cast<std::uint32_t>(result) << std::dec << "\n";
        return false;
    }
    DDS::Header header;
    // Copies the header from just past the 4-byte "DDS " magic, and only after DDS::Read has
    // accepted the file. memcpy avoids reading a struct at an unaligned address.
    std::memcpy(&header, data + 4, sizeof(header));
    // The DX10 extension is in use only when the pixel format sets the FourCC flag and its FourCC
    // is DX10.
    const bool dx10 = (header.myPixelFormat.myFlags & DDS::FourCCFlag) &&
                      header.myPixelFormat.myFourCC == DDS::FourCC('D', 'X', '1', '0');
    // Indexed by the dimension's numeric value. Only values 2 to 4 have names here.
    static const char* const dimensions[] = {"", "", "1-D", "2-D", "3-D"};
    std::cout << "Header: " << (dx10 ? "DX10 extension" : "classic") << ", DXGI format " << texture.myFormat << " ("
              << DDS::FormatBitsPerPixel(texture.myFormat) << " bits per pixel)\n";
    std::cout << "Texture: " << dimensions[static_cast<int>(texture.myDimension)] << " " << texture.myWidth << "x"
              << texture.myHeight;
    if (texture.myDimension == DDS::Dimension::Texture3D)
        std::cout << "x" << texture.myDepth;
    std::cout << ", " << texture.myMipCount << " mip level" << (texture.myMipCount == 1 ? "" : "s") << ", ";
    // For a cube the array size counts faces, so it is divided by 6. An array size of 12 prints "2
    // cubes (6 faces each)".
    if (texture.myIsCube)
        std::cout << texture.myArraySize / 6 << " cube" << (texture.myArraySize == 6 ? "" : "s") << " (6 faces each)";
    else
        std::cout << texture.myArraySize << " slice" << (texture.myArraySize == 1 ? "" : "s");
    std::cout << ", alpha mode " << DDS::ReadAlphaMode(header, nullptr) << "\n";
    // Subresources are labelled slice.level: i / myMipCount gives the slice and i % myMipCount the
    // mip level. With 3 mips, index 4 prints [1.1]. Only the first globalElementLimit entries are
    // listed.
    for (std::size_t i = 0; i < texture.mySubresources.size() && i < globalElementLimit; ++i)
    {
        const DDS::Subresource& subresource = texture.mySubresources[i];
        std::cout << "  [" << i / texture.myMipCount << "." << i % texture.myMipCount << "] offset "
                  << (subresource.myData - data) << ", " << subresource.myRowBytes << " bytes a row, "
                  << subresource.myByteCount << " bytes\n";
    }
    if (texture.mySubresources.size() > globalElementLimit)
        std::cout << "  ... " << texture.mySubresources.size() - globalElementLimit << " more (--all prints them)\n";
    std::cout << "Bytes read: " << bytes.size() << "\n";
    return true;
}

// A ".graph" file as the runtime builds it: variables, nodes with their pins and values, edges.
bool DumpGraph(const std::filesystem::path& aPath, std::ifstream& aStream)
{
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(aStream)), std::istreambuf_iterator<char>());
    // Registered as the game does, so the game's graphs load.
    static const bool installed = [] {
        ScriptNodeLibrary::InstallRegistrars();
        RegisterGameEnumPinTypes(ScriptGraphSchema::Get(false));
        RegisterGameScriptGraphNodes(ScriptGraphSchema::Get(false));
        return true;
    }();
    (void)installed;
    const ScriptGraphSchema& schema = ScriptGraphSchema::Get(false);
    if (globalGraphSource)
    {
        std::string text;
        std::string error;
        if (!ScriptGraphWriter::Decompile(bytes, text, error))
        {
            std::cerr << "vimo_dump: " << aPath.string() << ": " << error << "\n";
            return false;
        }
        std::cout << text << "\n";
    }
    std::string refusal;
    // Each line the graph writes while loading overwrites refusal, so only the last line is kept.
    // The sink is cleared right after loading, so later output is not captured into a local
    // variable.
    ScriptGraphOutput::SetSink([&refusal](std::string_view aLine) { refusal = aLine; });
    ScriptGraph graph;
    graph.SetName(aPath.stem().string());
    const bool loaded = graph.LoadGraphJson(bytes);
    ScriptGraphOutput::SetSink({});
    // Source mode ends here with only the load check, whether or not the load succeeded.
    if (globalGraphSource)
    {
        std::cout << "Load check: " << (loaded ? "passes" : "refused: " + refusal) << "\n";
        return loaded;
    }
    std::cout << "File: " << aPath.string() << "\n";
    std::cout << "Graph " << Quoted(graph.GetName()) << ": " << graph.GetVariables().size() << " variables, "
              << graph.GetNodes().size() << " nodes, " << graph.GetEdges().size() << " edges\n";
    // Variable names are sorted so that two dumps of the same file compare line by line.
    std::vector<std::string> names;
    for (const auto& [name, variable] : graph.GetVariables())
        names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const PinValue& value = graph.FindVariable(name)->GetValue();
        std::cout << "  Variable " << Quoted(name) << " (" << value.GetRecord()->myName
                  << ") = " << ScriptGraphWriter::ValueToText(value) << "\n";
    }
    // The type name comes from the schema's record for typeid of the node object. Display name and
    // position follow it.
    for (ScriptGraphNode* node : graph.GetNodesInOrder())
    {
        const ScriptGraphNode& object = *node;
        std::cout << "  Node " << Quoted(schema.GetTypeRecord(typeid(object)).myName) << " \"" << node->GetDisplayName()
                  << "\" at (" << node->GetPosition().x << ", " << node->GetPosition().y << ")\n";
        for (const ScriptGraphPin* pin : node->GetPinsInOrder())
        {
            std::cout << "    " << (pin->IsInput() ? "in  " : "out ") << (pin->IsExec() ? "exec " : "data ")
                      << Quoted(pin->GetName());
            // Only data pins have a value type and a value; exec pins print just their direction
            // and name.
            if (pin->IsData())
                std::cout << " (" << pin->GetValueType().myName
                          << ") = " << ScriptGraphWriter::ValueToText(pin->GetValue());
            std::cout << "\n";
        }
    }
    // Edges print in the graph's own iteration order, each named by its endpoints' node display
    // names and pin names.
    for (const auto& [id, edge] : graph.GetEdges())
    {
        const ScriptGraphPin* from = graph.FindPin(edge.GetFromPin());
        const ScriptGraphPin* to = graph.FindPin(edge.GetToPin());
        std::cout << "  Edge \"" << from->GetNode()->GetDisplayName() << "\"." << Quoted(from->GetName()) << " -> \""
                  << to->GetNode()->GetDisplayName() << "\"." << Quoted(to->GetName()) << "\n";
    }
    std::cout << "Load check: " << (loaded ? "passes" : "refused: " + refusal) << "\n";
    return loaded;
}

// Dumps one file and returns whether it both read and passed the game's load check. Anything it
// cannot handle falls back to ExplainWithLoader.
bool DumpFile(const std::filesystem::path& aPath)
{
    const std::string path = aPath.string();
    std::ifstream stream(aPath, std::ios::binary);
    if (!stream.is_open())
    {
        std::cerr << "vimo_dump: cannot open " << path << "\n";
        ExplainWithLoader(aPath, "");
        return false;
    }
    // .dds and .graph files are handled before the FileHeader is read, because their formats do
    // not start with one.
    if (aPath.extension() == ".dds")
        return DumpDDS(aPath, stream);
    if (aPath.extension() == ".graph")
        return DumpGraph(aPath, stream);
    kqserialize::StreamReader reader(stream);
    // Caps sizes read from the file at BinaryAssetFileMaxSize.
    reader.MaxSize = BinaryAssetFileMaxSize;

    std::cout << "File: " << path << "\n";
    FileHeader header;
    // When even the header cannot be read, the loader is picked by extension alone.
    if (!ReadContents(reader, header))
    {
        ExplainWithLoader(aPath, "");
        return false;
    }
    std::cout << "Header: type " << Quoted(header.Type) << ", version " << Quoted(header.Version) << "\n";

    // The game picks the loader by the extension: a file of another known kind is refused there,
    // however well it would print as what its header says.
    const struct
    {
        const ExpectedFileHeader& myHeader;
        const char* myExtension;
    } kinds[] = {{BinaryLevelFileHeader, ".bl"},
                 {BinaryNavMeshFileHeader, ".bnm"},
                 {BinaryMeshFileHeader, ".bm"},
                 {BinaryAnimationFileHeader, ".ba"}};
    const auto byExtension = std::find_if(std::begin(kinds), std::end(kinds),
                                          [&](const auto& aKind) { return aPath.extension() == aKind.myExtension; });
    const auto byHeader = std::find_if(std::begin(kinds), std::end(kinds),
                                       [&](const auto& aKind) { return header.Type == aKind.myHeader.myType; });
    // This refuses only when both the extension and the header name a known kind and the two
    // differ. A level file with an unknown extension such as .bin passes this test and is dumped
    // as a level.
    if (byExtension != std::end(kinds) && byHeader != std::end(kinds) && byExtension != byHeader)
    {
        std::cerr << "vimo_dump: " << path << ": the header names a " << byHeader->myHeader.myType << " file ("
                  << byHeader->myExtension << "), the extension " << byExtension->myExtension << " a "
                  << byExtension->myHeader.myType << " file\n";
        // An empty type makes ExplainWithLoader choose the loader by extension, which is the
        // loader the game would run on this file.
        ExplainWithLoader(aPath, "");
        return false;
    }

    // Versions are compared as exact strings.
    auto versionMatches = [&](const ExpectedFileHeader& aExpected) { return header.Version == aExpected.myVersion; };

    // The build log prints before the level is built, so it is shown even when BuildLevelData then
    // refuses the file.
    if (header.Type == BinaryLevelFileHeader.myType)
    {
        BinaryLevelFileContents contents;
        if (!versionMatches(BinaryLevelFileHeader) || !ReadContents(reader, contents))
        {
            ExplainWithLoader(aPath, header.Type);
            return false;
        }
        PrintBuildLog(contents.Log);
        LevelData level;
        // Logs why on failure.
        if (!LevelAsset::BuildLevelData(contents, aPath, level))
        {
            Logger::LogManager::Get().Flush();
            return false;
        }
        PrintLevel(level);
    }
    else if (header.Type == BinaryNavMeshFileHeader.myType)
    {
        // FindNavMeshFileError is the check passed to DumpRecords. Its empty result means the
        // loader accepts the file.
        if (!DumpRecords<BinaryNavMeshFileContents>(reader, aPath, header.Type, versionMatches(BinaryNavMeshFileHeader),
                                                    &FindNavMeshFileError))
            return false;
    }
    else if (header.Type == BinaryMeshFileHeader.myType)
    {
        // Static models need the geometry only; skinned ones ("SK_") their skeleton as well.
        const bool isSkinned = aPath.filename().string().starts_with("SK_");
        // Geometry is checked first. The skeleton check runs only when the geometry passes and the
        // file name starts with "SK_", so each refusal names a single problem.
        if (!DumpRecords<BinaryMeshFileContents>(reader, aPath, header.Type, versionMatches(BinaryMeshFileHeader),
                                                 [&](const BinaryMeshFileContents& aContents) {
                                                     std::string refusal = MeshFile::FindGeometryError(aContents);
                                                     if (refusal.empty() && isSkinned)
                                                         refusal = MeshFileRecords::FindSkeletonError(aContents);
                                                     return refusal;
                                                 }))
            return false;
    }
    else if (header.Type == BinaryAnimationFileHeader.myType)
    {
        if (!DumpRecords<BinaryAnimationFileContents>(
                reader, aPath, header.Type, versionMatches(BinaryAnimationFileHeader), &FindAnimationFileError))
            return false;
    }
    else
    {
        // Reached by a header type no kind knows, for example a .bl file whose type text is
        // damaged. ExplainWithLoader then runs the level loader because of the extension.
        ExplainWithLoader(aPath, "");
        return false;
    }
    // Reports the reader's position after the contents, so any trailing bytes past the records are
    // not counted.
    std::cout << "Bytes read: " << reader.GetPosition() << "\n";
    return true;
}
} // namespace

// Flags may appear anywhere among the arguments and apply to every file, whatever their position.
int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    bool help = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--all") == 0)
            globalElementLimit = static_cast<std::size_t>(-1);
        else if (std::strcmp(argv[i], "--source") == 0)
            globalGraphSource = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            help = true;
        else
            files.emplace_back(argv[i]);
    }
    if (help || files.empty())
    {
        std::cerr << "usage: vimo_dump [--all] [--source] <file.bl|file.bnm|...>...\n"
                     "Prints what a binary asset file holds. --all prints long lists whole; --source prints\n"
                     ".graph files in the readable form they are compiled from.\n";
        // Exit code 2 marks a usage error, separate from the 1 used for files that fail.
        return 2;
    }
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        if (i)
            std::cout << "\n";
        // DumpFile is called before ok is tested, so every file is still dumped after an earlier
        // one fails.
        ok = DumpFile(files[i]) && ok;
    }
    // Flushes standard output so all dump text is written out before the exit code is returned.
    std::cout.flush();
    return ok ? 0 : 1;
}

#pragma once
// A loaded level as scene population consumes it: one LevelObject per entity of the level file,
// in entity order, and the level's material instances. Read-only once loaded.

#include "assets/LevelFile.h"
#include "foundation/Matrix4x4.h"
#include "foundation/StringHash.h"
#include "foundation/Vector.h"

#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

// Consumers branch on the index: 0 bool, 1 vector<char>, 2 int, 3 vector<int>, 4 float,
// 5 vector<float>, 6 string, 7 vector<string>, 8 Vector3, 9 vector<Vector3>, 10 Vector2,
// 11 vector<Vector2>.
using LevelPropertyValue = std::variant<bool, std::vector<char>, int, std::vector<int>, float, std::vector<float>,
                                        std::string, std::vector<std::string>, CommonUtilities::Vector3<float>,
                                        std::vector<CommonUtilities::Vector3<float>>, CommonUtilities::Vector2<float>,
                                        std::vector<CommonUtilities::Vector2<float>>>;

struct LevelProperty
{
    std::string Name;
    LevelPropertyValue Value;
    std::int32_t Type = 0; // the file's type code, as read
    bool IsExec = false;   // the name begins with "Exec_"
};

// A script graph attached to an object, with overrides of its variables.
struct LevelPropertyGroup
{
    std::string GraphName;
    std::vector<LevelProperty> Properties;
};

// ComponentDesc::Type values; each names the descriptor struct held in ComponentDesc::Desc.
namespace ComponentDescType
{
inline constexpr std::int32_t StaticMesh = 1;       // StaticMeshComponentDesc
inline constexpr std::int32_t AnimatedMesh = 2;     // AnimatedMeshComponentDesc
inline constexpr std::int32_t PointLight = 3;       // PointLightComponentDesc
inline constexpr std::int32_t SpotLight = 4;        // SpotLightComponentDesc
inline constexpr std::int32_t DirectionalLight = 5; // DirectionalLightComponentDesc
inline constexpr std::int32_t Box = 6;              // BoxComponentDesc
inline constexpr std::int32_t Sphere = 7;           // SphereComponentDesc
inline constexpr std::int32_t Capsule = 8;          // CapsuleComponentDesc
} // namespace ComponentDescType

struct StaticMeshComponentDesc
{
    std::string ModelName;
    std::vector<std::string> Materials;
};

struct AnimatedMeshComponentDesc
{
    std::string ModelName;
    std::vector<std::string> Materials;
};

// CastShadows is the file's byte as a number; any non-zero value means the light casts shadows.
struct PointLightComponentDesc
{
    CommonUtilities::Vector3<float> Color;
    float Intensity = 0.0f;
    float Spare = 0.0f;
    float Range = 0.0f; // centimetres
    float CastShadows = 0.0f;
};

struct SpotLightComponentDesc
{
    CommonUtilities::Vector3<float> Color;
    float Intensity = 0.0f;
    float Spare = 0.0f;
    float Range = 0.0f;      // centimetres
    float InnerAngle = 0.0f; // degrees
    float OuterAngle = 0.0f; // degrees
    float CastShadows = 0.0f;
};

struct DirectionalLightComponentDesc
{
    CommonUtilities::Vector3<float> Color;
    float Intensity = 0.0f;
    float CastShadows = 0.0f;
};

struct BoxComponentDesc
{
    CommonUtilities::Vector3<float> HalfExtents; // centimetres
};

struct SphereComponentDesc
{
    float Radius = 0.0f; // centimetres
};

struct CapsuleComponentDesc
{
    float Radius = 0.0f;     // centimetres
    float HalfHeight = 0.0f; // centimetres
};

struct ComponentDesc
{
    std::int32_t Type = 0;
    // Relative to the object; scene population puts a component on a child object when this is
    // not the identity.
    CommonUtilities::Matrix4x4<float> LocalMatrix;
    std::any Desc;
};

struct LevelObject
{
    std::string Name;
    std::string FactoryId; // empty when no actor tag names a factory
    std::int32_t BodyType = 0;
    std::vector<std::string> Tags;
    std::vector<std::string> ActorTags;
    std::vector<LevelPropertyGroup> PropertyGroups;
    CommonUtilities::Matrix4x4<float> WorldMatrix;
    // Grouped by kind in ComponentDescType order, file order within a kind.
    std::vector<ComponentDesc> Components;
};

struct LevelData
{
    std::string Name; // short name: UE_MainMenu_Level gives MainMenu
    std::vector<LevelObject> Objects;
    std::unordered_map<std::string, BinaryLevelMaterial, CommonUtilities::Fnv1aHash, std::equal_to<>> Materials;
};

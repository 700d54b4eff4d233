#include "LevelCompiler.h"

#include "assets/LevelFileBuilder.h"
#include "assets/NavMeshBuilder.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace LevelCompiler
{
namespace
{
using Matrix = CommonUtilities::Matrix4x4<float>;
using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Json = rapidjson::Value;

constexpr float GeometryCell = 4000.0f;   // cm: blocks merge per style within one such square
constexpr float UVRepeat = 200.0f;        // cm of world per texture repeat
constexpr float NavCell = 50.0f;          // cm
constexpr float NavClearance = 600.0f;    // cm: a watcher's height
constexpr int NavErosionCells = 2;        // 100 cm: a watcher's radius
constexpr std::size_t MaxObjects = 2000;
constexpr std::size_t MaxNavTriangles = 20000;
constexpr int MaxShadowedLights = 4;

// The scenes a level exit may name: the game's 21 registered scenes.
constexpr const char* SceneNames[] = {
    "Level1", "Level2", "Level3", "Level1Loading", "Level2Loading", "Level3Loading", "IntroSlideshow",
    "OutroSlideshow", "MainMenu", "CreditsMenu", "LevelSelectMenu", "OptionsMenu", "PauseMenu", "AssetGym",
    "AnimationGym", "PlayerGym", "VFXGym", "AIGym", "MovingPlatformTest", "ScriptGym", "LightGym"};
// Materials the renderer makes itself, with no file.
constexpr const char* RendererMaterials[] = {"M_DeferredDefault", "M_ForwardDefault", "M_NoMaterial"};
constexpr const char* SkillNames[] = {"Slide", "AirKick", "Plunge"};
// Factories whose actors only work with bounds to overlap.
constexpr const char* BoundedFactories[] = {"CheckpointTrigger", "EventTrigger", "ActivatableTrigger", "AudioTrigger",
                                            "LevelExit", "Lever", "MovingPlatform", "SwingingAxe", "HazardFloor",
                                            "HazardFloorNoGlow", "Chrystal", "FinalPickup", "DashBubble"};

struct Block
{
    std::string myStyle;
    Vector3f myMin;
    Vector3f myMax;
    Vector3f myRotation; // pitch, yaw, roll in degrees
    bool myNav = true;
    int mySource = 0; // index in the source's "Blocks", for messages

    bool IsRotated() const { return myRotation.x != 0.0f || myRotation.y != 0.0f || myRotation.z != 0.0f; }
};

struct NavTop
{
    int myColumn;
    int myRow;
    float myHeight;
};

class Compiler
{
public:
    Compiler(const std::filesystem::path& aPath, const Options& someOptions, CompiledLevel& aResult)
        : myPath(aPath), myOptions(someOptions), myResult(aResult)
    {
    }

    void Run(std::string_view someText)
    {
        Compile(someText);
        // A faulty source yields nothing, so no half-built level reaches a writer.
        if (!myResult.myErrors.empty())
        {
            myResult.myLevel = {};
            myResult.myNavMesh = {};
            myResult.myModels.clear();
        }
    }

private:
    void Compile(std::string_view someText)
    {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(someText.data(), someText.size());
        if (document.HasParseError())
        {
            Fail("", std::string("not valid json at byte ") + std::to_string(document.GetErrorOffset()) + ": " +
                         rapidjson::GetParseError_En(document.GetParseError()));
            return;
        }
        if (!document.IsObject())
        {
            Fail("", "the source is not a json object");
            return;
        }
        if (!myOptions.myAssetsDir.empty())
            ScanAssets();
        ReadMaterials(document);
        ReadStyles(document);
        ReadBlocks(document);
        ReadObjects(document);
        if (!myResult.myErrors.empty())
            return;
        BuildGeometry();
        BuildCatch(document);
        BuildNavMesh();
        ResolveNames();
        if (document.HasMember("Route"))
            CheckRoute(document["Route"]);
        CheckLevel();
    }

    void Fail(const std::string& anObject, const std::string& aFault)
    {
        std::string line = myPath.generic_string() + ": ";
        if (!anObject.empty())
            line += anObject + ": ";
        myResult.myErrors.push_back(line + aFault);
    }

    bool ReadVector(const Json& aValue, Vector3f& outVector)
    {
        if (!aValue.IsArray() || aValue.Size() != 3)
            return false;
        float values[3];
        for (rapidjson::SizeType i = 0; i < 3; ++i)
        {
            if (!aValue[i].IsNumber())
                return false;
            values[i] = aValue[i].GetFloat();
        }
        outVector = {values[0], values[1], values[2]};
        return true;
    }

    // An optional [x, y, z] member; a malformed one is a fault.
    Vector3f OptionalVector(const Json& anOwner, const char* aMember, const std::string& anObject, Vector3f aDefault = {})
    {
        if (!anOwner.HasMember(aMember))
            return aDefault;
        Vector3f result;
        if (!ReadVector(anOwner[aMember], result))
        {
            Fail(anObject, std::string("\"") + aMember + "\" is not an array of three numbers");
            return aDefault;
        }
        return result;
    }

    std::string OptionalString(const Json& anOwner, const char* aMember, const std::string& anObject)
    {
        if (!anOwner.HasMember(aMember))
            return {};
        if (!anOwner[aMember].IsString())
        {
            Fail(anObject, std::string("\"") + aMember + "\" is not a string");
            return {};
        }
        return anOwner[aMember].GetString();
    }

    std::vector<std::string> OptionalStrings(const Json& anOwner, const char* aMember, const std::string& anObject)
    {
        std::vector<std::string> result;
        if (!anOwner.HasMember(aMember))
            return result;
        const Json& list = anOwner[aMember];
        if (!list.IsArray())
        {
            Fail(anObject, std::string("\"") + aMember + "\" is not an array of strings");
            return result;
        }
        for (const Json& item : list.GetArray())
        {
            if (!item.IsString())
            {
                Fail(anObject, std::string("\"") + aMember + "\" holds something other than a string");
                continue;
            }
            result.emplace_back(item.GetString());
        }
        return result;
    }

    static Matrix Rotation(const Vector3f& aPitchYawRoll)
    {
        constexpr float toRadians = 3.14159265358979f / 180.0f;
        return Matrix::CreateRotationAroundZ(aPitchYawRoll.z * toRadians) *
               Matrix::CreateRotationAroundX(aPitchYawRoll.x * toRadians) *
               Matrix::CreateRotationAroundY(aPitchYawRoll.y * toRadians);
    }

    static Matrix Place(const Vector3f& anAt, const Vector3f& aRotation)
    {
        Matrix matrix = Rotation(aRotation);
        matrix(3, 0) = anAt.x;
        matrix(3, 1) = anAt.y;
        matrix(3, 2) = anAt.z;
        return matrix;
    }

    void ReadMaterials(const Json& aDocument)
    {
        if (!aDocument.HasMember("Materials"))
            return;
        const Json& materials = aDocument["Materials"];
        if (!materials.IsObject())
        {
            Fail("", "\"Materials\" is not an object");
            return;
        }
        for (const auto& member : materials.GetObject())
        {
            const std::string name = std::string("material \"") + member.name.GetString() + "\"";
            const Json& source = member.value;
            if (!source.IsObject())
            {
                Fail(name, "is not an object");
                continue;
            }
            BinaryLevelMaterial material;
            material.MasterMaterial = OptionalString(source, "Master", name);
            if (material.MasterMaterial.empty())
                Fail(name, "has no \"Master\"");
            material.AlbedoTexture = OptionalString(source, "Albedo", name);
            material.NormalTexture = OptionalString(source, "Normal", name);
            material.MaterialTexture = OptionalString(source, "Material", name);
            material.EffectsTexture = OptionalString(source, "Effects", name);
            if (source.HasMember("Tint"))
            {
                const Json& tint = source["Tint"];
                if (!tint.IsArray() || tint.Size() != 4 ||
                    !std::all_of(tint.Begin(), tint.End(), [](const Json& aValue) { return aValue.IsNumber(); }))
                    Fail(name, "\"Tint\" is not an array of four numbers");
                else
                    material.Tint = {tint[0].GetFloat(), tint[1].GetFloat(), tint[2].GetFloat(), tint[3].GetFloat()};
            }
            if (source.HasMember("EmissionTint"))
                material.EmissionTint = OptionalVector(source, "EmissionTint", name);
            if (source.HasMember("EmissionStrength"))
            {
                if (!source["EmissionStrength"].IsNumber())
                    Fail(name, "\"EmissionStrength\" is not a number");
                else
                    material.EmissionStrength = source["EmissionStrength"].GetFloat();
            }
            myResult.myLevel.Materials[member.name.GetString()] = material;
        }
    }

    bool KnownMaterial(const std::string& aName) const
    {
        // Level instances by key, shared materials by their asset (or, unchecked, their prefix).
        if (myResult.myLevel.Materials.count(aName) != 0)
            return true;
        if (myOptions.myAssetsDir.empty())
            return aName.rfind("M_", 0) == 0;
        return std::find(std::begin(RendererMaterials), std::end(RendererMaterials), aName) != std::end(RendererMaterials) ||
               Known(".json", aName);
    }

    // Stems by extension of every file under Assets, looked up by name as the registry does.
    void ScanAssets()
    {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(myOptions.myAssetsDir, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        {
            if (!it->is_regular_file())
                continue;
            myAssets[it->path().extension().string()].insert(it->path().stem().string());
            if (it->path().extension() == ".bm")
                myModelPaths[it->path().stem().string()] = it->path();
        }
        const std::filesystem::path audio = myOptions.myAssetsDir / "Audio";
        std::ifstream linesFile(audio / "Lines.json", std::ios::binary);
        std::ostringstream linesText;
        linesText << linesFile.rdbuf();
        rapidjson::Document lines;
        lines.Parse<rapidjson::kParseCommentsFlag>(linesText.str().c_str());
        if (lines.IsObject())
        {
            for (const auto& member : lines.GetObject())
                myLines.insert(member.name.GetString());
        }
        std::ifstream bankFile(audio / "Master.bank.json", std::ios::binary);
        std::ostringstream bankText;
        bankText << bankFile.rdbuf();
        myBankText = bankText.str();
    }

    // The route's jumps ({"Step": "Jump" | "PlungeJump", "From", "To", "Kicks", "Grab"}) within
    // what the player's settings allow, with margin: the rise within 0.8 of the apex (a grab adds
    // the ledge probe's height), the gap within 0.6 of the walk speed over the air time plus 0.6
    // of the airborne speed over each kick's rise and fall. Other steps are the play-through's.
    void CheckRoute(const Json& aRoute)
    {
        if (!aRoute.IsArray())
        {
            Fail("", "\"Route\" is not an array");
            return;
        }
        CheckLightsNearRoute(aRoute);
        CheckWays(aRoute);
        if (myOptions.myAssetsDir.empty())
            return;
        const std::filesystem::path settingsPath = myOptions.myAssetsDir / "Generated" / "Settings" / "PSET_PlayerSettings.json";
        std::ifstream file(settingsPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        rapidjson::Document settings;
        settings.Parse<rapidjson::kParseCommentsFlag>(text.str().c_str());
        const auto setting = [&](std::initializer_list<const char*> aPath, float& outValue) {
            const Json* value = &settings;
            for (const char* key : aPath)
            {
                if (!value->IsObject() || !value->HasMember(key))
                    return false;
                value = &(*value)[key];
            }
            if (!value->IsNumber())
                return false;
            outValue = value->GetFloat();
            return true;
        };
        float maxJump = 0, maxPlunge = 0, ledge = 0, walk = 0, airborne = 0, jumpForce = 0, plungeForce = 0, kickForce = 0;
        if (!setting({"General", "MaxJumpHeight"}, maxJump) || !setting({"General", "MaxPlungeJumpHeight"}, maxPlunge) ||
            !setting({"General", "LedgeGrab", "LedgeHeight"}, ledge) || !setting({"MaxVelocity", "WalkMaxVelocity"}, walk) ||
            !setting({"MaxVelocity", "AirborneMaxVelocity"}, airborne) || !setting({"Force", "JumpForce"}, jumpForce) ||
            !setting({"Force", "PlungeJumpForce"}, plungeForce) || !setting({"Force", "AirKickJumpForce"}, kickForce))
        {
            Fail("", "the route cannot be checked: " + settingsPath.generic_string() + " lacks the jump settings");
            return;
        }
        constexpr float gravity = 1964.0f; // cm/s^2
        for (rapidjson::SizeType index = 0; index < aRoute.Size(); ++index)
        {
            const Json& step = aRoute[index];
            if (!step.IsObject() || !step.HasMember("Step") || !step["Step"].IsString())
            {
                Fail("route step " + std::to_string(index), "has no \"Step\"");
                continue;
            }
            const std::string kind = step["Step"].GetString();
            if (kind != "Jump" && kind != "PlungeJump")
                continue;
            const std::string name = "route step " + std::to_string(index) + " (" + kind + ")";
            Vector3f from, to;
            if (!step.HasMember("From") || !ReadVector(step["From"], from) || !step.HasMember("To") || !ReadVector(step["To"], to))
            {
                Fail(name, "needs \"From\" and \"To\" as arrays of three numbers");
                continue;
            }
            const int kicks = step.HasMember("Kicks") && step["Kicks"].IsInt() ? step["Kicks"].GetInt() : 0;
            const bool grab = step.HasMember("Grab") && step["Grab"].IsBool() && step["Grab"].GetBool();
            const float force = kind == "Jump" ? jumpForce : plungeForce;
            const float apex = std::min(force * force / (2.0f * gravity), kind == "Jump" ? maxJump : maxPlunge);
            const float rise = to.y - from.y;
            const float allowedRise = 0.8f * apex + (grab ? ledge : 0.0f);
            if (rise > allowedRise)
            {
                Fail(name, "rises " + std::to_string(static_cast<int>(rise)) + " cm, more than the " +
                               std::to_string(static_cast<int>(allowedRise)) + " cm allowed");
                continue;
            }
            const float riseTime = std::sqrt(2.0f * apex / gravity);
            const float fallTime = std::sqrt(2.0f * std::max(0.0f, apex - rise) / gravity);
            const float gap = std::hypot(to.x - from.x, to.z - from.z);
            const float allowedGap = 0.6f * walk * (riseTime + fallTime) + kicks * 0.6f * airborne * 2.0f * kickForce / gravity;
            if (gap > allowedGap)
                Fail(name, "spans " + std::to_string(static_cast<int>(gap)) + " cm, more than the " +
                               std::to_string(static_cast<int>(allowedGap)) + " cm " + std::to_string(kicks) + " kicks allow");
        }
    }

    // At most eight point and spot lights within 100 m of the route's points: the deferred pass
    // draws eight lights a batch.
    // Where the vertical line through (x, z) runs inside the block, from outLow up to outHigh. A
    // point on a level block's side counts as inside when anInclusive is set, else as outside.
    static bool VerticalSpan(const Block& aBlock, float anX, float aZ, bool anInclusive, float& outLow, float& outHigh)
    {
        const float margin = anInclusive ? 1e-3f : -1e-3f;
        if (!aBlock.IsRotated())
        {
            if (anX < aBlock.myMin.x - margin || anX > aBlock.myMax.x + margin || aZ < aBlock.myMin.z - margin ||
                aZ > aBlock.myMax.z + margin)
                return false;
            outLow = aBlock.myMin.y;
            outHigh = aBlock.myMax.y;
            return true;
        }
        const Matrix matrix = BlockMatrix(aBlock);
        const Vector3f half = (aBlock.myMax - aBlock.myMin) * 0.5f;
        const Vector3f offset = Vector3f{anX, 0.0f, aZ} - matrix.GetTranslation();
        const Vector3f axes[3] = {matrix.GetRight(), matrix.GetUp(), matrix.GetForward()};
        const float halves[3] = {half.x + margin, half.y + margin, half.z + margin};
        float from = -std::numeric_limits<float>::max(), to = std::numeric_limits<float>::max();
        for (int axis = 0; axis < 3; ++axis)
        {
            const float at = offset.Dot(axes[axis]), rate = axes[axis].y;
            if (std::abs(rate) < 1e-6f)
            {
                if (std::abs(at) > halves[axis])
                    return false;
                continue;
            }
            const float a = (-halves[axis] - at) / rate, b = (halves[axis] - at) / rate;
            from = std::max(from, std::min(a, b));
            to = std::min(to, std::max(a, b));
        }
        if (from > to)
            return false;
        outLow = from;
        outHigh = to;
        return true;
    }

    // The highest block top through (x, z) between aLow and aHigh: the floor there, or -1.
    int FloorAt(float anX, float aZ, float aLow, float aHigh, float& outHeight) const
    {
        int floor = -1;
        for (std::size_t index = 0; index < myBlocks.size(); ++index)
        {
            float low = 0.0f, high = 0.0f;
            if (VerticalSpan(myBlocks[index], anX, aZ, true, low, high) && high >= aLow && high <= aHigh &&
                (floor < 0 || high > outHeight))
            {
                floor = static_cast<int>(index);
                outHeight = high;
            }
        }
        return floor;
    }

    // Ways the route walks ("Go" and "Slide" from where the step before ended; the first from the
    // player) are at least 250 cm wide and, outside tunnels, 400 cm high, so the camera can orbit.
    // A tunnel is what a "Slide" step passes. Checked every 25 cm on block floors (a platform's ride
    // is not a way), not within 50 cm of a floor's end; a place where the route cuts through a
    // wall's corner is left to the player's capsule, which slides along it.
    void CheckWays(const Json& aRoute)
    {
        Vector3f from;
        bool known = false;
        for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
        {
            if (myFactories[index] == "Player")
            {
                from = myResult.myLevel.Entities[index].WorldMatrix.GetTranslation();
                known = true;
            }
        }
        for (rapidjson::SizeType index = 0; index < aRoute.Size(); ++index)
        {
            const Json& step = aRoute[index];
            Vector3f to;
            if (!step.IsObject() || !step.HasMember("To") || !ReadVector(step["To"], to))
                continue;
            const std::string kind = step.HasMember("Step") && step["Step"].IsString() ? step["Step"].GetString() : "";
            if (known && (kind == "Go" || kind == "Slide"))
                CheckWay(index, kind, from, to);
            from = to;
            known = true;
        }
    }

    void CheckWay(rapidjson::SizeType aStep, const std::string& aKind, const Vector3f& aFrom, const Vector3f& aTo)
    {
        constexpr float MinWidth = 250.0f, MinHeight = 400.0f; // cm
        constexpr float Sample = 25.0f, Scan = 5.0f, FloorStep = 10.0f, Reach = 60.0f, EndMargin = 50.0f; // cm
        Vector3f direction{aTo.x - aFrom.x, 0.0f, aTo.z - aFrom.z};
        const float length = direction.Length();
        if (length < 1.0f)
            return;
        direction = direction * (1.0f / length);
        const Vector3f across{-direction.z, 0.0f, direction.x};
        const bool tunnel = aKind == "Slide";
        const float lowest = std::min(aFrom.y, aTo.y) - Reach, highest = std::max(aFrom.y, aTo.y) + Reach;
        // The narrowest and lowest place per block: {value, where}.
        std::map<int, std::pair<float, Vector3f>> narrow, low;
        const int samples = static_cast<int>(std::ceil(length / Sample));
        for (int sample = 0; sample <= samples; ++sample)
        {
            const Vector3f at = aFrom + direction * std::min(static_cast<float>(sample) * Sample, length);
            float floorHeight = 0.0f;
            const int floor = FloorAt(at.x, at.z, lowest, highest, floorHeight);
            if (floor < 0)
                continue;
            float headroom = std::numeric_limits<float>::max();
            int ceiling = -1;
            bool inWall = false;
            for (std::size_t index = 0; index < myBlocks.size() && !inWall; ++index)
            {
                float spanLow = 0.0f, spanHigh = 0.0f;
                if (static_cast<int>(index) == floor || !VerticalSpan(myBlocks[index], at.x, at.z, false, spanLow, spanHigh) ||
                    spanHigh <= floorHeight + 1.0f)
                    continue;
                if (spanLow <= floorHeight + 1.0f)
                    inWall = true;
                else if (spanLow - floorHeight < headroom)
                {
                    headroom = spanLow - floorHeight;
                    ceiling = myBlocks[index].mySource;
                }
            }
            if (inWall)
                continue;
            const Vector3f place{at.x, floorHeight, at.z};
            if (!tunnel && ceiling >= 0 && headroom < MinHeight && (low.count(ceiling) == 0 || headroom < low[ceiling].first))
                low[ceiling] = {headroom, place};
            // At a way's end (an edge, a jump's take-off) its width is not measured across.
            float ahead = 0.0f, behind = 0.0f;
            const Vector3f forward = at + direction * EndMargin, back = at - direction * EndMargin;
            if (FloorAt(forward.x, forward.z, floorHeight - FloorStep, floorHeight + FloorStep, ahead) < 0 ||
                FloorAt(back.x, back.z, floorHeight - FloorStep, floorHeight + FloorStep, behind) < 0)
                continue;
            // Across the way: floor at this height and nothing standing on it up to the headroom.
            const float clearance = std::min(headroom, MinHeight);
            const auto openAt = [&](float anOffset) {
                const Vector3f point = at + across * anOffset;
                bool floored = false;
                for (const Block& block : myBlocks)
                {
                    float spanLow = 0.0f, spanHigh = 0.0f;
                    if (VerticalSpan(block, point.x, point.z, true, spanLow, spanHigh) && std::abs(spanHigh - floorHeight) <= FloorStep)
                        floored = true;
                    if (VerticalSpan(block, point.x, point.z, false, spanLow, spanHigh) && spanHigh > floorHeight + FloorStep &&
                        spanLow < floorHeight + clearance)
                        return false;
                }
                return floored;
            };
            const auto extent = [&](float aSide) {
                float open = 0.0f;
                while (open < MinWidth && openAt(aSide * (open + Scan)))
                    open += Scan;
                if (open >= MinWidth)
                    return open;
                float closed = open + Scan;
                for (int i = 0; i < 12; ++i)
                {
                    const float middle = (open + closed) * 0.5f;
                    (openAt(aSide * middle) ? open : closed) = middle;
                }
                return open;
            };
            const float width = extent(-1.0f) + extent(1.0f);
            const int floorSource = myBlocks[floor].mySource;
            if (width < MinWidth - 0.5f && (narrow.count(floorSource) == 0 || width < narrow[floorSource].first))
                narrow[floorSource] = {width, place};
        }
        const auto where = [](const Vector3f& aPlace) {
            return "[" + std::to_string(std::lround(aPlace.x)) + ", " + std::to_string(std::lround(aPlace.y)) + ", " +
                   std::to_string(std::lround(aPlace.z)) + "]";
        };
        const std::string step = "route step " + std::to_string(aStep) + " (" + aKind + ")";
        for (const auto& [block, worst] : narrow)
            Fail("block " + std::to_string(block), step + " walks a way " + std::to_string(std::lround(worst.first)) +
                                                       " cm wide on it at " + where(worst.second) + ", less than 250");
        for (const auto& [block, worst] : low)
            Fail("block " + std::to_string(block), step + " passes under it with " + std::to_string(std::lround(worst.first)) +
                                                       " cm of headroom at " + where(worst.second) +
                                                       ", less than 400 outside a tunnel (a \"Slide\" step)");
    }

    void CheckLightsNearRoute(const Json& aRoute)
    {
        constexpr float Reach = 10000.0f; // cm
        constexpr std::size_t MaxLights = 8;
        std::vector<Vector3f> points;
        for (const Json& step : aRoute.GetArray())
        {
            Vector3f point;
            for (const char* key : {"From", "To"})
                if (step.IsObject() && step.HasMember(key) && ReadVector(step[key], point))
                    points.push_back(point);
        }
        std::vector<std::uint32_t> entities;
        for (const auto& light : myResult.myLevel.PointLights)
            entities.push_back(light.Entity);
        for (const auto& light : myResult.myLevel.SpotLights)
            entities.push_back(light.Entity);
        std::size_t near = 0;
        for (std::uint32_t entity : entities)
        {
            const Vector3f at = myResult.myLevel.Entities[entity].WorldMatrix.GetTranslation();
            near += std::any_of(points.begin(), points.end(), [&](const Vector3f& aPoint) { return (aPoint - at).Length() <= Reach; })
                        ? 1
                        : 0;
        }
        if (near > MaxLights)
            Fail("", std::to_string(near) + " point and spot lights within 100 m of the route, more than " +
                         std::to_string(MaxLights));
    }

    // The variable type a property's value sets (population sets a variable only of that type).
    static std::string VariableTypeOf(const BinaryLevelProperty& aProperty)
    {
        static const std::map<std::uint32_t, std::string> names = {
            {static_cast<std::uint32_t>(BinaryLevelPropertyType::Bool), "Boolean"},
            {static_cast<std::uint32_t>(BinaryLevelPropertyType::Int), "Integer"},
            {static_cast<std::uint32_t>(BinaryLevelPropertyType::Float), "Float"},
            {static_cast<std::uint32_t>(BinaryLevelPropertyType::Text), "String"},
            {static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector2), "Vector2f"},
            {static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector3), "Vector3f"}};
        const auto found = names.find(aProperty.Type);
        const std::string name = found != names.end() ? found->second : "?";
        return aProperty.Count == BinaryLevelPropertySingle ? name : name + "List";
    }

    // The graph's readable source declares each variable a level sets, of the value's type.
    // Graphs made without a source in Assets/Graphs are not checked here.
    void CheckGraphVariables(const BinaryLevelPropertyGroup& aGroup)
    {
        const std::string object = "object \"" + myResult.myLevel.Entities[aGroup.Entity].Name + "\"";
        auto cached = myGraphVariables.find(aGroup.GraphName);
        if (cached == myGraphVariables.end())
        {
            std::map<std::string, std::string> variables;
            std::ifstream file(myOptions.myAssetsDir / "Graphs" / (aGroup.GraphName + ".graph.json"), std::ios::binary);
            if (file)
            {
                std::ostringstream text;
                text << file.rdbuf();
                rapidjson::Document graph;
                graph.Parse<rapidjson::kParseCommentsFlag>(text.str().c_str());
                if (graph.IsObject() && graph.HasMember("variables") && graph["variables"].IsArray())
                {
                    for (const Json& variable : graph["variables"].GetArray())
                    {
                        if (variable.IsObject() && variable.HasMember("name") && variable["name"].IsString() &&
                            variable.HasMember("type") && variable["type"].IsString())
                            variables[variable["name"].GetString()] = variable["type"].GetString();
                    }
                }
            }
            else
            {
                variables["*"] = "*"; // no source: unchecked
            }
            cached = myGraphVariables.emplace(aGroup.GraphName, std::move(variables)).first;
        }
        if (cached->second.count("*") != 0)
            return;
        for (const BinaryLevelProperty& property : aGroup.Properties)
        {
            if (property.Name.rfind("Exec_", 0) == 0)
                continue;
            const auto variable = cached->second.find(property.Name);
            const std::string given = VariableTypeOf(property);
            if (variable == cached->second.end())
                Fail(object, "graph " + aGroup.GraphName + " has no variable \"" + property.Name + "\"");
            else if (variable->second != given)
                Fail(object, "graph " + aGroup.GraphName + ": variable \"" + property.Name + "\" is " + variable->second +
                                 ", the value a " + given);
        }
    }

    bool Known(const std::string& anExtension, const std::string& aStem) const
    {
        const auto found = myAssets.find(anExtension);
        return found != myAssets.end() && found->second.count(aStem) != 0;
    }

    // Names a source gives that must resolve to files, checked only with an assets folder.
    void ResolveNames()
    {
        if (myOptions.myAssetsDir.empty())
            return;
        for (const auto& [name, material] : myResult.myLevel.Materials)
        {
            for (const std::string& texture :
                 {material.AlbedoTexture, material.NormalTexture, material.MaterialTexture, material.EffectsTexture})
            {
                if (!texture.empty() && !Known(".dds", texture))
                    Fail("material \"" + name + "\"", "texture \"" + texture + "\" is no .dds file of the assets");
            }
            if (!KnownMaterial(material.MasterMaterial) || myResult.myLevel.Materials.count(material.MasterMaterial) != 0)
                Fail("material \"" + name + "\"", "master \"" + material.MasterMaterial + "\" is no material of the assets");
        }
        for (const BinaryLevelPropertyGroup& group : myResult.myLevel.PropertyGroups)
        {
            // A graph is a readable source in Graphs or a compiled ".graph" of the content tool.
            if (!Known(".json", group.GraphName + ".graph") && !Known(".graph", group.GraphName))
                Fail("object \"" + myResult.myLevel.Entities[group.Entity].Name + "\"",
                     "graph \"" + group.GraphName + "\" is no script graph of the assets");
            else
                CheckGraphVariables(group);
        }
        for (const BinaryLevelMesh& mesh : myResult.myLevel.StaticMeshes)
        {
            const std::string object = "object \"" + myResult.myLevel.Entities[mesh.Entity].Name + "\"";
            const bool generatedHere = mesh.ModelName.rfind("SM_" + myResult.myShortName + "_Geo_", 0) == 0;
            if (!generatedHere && !Known(".bm", mesh.ModelName))
                Fail(object, "model \"" + mesh.ModelName + "\" is no .bm file of the assets");
        }
        for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
        {
            const BinaryLevelEntity& entity = myResult.myLevel.Entities[index];
            const std::string object = "object \"" + entity.Name + "\"";
            std::string value;
            if (FindTag(entity.ActorTags, "EmitterName:", value) && !Known(".json", value))
                Fail(object, "emitter \"" + value + "\" is no particle emitter of the assets");
            // An audio source plays "event:/Custom/" + its "Event:" name; an event trigger's
            // "Event:" names a game event, no sound.
            if (myFactories[index] == "AudioSource" && FindTag(entity.ActorTags, "Event:", value) &&
                myBankText.find("\"event:/Custom/" + value + "\"") == std::string::npos)
                Fail(object, "\"Event:" + value + "\" has no event \"event:/Custom/" + value + "\" in Audio/Master.bank.json");
            for (const std::string& tag : entity.ActorTags)
            {
                if (tag.rfind("2DSound:", 0) != 0)
                    continue;
                std::string line = tag.substr(8);
                line.erase(0, line.find_first_not_of(' '));
                if (myLines.count(line) == 0)
                    Fail(object, "\"" + tag + "\" names no line of Audio/Lines.json");
                else if (myBankText.find("\"event:/Custom/" + line + "\"") == std::string::npos)
                    Fail(object, "\"" + tag + "\" has no event \"event:/Custom/" + line + "\" in Audio/Master.bank.json");
            }
        }
    }

    void ReadStyles(const Json& aDocument)
    {
        if (!aDocument.HasMember("Styles"))
            return;
        const Json& styles = aDocument["Styles"];
        if (!styles.IsObject())
        {
            Fail("", "\"Styles\" is not an object");
            return;
        }
        for (const auto& member : styles.GetObject())
        {
            const std::string name = std::string("style \"") + member.name.GetString() + "\"";
            if (!member.value.IsObject())
            {
                Fail(name, "is not an object");
                continue;
            }
            const std::string top = OptionalString(member.value, "Top", name);
            const std::string side = OptionalString(member.value, "Side", name);
            for (const std::string& material : {top, side})
            {
                if (!KnownMaterial(material))
                    Fail(name, "material \"" + material + "\" is neither a level material nor an M_ material");
            }
            myStyles[member.name.GetString()] = {top, side};
        }
    }

    void ReadBlocks(const Json& aDocument)
    {
        if (!aDocument.HasMember("Blocks"))
            return;
        const Json& blocks = aDocument["Blocks"];
        if (!blocks.IsArray())
        {
            Fail("", "\"Blocks\" is not an array");
            return;
        }
        for (rapidjson::SizeType index = 0; index < blocks.Size(); ++index)
        {
            const std::string name = "block " + std::to_string(index);
            const Json& source = blocks[index];
            if (!source.IsObject())
            {
                Fail(name, "is not an object");
                continue;
            }
            Block block;
            block.myStyle = OptionalString(source, "Style", name);
            if (myStyles.count(block.myStyle) == 0)
                Fail(name, "style \"" + block.myStyle + "\" is not among \"Styles\"");
            if (!source.HasMember("Min") || !ReadVector(source["Min"], block.myMin) || !source.HasMember("Max") ||
                !ReadVector(source["Max"], block.myMax))
            {
                Fail(name, "needs \"Min\" and \"Max\" as arrays of three numbers");
                continue;
            }
            if (!(block.myMin.x < block.myMax.x && block.myMin.y < block.myMax.y && block.myMin.z < block.myMax.z))
            {
                Fail(name, "\"Min\" is not below \"Max\" on every axis");
                continue;
            }
            block.myRotation = OptionalVector(source, "Rotation", name);
            block.mySource = static_cast<int>(index);
            if (source.HasMember("Nav"))
            {
                if (!source["Nav"].IsBool())
                    Fail(name, "\"Nav\" is not true or false");
                else
                    block.myNav = source["Nav"].GetBool();
            }
            int repeat = 1;
            if (source.HasMember("Repeat"))
            {
                if (!source["Repeat"].IsInt() || source["Repeat"].GetInt() < 1 || source["Repeat"].GetInt() > 1000)
                {
                    Fail(name, "\"Repeat\" is not a whole number from 1 to 1000");
                    continue;
                }
                repeat = source["Repeat"].GetInt();
                if (!source.HasMember("Step"))
                    Fail(name, "\"Repeat\" needs a \"Step\"");
            }
            const Vector3f step = OptionalVector(source, "Step", name);
            for (int copy = 0; copy < repeat; ++copy)
            {
                Block placed = block;
                placed.myMin = block.myMin + step * static_cast<float>(copy);
                placed.myMax = block.myMax + step * static_cast<float>(copy);
                myBlocks.push_back(placed);
            }
        }
    }

    struct ColliderSource
    {
        int myKind = 0; // 1 box, 2 sphere, 3 capsule
        Vector3f myAt;
        Vector3f myRotation;
        Vector3f myHalfExtents;
        float myRadius = 0.0f;
        float myHalfHeight = 0.0f;
    };

    // {"Box": [hx, hy, hz]} | {"Sphere": r} | {"Capsule": [r, half height]}, each with optional
    // "At" and "Rotation" relative to the object.
    void ReadColliders(const Json& anObject, const char* aMember, std::uint32_t anEntity, const std::string& aName)
    {
        const Json& list = anObject[aMember];
        if (!list.IsArray())
        {
            Fail(aName, std::string("\"") + aMember + "\" is not an array");
            return;
        }
        for (const Json& source : list.GetArray())
        {
            if (!source.IsObject())
            {
                Fail(aName, std::string("\"") + aMember + "\" holds something other than an object");
                continue;
            }
            const Matrix local = Place(OptionalVector(source, "At", aName), OptionalVector(source, "Rotation", aName));
            if (source.HasMember("Box"))
            {
                Vector3f half;
                if (!ReadVector(source["Box"], half) || half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f)
                    Fail(aName, "a \"Box\" is not three positive half extents");
                else
                    myResult.myLevel.Boxes.push_back({anEntity, local, half});
            }
            else if (source.HasMember("Sphere"))
            {
                if (!source["Sphere"].IsNumber() || source["Sphere"].GetFloat() <= 0.0f)
                    Fail(aName, "a \"Sphere\" is not a positive radius");
                else
                    myResult.myLevel.Spheres.push_back({anEntity, local, source["Sphere"].GetFloat()});
            }
            else if (source.HasMember("Capsule"))
            {
                const Json& capsule = source["Capsule"];
                if (!capsule.IsArray() || capsule.Size() != 2 || !capsule[0].IsNumber() || !capsule[1].IsNumber() ||
                    capsule[0].GetFloat() <= 0.0f || capsule[1].GetFloat() < 0.0f)
                    Fail(aName, "a \"Capsule\" is not [radius, half height]");
                else
                    myResult.myLevel.Capsules.push_back({anEntity, local, capsule[0].GetFloat(), capsule[1].GetFloat()});
            }
            else if (source.HasMember("FromModel"))
            {
                // The box round a model's geometry, as the model file records it.
                const std::string model = source["FromModel"].IsString() ? source["FromModel"].GetString() : "";
                const auto path = myModelPaths.find(model);
                BinaryMeshFileContents contents;
                if (myOptions.myAssetsDir.empty())
                    Fail(aName, "\"FromModel\" needs the assets folder");
                else if (path == myModelPaths.end() || !MeshFile::Read(path->second, contents))
                    Fail(aName, "\"FromModel\" \"" + model + "\" is no readable .bm file of the assets");
                else
                {
                    const auto& box = contents.BoundingBox;
                    const Vector3f low{std::min(box[0], box[3]), std::min(box[1], box[4]), std::min(box[2], box[5])};
                    const Vector3f high{std::max(box[0], box[3]), std::max(box[1], box[4]), std::max(box[2], box[5])};
                    const Vector3f half = (high - low) * 0.5f;
                    if (half.x <= 0.0f || half.y <= 0.0f || half.z <= 0.0f)
                        Fail(aName, "\"FromModel\" \"" + model + "\" has a flat bounding box");
                    else
                        myResult.myLevel.Boxes.push_back({anEntity, Matrix::CreateTranslation((low + high) * 0.5f) * local, half});
                }
            }
            else
            {
                Fail(aName, std::string("a collider of \"") + aMember + "\" is neither \"Box\", \"Sphere\", \"Capsule\" nor \"FromModel\"");
            }
        }
    }

    // The value's type follows its literal: true/false, a whole number, a number with a point, a
    // string, two or three numbers, or an array of any of those.
    bool MakeVar(const std::string& aName, const Json& aValue, BinaryLevelProperty& outProperty)
    {
        using LevelFileBuilder::MakeProperty;
        const auto isVector = [](const Json& aItem, rapidjson::SizeType aSize) {
            return aItem.IsArray() && aItem.Size() == aSize &&
                   std::all_of(aItem.Begin(), aItem.End(), [](const Json& aNumber) { return aNumber.IsNumber(); });
        };
        try
        {
            if (aValue.IsBool())
                outProperty = MakeProperty(aName, aValue.GetBool());
            else if (aValue.IsInt())
                outProperty = MakeProperty(aName, aValue.GetInt());
            else if (aValue.IsNumber())
                outProperty = MakeProperty(aName, aValue.GetFloat());
            else if (aValue.IsString())
                outProperty = MakeProperty(aName, std::string_view(aValue.GetString(), aValue.GetStringLength()));
            else if (isVector(aValue, 2))
                outProperty = MakeProperty(aName, Vector2f{aValue[0].GetFloat(), aValue[1].GetFloat()});
            else if (isVector(aValue, 3))
                outProperty = MakeProperty(aName, Vector3f{aValue[0].GetFloat(), aValue[1].GetFloat(), aValue[2].GetFloat()});
            else
                return false;
        }
        catch (const std::invalid_argument&)
        {
            return false;
        }
        return true;
    }

    void ReadObjects(const Json& aDocument)
    {
        if (!aDocument.HasMember("Objects"))
            return;
        const Json& objects = aDocument["Objects"];
        if (!objects.IsArray())
        {
            Fail("", "\"Objects\" is not an array");
            return;
        }
        std::set<std::string> names;
        for (rapidjson::SizeType index = 0; index < objects.Size(); ++index)
        {
            const Json& source = objects[index];
            if (!source.IsObject())
            {
                Fail("object " + std::to_string(index), "is not an object");
                continue;
            }
            std::string objectName = OptionalString(source, "Name", "object " + std::to_string(index));
            if (objectName.empty())
            {
                Fail("object " + std::to_string(index), "has no \"Name\"");
                continue;
            }
            const std::string name = "object \"" + objectName + "\"";
            if (!names.insert(objectName).second)
                Fail(name, "the name is used twice");
            const Vector3f scale = OptionalVector(source, "Scale", name, {1.0f, 1.0f, 1.0f});
            if (scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f)
                Fail(name, "\"Scale\" is not three positive factors");
            const Matrix world = Matrix::CreateScale(scale) * Place(OptionalVector(source, "At", name), OptionalVector(source, "Rotation", name));
            const std::string factory = OptionalString(source, "Factory", name);
            std::vector<std::string> actorTags = OptionalStrings(source, "ActorTags", name);
            if (!factory.empty())
                actorTags.insert(actorTags.begin(), "Factory: " + factory);
            for (const std::string& tag : actorTags)
            {
                if (&tag != &actorTags.front() && tag.rfind("Factory:", 0) == 0)
                    Fail(name, "\"" + tag + "\" is not first in the actor tags: give the factory as \"Factory\"");
            }
            std::uint8_t body = factory.empty() ? 0 : 2;
            const std::string bodyName = OptionalString(source, "Body", name);
            if (!bodyName.empty())
            {
                static const std::map<std::string, std::uint8_t> bodies = {
                    {"None", 0}, {"Static", 1}, {"Kinematic", 2}, {"Simulated", 3}};
                const auto found = bodies.find(bodyName);
                if (found == bodies.end())
                    Fail(name, "\"Body\" \"" + bodyName + "\" is not None, Static, Kinematic or Simulated");
                else
                    body = found->second;
            }
            const std::uint32_t entity = LevelFileBuilder::AddEntity(myResult.myLevel, objectName, world,
                                                                     OptionalStrings(source, "Tags", name), actorTags, body);
            myFactories.push_back(factory);

            if (source.HasMember("Model"))
            {
                if (!factory.empty())
                    Fail(name, "a factory object makes its own model: remove \"Model\"");
                const std::string model = OptionalString(source, "Model", name);
                const std::vector<std::string> materials = OptionalStrings(source, "Materials", name);
                if (model.rfind("SM_", 0) != 0)
                    Fail(name, "\"Model\" \"" + model + "\" is not an SM_ model");
                if (materials.empty())
                    Fail(name, "a \"Model\" needs its \"Materials\"");
                for (const std::string& material : materials)
                {
                    if (!KnownMaterial(material))
                        Fail(name, "material \"" + material + "\" is neither a level material nor an M_ material");
                }
                myResult.myLevel.StaticMeshes.push_back({entity, Matrix(), model, materials});
            }
            const bool hasColliders = source.HasMember("Colliders");
            const bool hasBounds = source.HasMember("Bounds");
            if (hasColliders && hasBounds)
                Fail(name, "give either \"Colliders\" or \"Bounds\", not both");
            if (hasColliders)
                ReadColliders(source, "Colliders", entity, name);
            if (hasBounds)
                ReadColliders(source, "Bounds", entity, name);
            if (!factory.empty() && !hasBounds && !hasColliders &&
                std::find(std::begin(BoundedFactories), std::end(BoundedFactories), factory) != std::end(BoundedFactories))
                Fail(name, "a " + factory + " needs \"Bounds\"");
            if (source.HasMember("Graphs"))
                ReadGraphs(source["Graphs"], entity, name);
            if (source.HasMember("Light"))
                ReadLight(source["Light"], entity, name);
        }
    }

    void ReadGraphs(const Json& someGraphs, std::uint32_t anEntity, const std::string& aName)
    {
        if (!someGraphs.IsArray())
        {
            Fail(aName, "\"Graphs\" is not an array");
            return;
        }
        for (const Json& source : someGraphs.GetArray())
        {
            if (!source.IsObject() || !source.HasMember("Name") || !source["Name"].IsString())
            {
                Fail(aName, "a graph has no \"Name\"");
                continue;
            }
            BinaryLevelPropertyGroup group;
            group.Entity = anEntity;
            group.GraphName = source["Name"].GetString();
            if (source.HasMember("Vars"))
            {
                if (!source["Vars"].IsObject())
                {
                    Fail(aName, "graph " + group.GraphName + ": \"Vars\" is not an object");
                    continue;
                }
                for (const auto& var : source["Vars"].GetObject())
                {
                    BinaryLevelProperty property;
                    if (!MakeVar(var.name.GetString(), var.value, property))
                        Fail(aName, "graph " + group.GraphName + ": variable \"" + var.name.GetString() +
                                        "\" has a value of no variable type");
                    else
                        group.Properties.push_back(property);
                }
            }
            myResult.myLevel.PropertyGroups.push_back(std::move(group));
        }
    }

    // {"Kind": "Directional" | "Point" | "Spot", "Color", "Intensity", "Range", "Inner", "Outer",
    // "Shadows"}; the light sits at the object, pointing along its forward axis.
    void ReadLight(const Json& aLight, std::uint32_t anEntity, const std::string& aName)
    {
        if (!aLight.IsObject())
        {
            Fail(aName, "\"Light\" is not an object");
            return;
        }
        const std::string kind = OptionalString(aLight, "Kind", aName);
        const Vector3f color = OptionalVector(aLight, "Color", aName, {1.0f, 1.0f, 1.0f});
        const auto number = [&](const char* aMember, float aDefault) {
            if (!aLight.HasMember(aMember))
                return aDefault;
            if (!aLight[aMember].IsNumber())
            {
                Fail(aName, std::string("light \"") + aMember + "\" is not a number");
                return aDefault;
            }
            return aLight[aMember].GetFloat();
        };
        const float intensity = number("Intensity", 1.0f);
        const float range = number("Range", 1000.0f);
        std::uint8_t shadows = 0;
        if (aLight.HasMember("Shadows"))
        {
            if (!aLight["Shadows"].IsBool())
                Fail(aName, "light \"Shadows\" is not true or false");
            else
                shadows = aLight["Shadows"].GetBool() ? 1 : 0;
        }
        myShadowedLights += shadows;
        if (kind == "Directional")
            myResult.myLevel.DirectionalLights.push_back({anEntity, Matrix(), color, intensity, shadows});
        else if (kind == "Point")
            myResult.myLevel.PointLights.push_back({anEntity, Matrix(), color, intensity, 0.0f, range, shadows});
        else if (kind == "Spot")
            myResult.myLevel.SpotLights.push_back(
                {anEntity, Matrix(), color, intensity, 0.0f, range, number("Inner", 20.0f), number("Outer", 35.0f), shadows});
        else
            Fail(aName, "light \"Kind\" \"" + kind + "\" is not Directional, Point or Spot");
    }

    // The eight corners of a block in world space, and its world matrix (centre and rotation).
    static Matrix BlockMatrix(const Block& aBlock)
    {
        return Place((aBlock.myMin + aBlock.myMax) * 0.5f, aBlock.myRotation);
    }

    static Vector3f Transform(const Matrix& aMatrix, const Vector3f& aPoint)
    {
        const CommonUtilities::Vector4<float> point = CommonUtilities::Vector4<float>(aPoint.x, aPoint.y, aPoint.z, 1.0f) * aMatrix;
        return {point.x, point.y, point.z};
    }

    static Vector3f TransformDirection(const Matrix& aMatrix, const Vector3f& aDirection)
    {
        const CommonUtilities::Vector4<float> direction =
            CommonUtilities::Vector4<float>(aDirection.x, aDirection.y, aDirection.z, 0.0f) * aMatrix;
        return {direction.x, direction.y, direction.z};
    }

    void BuildGeometry()
    {
        // Per style and cell, blocks in source order.
        std::map<std::tuple<std::string, int, int>, std::vector<std::size_t>> groups;
        for (std::size_t index = 0; index < myBlocks.size(); ++index)
        {
            const Block& block = myBlocks[index];
            const Vector3f centre = (block.myMin + block.myMax) * 0.5f;
            groups[{block.myStyle, static_cast<int>(std::floor(centre.x / GeometryCell)),
                    static_cast<int>(std::floor(centre.z / GeometryCell))}]
                .push_back(index);
        }
        int number = 0;
        for (const auto& [key, blocks] : groups)
        {
            const std::string modelName = "SM_" + myResult.myShortName + "_Geo_" + std::to_string(number);
            const std::uint32_t entity = LevelFileBuilder::AddEntity(myResult.myLevel, "Geometry_" + std::to_string(number),
                                                                     Matrix(), {}, {}, 1);
            myFactories.emplace_back();
            ++number;
            BinaryMeshFileContents mesh;
            mesh.Name = modelName;
            mesh.Log = {{1, "Merged level blocks written by the level compiler"}};
            std::vector<std::uint32_t> slotIndices[2];
            for (std::size_t blockIndex : blocks)
            {
                const Block& block = myBlocks[blockIndex];
                const Matrix matrix = BlockMatrix(block);
                const Vector3f half = (block.myMax - block.myMin) * 0.5f;
                myResult.myLevel.Boxes.push_back({entity, matrix, half});
                AddBox(mesh, slotIndices, matrix, half);
            }
            for (std::uint32_t slot = 0; slot < 2; ++slot)
            {
                BinaryMeshSubmesh submesh;
                submesh.Name = slot == 0 ? "Top" : "Side";
                submesh.Values = {0, static_cast<std::uint32_t>(mesh.Indices.size()), 0,
                                  static_cast<std::uint32_t>(slotIndices[slot].size()), slot};
                mesh.Indices.insert(mesh.Indices.end(), slotIndices[slot].begin(), slotIndices[slot].end());
                mesh.Submeshes.push_back(submesh);
            }
            Bound(mesh);
            const auto& style = myStyles.at(std::get<0>(key));
            myResult.myLevel.StaticMeshes.push_back({entity, Matrix(), modelName, {style.first, style.second}});
            myResult.myModels.push_back(std::move(mesh));
        }
    }

    static void AddBox(BinaryMeshFileContents& aMesh, std::vector<std::uint32_t> (&someSlots)[2], const Matrix& aMatrix,
                       const Vector3f& aHalf)
    {
        // Each face: its normal axis and two in-plane axes (u, v) in block space.
        struct Face
        {
            Vector3f myNormal;
            Vector3f myU;
            Vector3f myV;
        };
        const Face faces[6] = {
            {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        };
        const auto scale = [&](const Vector3f& anAxis) { return Vector3f{anAxis.x * aHalf.x, anAxis.y * aHalf.y, anAxis.z * aHalf.z}; };
        for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
        {
            const Face& face = faces[faceIndex];
            const Vector3f normal = TransformDirection(aMatrix, face.myNormal);
            const Vector3f tangent = TransformDirection(aMatrix, face.myU);
            const Vector3f bitangent = TransformDirection(aMatrix, face.myV);
            const auto base = static_cast<std::uint32_t>(aMesh.Vertices.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& corner : corners)
            {
                const Vector3f local = scale(face.myNormal) + scale(face.myU) * corner[0] + scale(face.myV) * corner[1];
                const Vector3f world = Transform(aMatrix, local);
                BinaryMeshVertex vertex;
                vertex.Position = {world.x, world.y, world.z};
                vertex.Color = {1.0f, 1.0f, 1.0f, 1.0f};
                // World-space UVs along the face's own axes, so neighbouring blocks line up.
                vertex.UV = {world.Dot(tangent) / UVRepeat, -world.Dot(bitangent) / UVRepeat};
                vertex.Normal = {normal.x, normal.y, normal.z};
                vertex.Tangent = {tangent.x, tangent.y, tangent.z};
                aMesh.Vertices.push_back(vertex);
            }
            std::vector<std::uint32_t>& indices = someSlots[faceIndex == 0 ? 0 : 1];
            // Clockwise seen from outside, as the engine's meshes wind.
            for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(base + offset);
        }
    }

    static void Bound(BinaryMeshFileContents& aMesh)
    {
        Vector3f low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        Vector3f high = low * -1.0f;
        for (const BinaryMeshVertex& vertex : aMesh.Vertices)
        {
            low = {std::min(low.x, vertex.Position[0]), std::min(low.y, vertex.Position[1]), std::min(low.z, vertex.Position[2])};
            high = {std::max(high.x, vertex.Position[0]), std::max(high.y, vertex.Position[1]), std::max(high.z, vertex.Position[2])};
        }
        const Vector3f centre = (low + high) * 0.5f;
        aMesh.BoundingBox = {low.x, low.y, low.z, high.x, high.y, high.z};
        aMesh.BoundingSphere = {centre.x, centre.y, centre.z, (high - centre).Length()};
    }

    void BuildCatch(const rapidjson::Document& aDocument)
    {
        if (!aDocument.HasMember("Catch"))
            return;
        if (!aDocument["Catch"].IsNumber())
        {
            Fail("", "\"Catch\" is not a height");
            return;
        }
        if (myBlocks.empty())
        {
            Fail("", "\"Catch\" needs blocks to lie under");
            return;
        }
        Vector3f low = myBlocks.front().myMin, high = myBlocks.front().myMax;
        for (const Block& block : myBlocks)
        {
            low = {std::min(low.x, block.myMin.x), 0.0f, std::min(low.z, block.myMin.z)};
            high = {std::max(high.x, block.myMax.x), 0.0f, std::max(high.z, block.myMax.z)};
        }
        // Wide enough that no fall off an edge misses it.
        const float margin = 2000.0f;
        const float height = aDocument["Catch"].GetFloat();
        const Vector3f centre{(low.x + high.x) * 0.5f, height, (low.z + high.z) * 0.5f};
        const std::uint32_t entity = LevelFileBuilder::AddEntity(myResult.myLevel, "CatchFloor", Place(centre, {}), {},
                                                                 {"Factory: HazardFloorNoGlow"}, 2);
        myFactories.emplace_back("HazardFloorNoGlow");
        myResult.myLevel.Boxes.push_back(
            {entity, Matrix(), {(high.x - low.x) * 0.5f + margin, 50.0f, (high.z - low.z) * 0.5f + margin}});
    }

    // A 50 cm cell of a walkable top: its corners' heights in hundredths of a centimetre (x-z order
    // (0,0), (1,0), (1,1), (0,1)), the one at its centre, and the block it lies on.
    struct NavCellTop
    {
        int myColumn = 0;
        int myRow = 0;
        std::array<std::int64_t, 4> myCorners{};
        std::int64_t myCentre = 0;
        std::size_t myBlock = 0;
    };

    static std::int64_t HeightKey(float aHeight) { return static_cast<std::int64_t>(std::llround(aHeight * 100.0f)); }

    // The cells wholly on the block's walkable top: a level top, or the face of a turned block that
    // looks most upward when it is no steeper than the player may walk (45 degrees).
    void AddTopCells(std::size_t aBlock, std::vector<NavCellTop>& someCells) const
    {
        const Block& block = myBlocks[aBlock];
        if (!block.IsRotated())
        {
            const int firstColumn = static_cast<int>(std::ceil(block.myMin.x / NavCell - 1e-3f));
            const int lastColumn = static_cast<int>(std::floor(block.myMax.x / NavCell + 1e-3f));
            const int firstRow = static_cast<int>(std::ceil(block.myMin.z / NavCell - 1e-3f));
            const int lastRow = static_cast<int>(std::floor(block.myMax.z / NavCell + 1e-3f));
            const std::int64_t height = HeightKey(block.myMax.y);
            for (int column = firstColumn; column < lastColumn; ++column)
            {
                for (int row = firstRow; row < lastRow; ++row)
                    someCells.push_back({column, row, {height, height, height, height}, height, aBlock});
            }
            return;
        }
        const Matrix matrix = BlockMatrix(block);
        const Vector3f half = (block.myMax - block.myMin) * 0.5f;
        const Vector3f axes[3] = {matrix.GetRight(), matrix.GetUp(), matrix.GetForward()};
        const float halves[3] = {half.x, half.y, half.z};
        int topAxis = 0;
        float sign = 1.0f;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (std::abs(axes[axis].y) > std::abs(axes[topAxis].y))
                topAxis = axis;
        }
        sign = axes[topAxis].y < 0.0f ? -1.0f : 1.0f;
        const Vector3f normal = axes[topAxis] * sign;
        constexpr float MaxWalkableSlopeCosine = 0.70710678f; // 45 degrees
        if (normal.y < MaxWalkableSlopeCosine)
            return;
        const Vector3f centre = matrix.GetTranslation() + normal * halves[topAxis];
        const int first = (topAxis + 1) % 3, second = (topAxis + 2) % 3;
        const Vector3f u = axes[first] * halves[first], v = axes[second] * halves[second];
        const Vector3f corners[4] = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
        float lowX = corners[0].x, highX = lowX, lowZ = corners[0].z, highZ = lowZ;
        for (const Vector3f& corner : corners)
        {
            lowX = std::min(lowX, corner.x);
            highX = std::max(highX, corner.x);
            lowZ = std::min(lowZ, corner.z);
            highZ = std::max(highZ, corner.z);
        }
        // Seen from above the face is a parallelogram; a point is on it when it lies on one side of
        // all four edges.
        const auto inside = [&corners](float anX, float aZ) {
            int positive = 0, negative = 0;
            for (int edge = 0; edge < 4; ++edge)
            {
                const Vector3f& a = corners[edge];
                const Vector3f& b = corners[(edge + 1) % 4];
                const float length = std::hypot(b.x - a.x, b.z - a.z);
                const float side = ((b.x - a.x) * (aZ - a.z) - (b.z - a.z) * (anX - a.x)) / std::max(length, 1e-3f);
                positive += side > 1e-2f ? 1 : 0;
                negative += side < -1e-2f ? 1 : 0;
            }
            return positive == 0 || negative == 0;
        };
        const auto height = [&](float anX, float aZ) {
            return centre.y - (normal.x * (anX - centre.x) + normal.z * (aZ - centre.z)) / normal.y;
        };
        for (int column = static_cast<int>(std::floor(lowX / NavCell)); column < static_cast<int>(std::ceil(highX / NavCell)); ++column)
        {
            for (int row = static_cast<int>(std::floor(lowZ / NavCell)); row < static_cast<int>(std::ceil(highZ / NavCell)); ++row)
            {
                const float x0 = column * NavCell, x1 = x0 + NavCell, z0 = row * NavCell, z1 = z0 + NavCell;
                if (!inside(x0, z0) || !inside(x1, z0) || !inside(x1, z1) || !inside(x0, z1))
                    continue;
                someCells.push_back({column,
                                     row,
                                     {HeightKey(height(x0, z0)), HeightKey(height(x1, z0)), HeightKey(height(x1, z1)),
                                      HeightKey(height(x0, z1))},
                                     HeightKey(height(x0 + NavCell * 0.5f, z0 + NavCell * 0.5f)),
                                     aBlock});
            }
        }
    }

    void BuildNavMesh()
    {
        // Candidate cells: 50 cm squares wholly on a nav block's walkable top.
        std::vector<NavCellTop> candidates;
        for (std::size_t index = 0; index < myBlocks.size(); ++index)
        {
            if (myBlocks[index].myNav)
                AddTopCells(index, candidates);
        }
        // Drop cells with anything less than a watcher's height above them.
        const auto blocked = [&](const NavCellTop& aCell) {
            const float x0 = aCell.myColumn * NavCell, x1 = x0 + NavCell, z0 = aCell.myRow * NavCell, z1 = z0 + NavCell;
            const float highest = static_cast<float>(*std::max_element(aCell.myCorners.begin(), aCell.myCorners.end())) / 100.0f;
            const float lowest = static_cast<float>(*std::min_element(aCell.myCorners.begin(), aCell.myCorners.end())) / 100.0f;
            for (std::size_t index = 0; index < myBlocks.size(); ++index)
            {
                const Block& block = myBlocks[index];
                // A turned block's own body lies under its top.
                if (index == aCell.myBlock && block.IsRotated())
                    continue;
                Vector3f low = block.myMin, high = block.myMax;
                if (block.IsRotated())
                    WorldBox(block, low, high);
                if (high.x <= x0 + 1e-3f || low.x >= x1 - 1e-3f || high.z <= z0 + 1e-3f || low.z >= z1 - 1e-3f)
                    continue;
                if (high.y > highest + 1e-2f && low.y < lowest + NavClearance)
                    return true;
            }
            return false;
        };
        // Open cells by column, row and centre height; one top per key.
        std::map<std::tuple<int, int, std::int64_t>, NavCellTop> open;
        for (const NavCellTop& cell : candidates)
        {
            if (!blocked(cell))
                open.insert({{cell.myColumn, cell.myRow, cell.myCentre}, cell});
        }
        std::map<std::pair<int, int>, std::vector<const NavCellTop*>> byCell;
        for (const auto& [key, cell] : open)
            byCell[{cell.myColumn, cell.myRow}].push_back(&cell);
        // The neighbour one cell along x (aStep ±1, aAlongX) or z that shares the edge between them:
        // the same two corner heights.
        const auto neighbour = [&byCell](const NavCellTop& aCell, int aStep, bool aAlongX) -> const NavCellTop* {
            const std::pair<int, int> at = aAlongX ? std::pair{aCell.myColumn + aStep, aCell.myRow}
                                                   : std::pair{aCell.myColumn, aCell.myRow + aStep};
            const auto found = byCell.find(at);
            if (found == byCell.end())
                return nullptr;
            // Corners: 0 (x0, z0), 1 (x1, z0), 2 (x1, z1), 3 (x0, z1).
            const auto& c = aCell.myCorners;
            for (const NavCellTop* other : found->second)
            {
                const auto& o = other->myCorners;
                const bool shares = aAlongX ? (aStep > 0 ? c[1] == o[0] && c[2] == o[3] : c[0] == o[1] && c[3] == o[2])
                                            : (aStep > 0 ? c[3] == o[0] && c[2] == o[1] : c[0] == o[3] && c[1] == o[2]);
                if (shares)
                    return other;
            }
            return nullptr;
        };
        // The cell reached by walking across shared edges along x then z, or z then x.
        const auto reach = [&neighbour](const NavCellTop& aCell, int aColumns, int aRows) {
            const auto walk = [&](bool anXFirst) {
                const NavCellTop* at = &aCell;
                for (int leg = 0; leg < 2 && at; ++leg)
                {
                    const bool alongX = (leg == 0) == anXFirst;
                    const int count = alongX ? aColumns : aRows;
                    for (int i = 0; i < std::abs(count) && at; ++i)
                        at = neighbour(*at, count > 0 ? 1 : -1, alongX);
                }
                return at != nullptr;
            };
            return walk(true) || walk(false);
        };
        // Erode by a watcher's radius: every cell centre within it must be reachable on the same top.
        std::vector<const NavCellTop*> kept;
        for (const auto& [key, cell] : open)
        {
            bool clear = true;
            for (int dc = -NavErosionCells; dc <= NavErosionCells && clear; ++dc)
            {
                for (int dr = -NavErosionCells; dr <= NavErosionCells && clear; ++dr)
                {
                    if (dc * dc + dr * dr <= NavErosionCells * NavErosionCells && (dc != 0 || dr != 0))
                        clear = reach(cell, dc, dr);
                }
            }
            if (clear)
                kept.push_back(&cell);
        }
        std::vector<std::array<float, 3>> vertices;
        std::vector<std::array<std::uint32_t, 3>> triangles;
        std::map<std::tuple<int, int, std::int64_t>, std::uint32_t> vertexIndex;
        const auto vertex = [&](int aColumn, int aRow, std::int64_t aHeight) {
            const auto [found, inserted] = vertexIndex.insert({{aColumn, aRow, aHeight}, static_cast<std::uint32_t>(vertices.size())});
            if (inserted)
                vertices.push_back({aColumn * NavCell, static_cast<float>(aHeight) / 100.0f, aRow * NavCell});
            return found->second;
        };
        for (const NavCellTop* cell : kept)
        {
            const int column = cell->myColumn, row = cell->myRow;
            const std::uint32_t a = vertex(column, row, cell->myCorners[0]), b = vertex(column + 1, row, cell->myCorners[1]),
                                c = vertex(column + 1, row + 1, cell->myCorners[2]), d = vertex(column, row + 1, cell->myCorners[3]);
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
        if (triangles.size() > MaxNavTriangles)
            Fail("", "the nav mesh has " + std::to_string(triangles.size()) + " triangles, more than " +
                         std::to_string(MaxNavTriangles));
        myResult.myNavMesh = BuildNavMeshFileContents(vertices, triangles);
        myResult.myNavMesh.Log = {{1, "Nav mesh written by the level compiler"}};
        myResult.myNavMesh.Label = myResult.myShortName;
    }

    static void WorldBox(const Block& aBlock, Vector3f& outLow, Vector3f& outHigh)
    {
        const Matrix matrix = BlockMatrix(aBlock);
        const Vector3f half = (aBlock.myMax - aBlock.myMin) * 0.5f;
        outLow = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        outHigh = outLow * -1.0f;
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f local{(corner & 1 ? 1.0f : -1.0f) * half.x, (corner & 2 ? 1.0f : -1.0f) * half.y,
                                 (corner & 4 ? 1.0f : -1.0f) * half.z};
            const Vector3f world = Transform(matrix, local);
            outLow = {std::min(outLow.x, world.x), std::min(outLow.y, world.y), std::min(outLow.z, world.z)};
            outHigh = {std::max(outHigh.x, world.x), std::max(outHigh.y, world.y), std::max(outHigh.z, world.z)};
        }
    }

    // Value after "<key>" in an actor tag list ("Skill:Slide", "CheckpointIndex:2"), trimmed.
    static bool FindTag(const std::vector<std::string>& someTags, const std::string& aKey, std::string& outValue)
    {
        for (const std::string& tag : someTags)
        {
            if (tag.rfind(aKey, 0) == 0)
            {
                outValue = tag.substr(aKey.size());
                outValue.erase(0, outValue.find_first_not_of(' '));
                return true;
            }
        }
        return false;
    }

    void CheckLevel()
    {
        const BinaryLevelFileContents& level = myResult.myLevel;
        if (level.Entities.size() > MaxObjects)
            Fail("", std::to_string(level.Entities.size()) + " objects, more than " + std::to_string(MaxObjects));
        if (myShadowedLights > MaxShadowedLights)
            Fail("", std::to_string(myShadowedLights) + " shadowed lights, more than " + std::to_string(MaxShadowedLights));
        int players = 0, cameras = 0;
        const BinaryLevelEntity* player = nullptr;
        std::map<int, const BinaryLevelEntity*> spawns, checkpoints;
        for (std::size_t index = 0; index < level.Entities.size(); ++index)
        {
            const BinaryLevelEntity& entity = level.Entities[index];
            const std::string& factory = myFactories[index];
            const std::string name = "object \"" + entity.Name + "\"";
            std::string value;
            if (factory == "Player")
            {
                ++players;
                player = &entity;
            }
            else if (factory == "Camera")
                ++cameras;
            else if (factory == "FreeCamera" && !myOptions.myMenuBackdrop)
                Fail(name, "a game level has no FreeCamera");
            else if (factory == "Chrystal")
            {
                if (!FindTag(entity.ActorTags, "Skill:", value) ||
                    std::find(std::begin(SkillNames), std::end(SkillNames), value) == std::end(SkillNames))
                    Fail(name, "\"Skill:" + value + "\" is not Slide, AirKick or Plunge");
            }
            else if (factory == "LevelExit")
            {
                if (!FindTag(entity.ActorTags, "SceneID:", value) ||
                    std::find(std::begin(SceneNames), std::end(SceneNames), value) == std::end(SceneNames))
                    Fail(name, "\"SceneID: " + value + "\" names no scene");
            }
            else if (factory == "SwingingAxe")
            {
                for (const char* key : {"MaxAngle_", "Milliseconds_"})
                {
                    if (!FindTag(entity.ActorTags, key, value) || std::atof(value.c_str()) == 0.0)
                        Fail(name, std::string("needs a non-zero \"") + key + "\" tag");
                }
            }
            if (factory == "Spawnpoint" || factory == "CheckpointTrigger")
            {
                int checkpoint = -1;
                if (!FindTag(entity.ActorTags, "CheckpointIndex:", value) || value.empty() ||
                    value.find_first_not_of("0123456789") != std::string::npos)
                    Fail(name, "has no \"CheckpointIndex:N\" tag");
                else
                    checkpoint = std::stoi(value);
                auto& list = factory == "Spawnpoint" ? spawns : checkpoints;
                if (checkpoint >= 0 && !list.insert({checkpoint, &entity}).second)
                    Fail(name, "a second " + factory + " " + std::to_string(checkpoint));
            }
        }
        if (myOptions.myMenuBackdrop)
        {
            if (players != 0 || !spawns.empty())
                Fail("", "a menu backdrop has no \"Player\" and no Spawnpoint");
        }
        else if (players != 1)
            Fail("", "a level has one \"Player\", this one " + std::to_string(players));
        if (cameras != (myOptions.myMenuBackdrop ? 0 : 1))
            Fail("", std::string(myOptions.myMenuBackdrop ? "a menu backdrop has no" : "a level has one") +
                         " \"Camera\", this one " + std::to_string(cameras));
        const auto spawn0 = spawns.find(0);
        if (spawn0 == spawns.end() && !myOptions.myMenuBackdrop)
            Fail("", "no Spawnpoint \"CheckpointIndex:0\"");
        else if (player && spawn0 != spawns.end() && (spawn0->second->WorldMatrix.GetTranslation() - player->WorldMatrix.GetTranslation()).Length() > 1.0f)
            Fail("object \"" + spawn0->second->Name + "\"", "Spawnpoint 0 is not at the player");
        CheckCheckpointPlaces(checkpoints);
        CheckFinalPickupGround();
        CheckScriptedMovers();
        CheckWatchers();
        for (const auto& [index, entity] : checkpoints)
        {
            if (spawns.count(index) == 0)
                Fail("object \"" + entity->Name + "\"", "CheckpointTrigger " + std::to_string(index) + " has no Spawnpoint");
        }
        for (const auto& [index, entity] : spawns)
        {
            if (index != 0 && checkpoints.count(index) == 0)
                Fail("object \"" + entity->Name + "\"", "Spawnpoint " + std::to_string(index) + " has no CheckpointTrigger");
        }
    }

    // Whether aPoint lies within one of the entity's box colliders.
    bool InsideBoxes(std::uint32_t anEntity, const Vector3f& aPoint) const
    {
        for (const BinaryLevelBox& box : myResult.myLevel.Boxes)
        {
            if (box.Entity != anEntity)
                continue;
            const Matrix world = box.LocalMatrix * myResult.myLevel.Entities[anEntity].WorldMatrix;
            const Vector3f offset = aPoint - world.GetTranslation();
            if (std::abs(offset.Dot(world.GetRight())) <= box.HalfExtents.x &&
                std::abs(offset.Dot(world.GetUp())) <= box.HalfExtents.y &&
                std::abs(offset.Dot(world.GetForward())) <= box.HalfExtents.z)
                return true;
        }
        return false;
    }

    // Taking the final pickup sets the player down on the ground found straight below the point
    // 100 cm ahead of it, within 500 cm, among layer-1 shapes that are no triggers: the level's
    // blocks. A ray that starts on a top finds nothing, so the top must lie below that point.
    // Without it the player would stay at the height it touched the pickup.
    void CheckFinalPickupGround()
    {
        constexpr float Ahead = 100.0f, Depth = 500.0f, Clear = 1.0f; // cm
        for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
        {
            if (myFactories[index] != "FinalPickup")
                continue;
            const BinaryLevelEntity& pickup = myResult.myLevel.Entities[index];
            Vector3f forward = pickup.WorldMatrix.GetForward();
            forward = forward * (1.0f / std::max(forward.Length(), 1e-6f));
            const Vector3f probe = pickup.WorldMatrix.GetTranslation() + forward * Ahead;
            float ground = 0.0f;
            if (FloorAt(probe.x, probe.z, probe.y - Depth, probe.y - Clear, ground) < 0)
                Fail("object \"" + pickup.Name + "\"", "no block top 1 to 500 cm below the point 100 cm ahead of the final pickup [" +
                                                         std::to_string(std::lround(probe.x)) + ", " + std::to_string(std::lround(probe.y)) +
                                                         ", " + std::to_string(std::lround(probe.z)) +
                                                         "]: the layer-1 ground the player is set down on");
        }
    }

    // A checkpoint stands on a block's top, and not in a hazard.
    void CheckCheckpointPlaces(const std::map<int, const BinaryLevelEntity*>& someCheckpoints)
    {
        for (const auto& [index, entity] : someCheckpoints)
        {
            const Vector3f at = entity->WorldMatrix.GetTranslation();
            const bool onTop = std::any_of(myBlocks.begin(), myBlocks.end(), [&](const Block& aBlock) {
                return std::abs(aBlock.myMax.y - at.y) < 1.0f && at.x >= aBlock.myMin.x && at.x <= aBlock.myMax.x &&
                       at.z >= aBlock.myMin.z && at.z <= aBlock.myMax.z;
            });
            if (!onTop)
                Fail("object \"" + entity->Name + "\"", "CheckpointTrigger " + std::to_string(index) + " is not on a block's top");
            for (std::uint32_t other = 0; other < myResult.myLevel.Entities.size(); ++other)
            {
                if ((myFactories[other] == "HazardFloor" || myFactories[other] == "HazardFloorNoGlow") && InsideBoxes(other, at))
                    Fail("object \"" + entity->Name + "\"", "CheckpointTrigger " + std::to_string(index) + " lies in the hazard \"" +
                                                            myResult.myLevel.Entities[other].Name + "\"");
            }
        }
    }

    bool HasFactoryWithTags(const std::string& aFactory, std::initializer_list<std::string> someTags) const
    {
        for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
        {
            const std::vector<std::string>& tags = myResult.myLevel.Entities[index].ActorTags;
            if (myFactories[index] == aFactory &&
                std::all_of(someTags.begin(), someTags.end(),
                            [&](const std::string& aTag) { return std::find(tags.begin(), tags.end(), aTag) != tags.end(); }))
                return true;
        }
        return false;
    }

    // The graphs that move things name movers that exist.
    void CheckScriptedMovers()
    {
        for (const BinaryLevelPropertyGroup& group : myResult.myLevel.PropertyGroups)
        {
            const std::string object = "object \"" + myResult.myLevel.Entities[group.Entity].Name + "\"";
            if (group.GraphName == "SG_Lever_Platform")
            {
                const auto index = std::find_if(group.Properties.begin(), group.Properties.end(),
                                                [](const BinaryLevelProperty& aProperty) { return aProperty.Name == "PlatformIndex"; });
                if (index == group.Properties.end() || index->Type != static_cast<std::uint32_t>(BinaryLevelPropertyType::Int) ||
                    index->Count != BinaryLevelPropertySingle)
                {
                    Fail(object, "SG_Lever_Platform needs a whole-number \"PlatformIndex\"");
                    continue;
                }
                std::int32_t platform = 0;
                std::memcpy(&platform, index->Value.data(), sizeof(platform));
                if (!HasFactoryWithTags("MovingPlatform", {"Index_" + std::to_string(platform)}))
                    Fail(object, "SG_Lever_Platform's \"PlatformIndex\" " + std::to_string(platform) +
                                     " names no MovingPlatform \"Index_" + std::to_string(platform) + "\"");
            }
            else if (group.GraphName == "SG_PlatformPatrol")
            {
                for (const char* waypoint : {"Index_1", "Index_2"})
                {
                    if (!HasFactoryWithTags("Waypoint", {"Type_Platform", waypoint}))
                        Fail(object, std::string("SG_PlatformPatrol needs a Waypoint \"Type_Platform\" \"") + waypoint + "\"");
                }
            }
            else if (group.GraphName == "SG_Gate")
            {
                // The graph finds the gate by its tag.
                const bool gate = std::any_of(
                    myResult.myLevel.Entities.begin(), myResult.myLevel.Entities.end(), [](const BinaryLevelEntity& anEntity) {
                        return anEntity.BodyType == 2 &&
                               std::find(anEntity.Tags.begin(), anEntity.Tags.end(), "Gate") != anEntity.Tags.end();
                    });
                if (!gate)
                    Fail(object, "SG_Gate needs a kinematic object tagged \"Gate\"");
            }
        }
    }

    // The nav triangle whose inside (not an edge) holds aPoint seen from above, within a step of
    // its height; -1 when none does.
    int NavIslandAt(const Vector3f& aPoint) const
    {
        const BinaryNavMeshFileContents& nav = myResult.myNavMesh;
        for (const BinaryNavMeshTriangle& triangle : nav.Triangles)
        {
            const auto& a = nav.Vertices[triangle.VertexIndices[0]];
            const auto& b = nav.Vertices[triangle.VertexIndices[1]];
            const auto& c = nav.Vertices[triangle.VertexIndices[2]];
            if (std::abs(a[1] - aPoint.y) > 50.0f)
                continue;
            const auto side = [&](const std::array<float, 3>& aFrom, const std::array<float, 3>& aTo) {
                return (aTo[0] - aFrom[0]) * (aPoint.z - aFrom[2]) - (aTo[2] - aFrom[2]) * (aPoint.x - aFrom[0]);
            };
            const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
            constexpr float edge = 1.0f; // cm^2 of doubled area: on an edge
            if ((ab > edge && bc > edge && ca > edge) || (ab < -edge && bc < -edge && ca < -edge))
                return static_cast<int>(triangle.Island);
        }
        return -1;
    }

    // Each watcher: a unique enemy index, none or two or more targets of distinct queue indices, each
    // inside a nav triangle, all of one island.
    void CheckWatchers()
    {
        std::set<std::string> indices;
        for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
        {
            if (myFactories[index] != "PatrollingWatcher")
                continue;
            const BinaryLevelEntity& watcher = myResult.myLevel.Entities[index];
            const std::string object = "object \"" + watcher.Name + "\"";
            std::string enemy;
            if (!FindTag(watcher.ActorTags, "EnemyIndex_", enemy))
            {
                Fail(object, "a watcher needs an \"EnemyIndex_\" tag");
                continue;
            }
            if (!indices.insert(enemy).second)
                Fail(object, "\"EnemyIndex_" + enemy + "\" is used by another watcher");
            std::set<std::string> queue;
            std::set<int> islands;
            for (std::size_t other = 0; other < myResult.myLevel.Entities.size(); ++other)
            {
                const BinaryLevelEntity& target = myResult.myLevel.Entities[other];
                std::string targetEnemy, order;
                if (myFactories[other] != "PatrolTarget" || !FindTag(target.ActorTags, "EnemyIndex_", targetEnemy) ||
                    targetEnemy != enemy)
                    continue;
                if (!FindTag(target.ActorTags, "QueueIndex_", order) || !queue.insert(order).second)
                    Fail("object \"" + target.Name + "\"", "patrol target without a \"QueueIndex_\" of its own");
                const int island = NavIslandAt(target.WorldMatrix.GetTranslation());
                if (island < 0)
                    Fail("object \"" + target.Name + "\"", "patrol target inside no nav triangle (off the mesh or on an edge)");
                else
                    islands.insert(island);
            }
            // None: the watcher guards its start; one would be a route to nowhere.
            if (queue.size() == 1)
                Fail(object, "a watcher needs no patrol target or two or more, has 1");
            if (islands.size() > 1)
                Fail(object, "the watcher's patrol targets lie on " + std::to_string(islands.size()) + " nav islands");
        }
    }

    std::filesystem::path myPath;
    const Options& myOptions;
    CompiledLevel& myResult;
    std::map<std::string, std::set<std::string>> myAssets; // extension -> stems
    std::map<std::string, std::filesystem::path> myModelPaths;
    std::set<std::string> myLines;
    std::string myBankText;
    std::map<std::string, std::map<std::string, std::string>> myGraphVariables; // graph -> variable -> type
    std::map<std::string, std::pair<std::string, std::string>> myStyles; // top, side material
    std::vector<Block> myBlocks;
    std::vector<std::string> myFactories; // per entity, empty for plain objects
    int myShadowedLights = 0;
};

std::string ShortName(const std::filesystem::path& aPath)
{
    std::string name = aPath.filename().string();
    const std::string suffix = ".level.json";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}
} // namespace

CompiledLevel CompileText(std::string_view someText, const std::filesystem::path& aSourcePath, const Options& someOptions)
{
    CompiledLevel result;
    result.myShortName = ShortName(aSourcePath);
    Compiler(aSourcePath, someOptions, result).Run(someText);
    return result;
}

CompiledLevel CompileFile(const std::filesystem::path& aSourcePath, const Options& someOptions)
{
    std::ifstream file(aSourcePath, std::ios::binary);
    if (!file)
    {
        CompiledLevel result;
        result.myShortName = ShortName(aSourcePath);
        result.myErrors.push_back(aSourcePath.generic_string() + ": cannot be opened");
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return CompileText(text.str(), aSourcePath, someOptions);
}

std::vector<std::pair<std::filesystem::path, std::string>> OutputFiles(const CompiledLevel& aLevel)
{
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    if (!aLevel.Succeeded())
        return files;
    files.emplace_back(std::filesystem::path("Levels") / ("UE_" + aLevel.myShortName + "_Level.bl"),
                       LevelFileBuilder::WriteLevelFile(aLevel.myLevel));
    files.emplace_back(std::filesystem::path("NavMeshes") / ("NM_" + aLevel.myShortName + ".bnm"),
                       WriteNavMeshFile(aLevel.myNavMesh));
    for (const BinaryMeshFileContents& model : aLevel.myModels)
        files.emplace_back(std::filesystem::path("Models") / (model.Name + ".bm"), MeshFile::Write(model));
    return files;
}
} // namespace LevelCompiler

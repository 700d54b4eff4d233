// An input map's axis and sensor names, against the input system's tables, and the axes its
// planars and spatials name, against the input maps as the game merges them.

#include "JsonAssetNames.h"

#include "StderrCapture.h"

#include "assets/InputMapAsset.h"
#include "engine/InputActionName.h"
#include "foundation/StringHash.h"

#include <cstdint>
#include <optional>
#include <set>

namespace JsonAssetCheck::NameCheck
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

namespace
{
// Whether the name hashes to one of the game's names of the table.
bool KnownName(std::span<const std::string_view> someNames, std::string_view aName)
{
    const std::uint32_t hash = CommonUtilities::TStringHash<char>(aName).myHash;
    for (std::string_view name : someNames)
    {
        if (CommonUtilities::TStringHash<char>(name).myHash == hash)
            return true;
    }
    return false;
}

// The axis bindings of the input maps as the game merges them: this file, and each map of
// InputMapOrder of another name where the registry finds it, in any folder of the assets; so a
// planar may name an axis of another map. By their hashes, as the game finds them, and as the maps
// write them.
struct MapAxes
{
    std::set<std::uint32_t> myHashes;
    std::vector<std::string> myNames;
};

MapAxes AxesOfTheInputMaps(const std::filesystem::path& aFile, const AssetNames& someAssets)
{
    std::vector<std::filesystem::path> files = {aFile};
    for (const std::string_view name : InputMapOrder)
    {
        if (name != aFile.stem().string())
        {
            if (const std::optional<std::filesystem::path> map = someAssets.Find(name, ".jsonc"))
                files.push_back(*map);
        }
    }
    MapAxes axes;
    StderrCapture quiet("vimo_input_names"); // their own faults are reported with their files
    for (const std::filesystem::path& file : files)
    {
        InputMapAsset map;
        map.myName = file.stem().string();
        if (!map.ValidatePath(file) || !map.Load(file))
            continue;
        for (const auto& [hash, binding] : map.myResource->myAxes)
            axes.myHashes.insert(hash);
        JsonWrapper::Reader reader;
        const rapidjson::Value* list = nullptr;
        if (!reader.OpenFile(file) || !reader.FindValue("Axes", list) || !list->IsArray())
            continue;
        for (const rapidjson::Value& axis : list->GetArray())
        {
            if (const rapidjson::Value* name = FindString(axis, "Name"))
                axes.myNames.emplace_back(StringOf(*name));
        }
    }
    quiet.Finish();
    return axes;
}
} // namespace

void CheckInputMap(const rapidjson::Value& aRoot, const std::string& aName, const std::filesystem::path& aFile,
                   const AssetNames& someAssets, Reports& aReports)
{
    const std::string map = "input map " + Quoted(aName) + ": ";
    // A name the table does not hold binds nothing: the input system adds 0 for it.
    const auto checkNames = [&](const rapidjson::Value& aBinding, const std::string& aWhat, const char* aDevice,
                                std::span<const std::string_view> someNames) {
        const rapidjson::Value* device = FindMember(aBinding, aDevice);
        const rapidjson::Value* axes = device ? FindMember(*device, "Axis") : nullptr;
        if (!axes || !axes->IsArray())
            return;
        for (const rapidjson::Value& axis : axes->GetArray())
        {
            if (axis.IsString() && !KnownName(someNames, StringOf(axis)))
                aReports.Add(&axis, aWhat + std::string(aDevice) + " axis " + Quoted(StringOf(axis)) + " is not " +
                                        OneOf(someNames) + DidYouMean(StringOf(axis), Views(someNames)));
        }
    };
    if (const rapidjson::Value* axes = FindMember(aRoot, "Axes"); axes && axes->IsArray())
    {
        for (const rapidjson::Value& axis : axes->GetArray())
        {
            const rapidjson::Value* name = FindString(axis, "Name");
            const std::string what = map + "axis " + Quoted(name ? StringOf(*name) : "") + ": ";
            checkNames(axis, what, "Mouse", MouseAxisNames::Names);
            checkNames(axis, what, "Gamepad", GamepadAxisNames::Names);
        }
    }
    std::optional<MapAxes> known;
    const auto checkAxes = [&](const rapidjson::Value& aBinding, const std::string& aWhat,
                               std::initializer_list<const char*> someMembers) {
        for (const char* member : someMembers)
        {
            const rapidjson::Value* axis = FindString(aBinding, member);
            if (!axis || axis->GetStringLength() == 0)
                continue;
            if (!known)
                known = AxesOfTheInputMaps(aFile, someAssets);
            if (known->myHashes.count(CommonUtilities::TStringHash<char>(StringOf(*axis)).myHash) == 0)
                aReports.Add(axis, aWhat + Quoted(member) + " " + Quoted(StringOf(*axis)) +
                                       " names no axis of the input maps" +
                                       DidYouMean(StringOf(*axis), Views(known->myNames)));
        }
    };
    if (const rapidjson::Value* planars = FindMember(aRoot, "Planars"); planars && planars->IsArray())
    {
        for (const rapidjson::Value& planar : planars->GetArray())
        {
            const rapidjson::Value* name = FindString(planar, "Name");
            checkAxes(planar, map + "planar " + Quoted(name ? StringOf(*name) : "") + ": ", {"AxisX", "AxisY"});
        }
    }
    if (const rapidjson::Value* spatials = FindMember(aRoot, "Spatials"); spatials && spatials->IsArray())
    {
        for (const rapidjson::Value& spatial : spatials->GetArray())
        {
            const rapidjson::Value* name = FindString(spatial, "Name");
            const std::string what = map + "spatial " + Quoted(name ? StringOf(*name) : "") + ": ";
            const rapidjson::Value* sensor = FindString(spatial, "Internal");
            if (sensor && !KnownName(GamepadSensorNames::Names, StringOf(*sensor)))
                aReports.Add(sensor, what + "sensor " + Quoted(StringOf(*sensor)) + " is not " +
                                         OneOf(GamepadSensorNames::Names) +
                                         DidYouMean(StringOf(*sensor), Views(GamepadSensorNames::Names)));
            checkAxes(spatial, what, {"AxisX", "AxisY", "AxisZ"});
        }
    }
}
} // namespace JsonAssetCheck::NameCheck

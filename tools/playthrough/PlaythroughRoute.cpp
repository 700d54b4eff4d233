#include "PlaythroughRoute.h"

#include "foundation/EntityStateType.h"
#include "ui/SubtitleManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace Playthrough
{
namespace
{
using Kind = RouteStep::Kind;

constexpr std::pair<const char*, Kind> KindNames[] = {
    {"Go", Kind::Go},
    {"Jump", Kind::Jump},
    {"PlungeJump", Kind::PlungeJump},
    {"Slide", Kind::Slide},
    {"Climb", Kind::Climb},
    {"Bubble", Kind::Bubble},
    {"Interact", Kind::Interact},
    {"WaitState", Kind::WaitState},
    {"Wait", Kind::Wait},
    {"WaitWatcher", Kind::WaitWatcher},
    {"WaitPlatform", Kind::WaitPlatform},
    {"WallKicks", Kind::WallKicks},
    {"Checkpoint", Kind::Checkpoint},
    {"Subtitle", Kind::Subtitle},
};

bool ReadPoint(const rapidjson::Value& aValue, CommonUtilities::Vector3f& anOut)
{
    if (!aValue.IsArray() || aValue.Size() != 3)
        return false;
    for (rapidjson::SizeType index = 0; index < 3; ++index)
        if (!aValue[index].IsNumber())
            return false;
    anOut = {aValue[0].GetFloat(), aValue[1].GetFloat(), aValue[2].GetFloat()};
    return true;
}
} // namespace

const char* KindName(RouteStep::Kind aKind)
{
    for (const auto& [name, kind] : KindNames)
        if (kind == aKind)
            return name;
    return "?";
}

bool ReadRoute(const std::filesystem::path& aPath, std::vector<RouteStep>& anOut, std::string& anError)
{
    std::ifstream file(aPath, std::ios::binary);
    if (!file)
    {
        anError = aPath.string() + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document
        .Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag>(
            text.c_str(), text.size());
    if (document.HasParseError())
    {
        anError = aPath.string() + ": not json (" + rapidjson::GetParseError_En(document.GetParseError()) +
                  " at byte " + std::to_string(document.GetErrorOffset()) + ")";
        return false;
    }
    if (!document.IsObject() || !document.HasMember("Route") || !document["Route"].IsArray() ||
        document["Route"].Empty())
    {
        anError = aPath.string() + ": no \"Route\" array of steps";
        return false;
    }
    const rapidjson::Value& route = document["Route"];
    for (rapidjson::SizeType index = 0; index < route.Size(); ++index)
    {
        const rapidjson::Value& entry = route[index];
        const std::string where = aPath.string() + ": route step " + std::to_string(index);
        if (!entry.IsObject() || !entry.HasMember("Step") || !entry["Step"].IsString())
        {
            anError = where + " has no \"Step\"";
            return false;
        }
        RouteStep step;
        const std::string kind = entry["Step"].GetString();
        bool known = false;
        for (const auto& [name, value] : KindNames)
        {
            if (kind == name)
            {
                step.myKind = value;
                known = true;
            }
        }
        if (!known)
        {
            anError = where + ": unknown step \"" + kind + "\"";
            return false;
        }
        if (entry.HasMember("From"))
        {
            if (!ReadPoint(entry["From"], step.myFrom))
            {
                anError = where + " (" + kind + "): \"From\" is not [x, y, z]";
                return false;
            }
            step.myHasFrom = true;
        }
        if (entry.HasMember("To"))
        {
            if (!ReadPoint(entry["To"], step.myTo))
            {
                anError = where + " (" + kind + "): \"To\" is not [x, y, z]";
                return false;
            }
            step.myHasTo = true;
        }
        const bool needsTo = step.myKind == Kind::Go || step.myKind == Kind::Jump || step.myKind == Kind::PlungeJump ||
                             step.myKind == Kind::Slide || step.myKind == Kind::Bubble ||
                             step.myKind == Kind::WaitPlatform || step.myKind == Kind::WallKicks;
        if (step.myKind == Kind::WallKicks && !step.myHasFrom)
        {
            anError = where + " (WallKicks) needs \"From\"";
            return false;
        }
        if (needsTo && !step.myHasTo)
        {
            anError = where + " (" + kind + ") needs \"To\"";
            return false;
        }
        if (entry.HasMember("Kicks"))
        {
            if (!entry["Kicks"].IsInt() || entry["Kicks"].GetInt() < 0 || entry["Kicks"].GetInt() > 3)
            {
                anError = where + " (" + kind + "): \"Kicks\" must be 0 to 3";
                return false;
            }
            step.myKicks = entry["Kicks"].GetInt();
        }
        for (auto [key, flag] : {std::pair{"Grab", &step.myGrab}, std::pair{"Dies", &step.myDies}})
        {
            if (!entry.HasMember(key))
                continue;
            if (!entry[key].IsBool())
            {
                anError = where + " (" + kind + "): \"" + key + "\" must be true or false";
                return false;
            }
            *flag = entry[key].GetBool();
        }
        if (entry.HasMember("Seconds"))
        {
            if (!entry["Seconds"].IsNumber() || !(entry["Seconds"].GetFloat() > 0.0f))
            {
                anError = where + " (" + kind + "): \"Seconds\" must be above 0";
                return false;
            }
            step.mySeconds = entry["Seconds"].GetFloat();
        }
        else if (step.myKind == Kind::Wait)
        {
            anError = where + " (Wait) needs \"Seconds\"";
            return false;
        }
        const char* indexKey = step.myKind == Kind::Checkpoint || step.myKind == Kind::WaitPlatform ? "Index"
                               : step.myKind == Kind::WaitWatcher                                   ? "Enemy"
                                                                                                    : nullptr;
        if (indexKey)
        {
            if (!entry.HasMember(indexKey) || !entry[indexKey].IsInt() || entry[indexKey].GetInt() < 0)
            {
                anError = where + " (" + kind + ") needs \"" + indexKey + "\", a number from 0";
                return false;
            }
            step.myIndex = entry[indexKey].GetInt();
        }
        if (step.myKind == Kind::WaitState)
        {
            bool found = false;
            if (entry.HasMember("State") && entry["State"].IsString())
            {
                step.myState = entry["State"].GetString();
                for (const auto& [state, name] : globalEntityStateTypeNames)
                    found = found || (name == step.myState && state != EntityStateType::COUNT);
            }
            if (!found)
            {
                anError = where + " (WaitState) needs \"State\", the name of a player state";
                return false;
            }
        }
        if (step.myKind == Kind::Subtitle)
        {
            SubtitleManager::Get()->Initialize();
            if (!entry.HasMember("Line") || !entry["Line"].IsString() ||
                !SubtitleManager::Get()->FindSequence(entry["Line"].GetString()))
            {
                anError = where + " (Subtitle) needs \"Line\", the name of a subtitle sequence";
                return false;
            }
            step.myLine = entry["Line"].GetString();
        }
        anOut.push_back(std::move(step));
    }
    return true;
}
} // namespace Playthrough

/*
 * Reads a route file, a JSON object whose "Route" array lists the steps, into RouteStep values,
 * stopping at the first entry it cannot accept with a message naming the file and step index.
 * ReadRouteDocument loads and parses the whole file. ReadRoute then walks the array: ReadKind maps
 * "Step" through KindNames, and ReadPoints, ReadCountsAndFlags and ReadWaitedFor fill and check
 * the fields each kind needs, in that order. KindNames is shared with KindName, which maps a kind
 * back to its name.
 */
#include "PlaythroughRoute.h"

#include "foundation/EntityStateType.h"
#include "ui/SubtitleManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>

namespace Playthrough
{
namespace
{
using Kind = RouteStep::Kind;

// The one table of step names: ReadKind searches it by name and KindName by kind, so a kind
// missing here can be neither read from a route nor printed.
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
    {"Hold", Kind::Hold},
};

// Accepts only an array of exactly three numbers: [1, 2.5, 0] gives (1, 2.5, 0), while [1, 2] or
// [1, "2", 0] returns false before anOut is touched.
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

bool ReadRouteDocument(const std::filesystem::path& aPath, rapidjson::Document& aDocument, std::string& anError)
{
    std::ifstream file(aPath, std::ios::binary);
    if (!file)
    {
        anError = aPath.string() + ": cannot be read";
        return false;
    }
    // The whole file is read into one string so the parse gets an explicit length.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Route files may carry comments and trailing commas; the iterative parser keeps deep nesting
    // off the call stack.
    aDocument
        .Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseIterativeFlag>(
            text.c_str(), text.size());
    if (aDocument.HasParseError())
    {
        anError = aPath.string() + ": not json (" + rapidjson::GetParseError_En(aDocument.GetParseError()) +
                  " at byte " + std::to_string(aDocument.GetErrorOffset()) + ")";
        return false;
    }
    // An empty "Route" is refused as well, so every accepted route has at least one step.
    if (!aDocument.IsObject() || !aDocument.HasMember("Route") || !aDocument["Route"].IsArray() ||
        aDocument["Route"].Empty())
    {
        anError = aPath.string() + ": no \"Route\" array of steps";
        return false;
    }
    return true;
}

// A route step's entry as it is read, with the step's place and kind its faults begin with.
struct StepEntry
{
    // Both members are references: an entry must not outlive the parsed document or the place
    // string it was built from.
    const rapidjson::Value& myValue;
    const std::string& myWhere;
    std::string myKind;

    // "<where> (<kind>)", where a fault of a known step begins.
    std::string At() const { return myWhere + " (" + myKind + ")"; }
};

bool ReadKind(const rapidjson::Value& anEntry, const std::string& aWhere, RouteStep& aStep, std::string& aKind,
              std::string& anError)
{
    if (!anEntry.IsObject() || !anEntry.HasMember("Step") || !anEntry["Step"].IsString())
    {
        anError = aWhere + " has no \"Step\"";
        return false;
    }
    // The kind text is kept even when it is unknown, so the message can quote it.
    aKind = anEntry["Step"].GetString();
    for (const auto& [name, value] : KindNames)
    {
        if (aKind == name)
        {
            aStep.myKind = value;
            return true;
        }
    }
    anError = aWhere + ": unknown step \"" + aKind + "\"";
    return false;
}

// "From" and "To", and the kinds that cannot go without them.
bool ReadPoints(const StepEntry& anEntry, RouteStep& aStep, std::string& anError)
{
    // A point is set, and its flag raised, only when its key is present; an absent key leaves the
    // step's defaults.
    for (auto [key, point, has] :
         {std::tuple{"From", &aStep.myFrom, &aStep.myHasFrom}, std::tuple{"To", &aStep.myTo, &aStep.myHasTo}})
    {
        if (!anEntry.myValue.HasMember(key))
            continue;
        if (!ReadPoint(anEntry.myValue[key], *point))
        {
            anError = anEntry.At() + ": \"" + key + "\" is not [x, y, z]";
            return false;
        }
        *has = true;
    }
    const bool needsTo = aStep.myKind == Kind::Go || aStep.myKind == Kind::Jump || aStep.myKind == Kind::PlungeJump ||
                         aStep.myKind == Kind::Slide || aStep.myKind == Kind::Bubble ||
                         aStep.myKind == Kind::WaitPlatform || aStep.myKind == Kind::WallKicks;
    // WallKicks is checked for "From" before the shared "To" check, so a WallKicks step missing
    // both is reported for "From".
    if (aStep.myKind == Kind::WallKicks && !aStep.myHasFrom)
    {
        anError = anEntry.At() + " needs \"From\"";
        return false;
    }
    if (needsTo && !aStep.myHasTo)
    {
        anError = anEntry.At() + " needs \"To\"";
        return false;
    }
    return true;
}

// "Kicks", "Grab", "Dies" and "Seconds", and Wait's and Hold's need of the last.
bool ReadCountsAndFlags(const StepEntry& anEntry, RouteStep& aStep, std::string& anError)
{
    const rapidjson::Value& entry = anEntry.myValue;
    if (entry.HasMember("Kicks"))
    {
        // "Kicks" must be an integer from 0 to 3: 4, -1 or 1.5 are refused.
        if (!entry["Kicks"].IsInt() || entry["Kicks"].GetInt() < 0 || entry["Kicks"].GetInt() > 3)
        {
            anError = anEntry.At() + ": \"Kicks\" must be 0 to 3";
            return false;
        }
        aStep.myKicks = entry["Kicks"].GetInt();
    }
    for (auto [key, flag] : {std::pair{"Grab", &aStep.myGrab}, std::pair{"Dies", &aStep.myDies}})
    {
        if (!entry.HasMember(key))
            continue;
        if (!entry[key].IsBool())
        {
            anError = anEntry.At() + ": \"" + key + "\" must be true or false";
            return false;
        }
        *flag = entry[key].GetBool();
    }
    // This check comes after the flags are read, so a Hold with "Dies": false is accepted and only
    // "Dies": true is refused.
    if (aStep.myKind == Kind::Hold && aStep.myDies)
    {
        anError = anEntry.At() + ": a death fails a Hold step; it cannot say \"Dies\"";
        return false;
    }
    if (entry.HasMember("Seconds"))
    {
        // "Seconds" may be given on any kind, but only Wait and Hold must give it; 0 and negative
        // values are refused.
        if (!entry["Seconds"].IsNumber() || !(entry["Seconds"].GetFloat() > 0.0f))
        {
            anError = anEntry.At() + ": \"Seconds\" must be above 0";
            return false;
        }
        aStep.mySeconds = entry["Seconds"].GetFloat();
    }
    else if (aStep.myKind == Kind::Wait || aStep.myKind == Kind::Hold)
    {
        anError = anEntry.At() + " needs \"Seconds\"";
        return false;
    }
    return true;
}

// What the waiting kinds wait for: a checkpoint's, watcher's or platform's index, a player state,
// a subtitle sequence.
bool ReadWaitedFor(const StepEntry& anEntry, RouteStep& aStep, std::string& anError)
{
    const rapidjson::Value& entry = anEntry.myValue;
    // Checkpoint and WaitPlatform read "Index" and WaitWatcher reads "Enemy", all into myIndex;
    // the other kinds ignore both keys.
    const char* indexKey = aStep.myKind == Kind::Checkpoint || aStep.myKind == Kind::WaitPlatform ? "Index"
                           : aStep.myKind == Kind::WaitWatcher                                    ? "Enemy"
                                                                                                  : nullptr;
    if (indexKey)
    {
        if (!entry.HasMember(indexKey) || !entry[indexKey].IsInt() || entry[indexKey].GetInt() < 0)
        {
            anError = anEntry.At() + " needs \"" + indexKey + "\", a number from 0";
            return false;
        }
        aStep.myIndex = entry[indexKey].GetInt();
    }
    if (aStep.myKind == Kind::WaitState)
    {
        bool found = false;
        if (entry.HasMember("State") && entry["State"].IsString())
        {
            aStep.myState = entry["State"].GetString();
            // The COUNT entry is excluded, so its name is not accepted as a player state.
            for (const auto& [state, name] : globalEntityStateTypeNames)
                found = found || (name == aStep.myState && state != EntityStateType::COUNT);
        }
        if (!found)
        {
            anError = anEntry.At() + " needs \"State\", the name of a player state";
            return false;
        }
    }
    if (aStep.myKind == Kind::Subtitle)
    {
        // The subtitle manager is initialized before the lookup so the named sequence can be
        // checked while the route is read.
        SubtitleManager::Get()->Initialize();
        if (!entry.HasMember("Line") || !entry["Line"].IsString() ||
            !SubtitleManager::Get()->FindSequence(entry["Line"].GetString()))
        {
            anError = anEntry.At() + " needs \"Line\", the name of a subtitle sequence";
            return false;
        }
        aStep.myLine = entry["Line"].GetString();
    }
    return true;
}
} // namespace

// Linear search of the same table; a kind without an entry prints as "?".
const char* KindName(RouteStep::Kind aKind)
{
    for (const auto& [name, kind] : KindNames)
        if (kind == aKind)
            return name;
    return "?";
}

bool ReadRoute(const std::filesystem::path& aPath, std::vector<RouteStep>& anOut, std::string& anError)
{
    rapidjson::Document document;
    if (!ReadRouteDocument(aPath, document, anError))
        return false;
    const rapidjson::Value& route = document["Route"];
    // Steps are appended to anOut, never cleared, so after a failure anOut still holds the steps
    // read before the faulty one.
    for (rapidjson::SizeType index = 0; index < route.Size(); ++index)
    {
        // A fault in the fourth entry of Level1.level.json begins "<path>/Level1.level.json: route
        // step 3".
        const std::string where = aPath.string() + ": route step " + std::to_string(index);
        RouteStep step;
        std::string kind;
        if (!ReadKind(route[index], where, step, kind, anError))
            return false;
        // The entry is built only after ReadKind succeeds, so every later fault begins with the
        // step's kind through At().
        const StepEntry entry{route[index], where, kind};
        if (!ReadPoints(entry, step, anError) || !ReadCountsAndFlags(entry, step, anError) ||
            !ReadWaitedFor(entry, step, anError))
            return false;
        anOut.push_back(std::move(step));
    }
    return true;
}
} // namespace Playthrough

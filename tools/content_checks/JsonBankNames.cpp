// The sound bank: the events the game loads, and in the bank's source each event's bus and each
// recipe's shape.

#include "JsonAssetNames.h"

#include "ContentSourceKeys.h"
#include "StderrCapture.h"

#include "audio/StudioBankReader.h"

#include <algorithm>

namespace JsonAssetCheck::NameCheck
{
using JsonWrapper::FindMember;
using JsonWrapper::FindString;

// Answers with an empty string when the bank holds the name. Otherwise it answers with the refusal
// text and the nearest event, found by a linear search over every event read.
std::string SoundEvents::Refusal(const std::string& aName)
{
    // The events are read at the first question only. Read leaves the list set even when no bank
    // is found, so later questions never read again; with no bank, every name is refused.
    if (!myEvents)
        Read();
    if (std::find(myEvents->begin(), myEvents->end(), aName) != myEvents->end())
        return {};
    // The views point into myEvents, which lives as long as this object, so they stay valid for
    // DidYouMean.
    const std::vector<std::string_view> events(myEvents->begin(), myEvents->end());
    return " is no event of the sound bank" + DidYouMean(aName, events);
}

void SoundEvents::Read()
{
    // The list is set before any bank is read, so a bank that fails still counts as read.
    myEvents.emplace();
    StderrCapture quiet("vimo_bank_events"); // the bank's own faults are the AudioBank step's
    // A bank the registry does not find, or that fails to read, is skipped, and the other bank's
    // events are still taken.
    for (const char* bank : {"Master.strings.bank", "Master.bank"})
    {
        Studio::BankData data;
        const std::optional<std::filesystem::path> file = myAssets.Find(bank, "");
        if (!file || !Studio::BankReader::ReadFile(*file, data))
            continue;
        for (const Studio::EventData& event : data.myEvents)
        {
            // The 7 is the length of "event:/", so "event:/ui/click" is kept as "ui/click". Paths
            // without that prefix are left out.
            if (event.myPath.starts_with("event:/"))
                myEvents->push_back(event.myPath.substr(7));
        }
    }
    quiet.Finish();
}

// Master.bank.json: each bus's parent among the buses before it, each event's bus among the bank's
// and the parameters its sounds and volume curves follow among the bank's (the game leaves a bus or
// an event of another out), and each recipe's shape.
void CheckBankSource(const rapidjson::Value& aRoot, Reports& aReports)
{
    // A top-level bus names "bus:/" as its parent and so passes.
    std::vector<std::string> buses = {"bus:/"}; // the sound system's own master bus
    if (const rapidjson::Value* list = FindMember(aRoot, "buses"); list && list->IsArray())
    {
        for (const rapidjson::Value& bus : list->GetArray())
        {
            // The parent is checked before the bus's own path is added, so a bus naming itself as
            // its parent is reported. For example, [{path "bus:/A", parent "bus:/"}, {path
            // "bus:/B", parent "bus:/C"}] reports only "bus:/C".
            const rapidjson::Value* path = FindString(bus, "path");
            // A bus is made in the bank's order, under a parent made before it.
            if (const rapidjson::Value* parent = FindString(bus, "parent");
                parent && std::find(buses.begin(), buses.end(), StringOf(*parent)) == buses.end())
                aReports.Add(parent, "sound bank: bus " + Quoted(path ? StringOf(*path) : "") + ": \"parent\" " +
                                         Quoted(StringOf(*parent)) + " is no bus before it" +
                                         DidYouMean(StringOf(*parent), Views(buses)));
            // A bus without a path can be the parent of no later bus.
            if (path)
                buses.emplace_back(StringOf(*path));
        }
    }
    // All parameters are gathered before any event is looked at, so their order in the file does
    // not matter.
    std::vector<std::string> parameters;
    if (const rapidjson::Value* list = FindMember(aRoot, "parameters"); list && list->IsArray())
    {
        for (const rapidjson::Value& parameter : list->GetArray())
        {
            if (const rapidjson::Value* name = FindString(parameter, "name"))
                parameters.emplace_back(StringOf(*name));
        }
    }
    // An absent or empty name is not checked. aWhat ends with ": " so the member name follows it.
    const auto checkParameter = [&](const rapidjson::Value* aName, const std::string& aWhat) {
        if (aName && aName->GetStringLength() > 0 &&
            std::find(parameters.begin(), parameters.end(), StringOf(*aName)) == parameters.end())
            aReports.Add(aName, aWhat + "\"parameter\" " + Quoted(StringOf(*aName)) + " is no parameter of the bank" +
                                    DidYouMean(StringOf(*aName), Views(parameters)));
    };
    const rapidjson::Value* events = FindMember(aRoot, "events");
    // Without an events array, only the buses' parents have been checked.
    if (!events || !events->IsArray())
        return;
    for (const rapidjson::Value& event : events->GetArray())
    {
        const rapidjson::Value* path = FindString(event, "path");
        // An event without a path is reported under an empty quoted name.
        const std::string what = "sound bank: event " + Quoted(path ? StringOf(*path) : "") + ": ";
        if (const rapidjson::Value* bus = FindString(event, "bus");
            bus && std::find(buses.begin(), buses.end(), StringOf(*bus)) == buses.end())
            aReports.Add(bus, what + "\"bus\" " + Quoted(StringOf(*bus)) + " is no bus of the bank" +
                                  DidYouMean(StringOf(*bus), Views(buses)));
        if (const rapidjson::Value* curves = FindMember(event, "volumeAutomation"); curves && curves->IsArray())
        {
            for (const rapidjson::Value& curve : curves->GetArray())
                checkParameter(FindString(curve, "parameter"), what + "volume automation: ");
        }
        const rapidjson::Value* sounds = FindMember(event, "sounds");
        // An event without sounds has still had its bus and volume curves checked.
        if (!sounds || !sounds->IsArray())
            continue;
        for (const rapidjson::Value& sound : sounds->GetArray())
        {
            if (const rapidjson::Value* when = FindMember(sound, "when"))
                checkParameter(FindString(*when, "parameter"), what + "sound \"when\": ");
            const rapidjson::Value* recipe = FindMember(sound, "recipe");
            // A shape is checked only when the sound has a recipe holding a shape string.
            const rapidjson::Value* shape = recipe ? FindString(*recipe, "shape") : nullptr;
            if (shape && std::find(std::begin(Content::RecipeShapes), std::end(Content::RecipeShapes),
                                   StringOf(*shape)) == std::end(Content::RecipeShapes))
                aReports.Add(shape, what + "recipe \"shape\" " + Quoted(StringOf(*shape)) + " is not " +
                                        OneOf(Content::RecipeShapes) +
                                        DidYouMean(StringOf(*shape), Views(Content::RecipeShapes)));
        }
    }
}
} // namespace JsonAssetCheck::NameCheck

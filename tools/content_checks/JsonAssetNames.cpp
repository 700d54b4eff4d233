// The names and values in the json assets that select what the game does, each checked against the
// game's own tables and the assets its registry would find: a name the game would not recognise
// and a value it cannot use are reports here, where the game would quietly bind nothing, fall back
// to a default or log at every frame. Here what the kinds' checks share and the choice of a check
// by the file's name; each kind's check is a file of its own (JsonMaterialNames, JsonEmitterNames,
// JsonSequenceNames, JsonInputNames, JsonLayoutNames, JsonBankNames).

#include "JsonAssetNames.h"

#include "JsonSourceError.h"
#include "StderrCapture.h"

#include "assets/AssetRegistry.h"
#include "assets/FileContents.h"
#include "assets/UnknownKeys.h"

#include <cmath>
#include <cstdio>

namespace JsonAssetCheck
{
namespace NameCheck
{
std::string_view StringOf(const rapidjson::Value& aValue)
{
    return {aValue.GetString(), aValue.GetStringLength()};
}

// The member's name value (which carries its place in the file), or null.
const rapidjson::Value* MemberName(const rapidjson::Value& anObject, const char* aName)
{
    if (!anObject.IsObject())
        return nullptr;
    const auto member = anObject.FindMember(aName);
    return member == anObject.MemberEnd() ? nullptr : &member->name;
}

std::string Quoted(std::string_view aText)
{
    return "\"" + std::string(aText) + "\"";
}

std::string NumberText(double aValue)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", aValue);
    return text;
}

// "A, B or C".
std::string OneOf(std::span<const std::string_view> someNames)
{
    std::string text;
    for (std::size_t i = 0; i < someNames.size(); ++i)
        text += (i == 0 ? "" : i + 1 == someNames.size() ? " or " : ", ") + std::string(someNames[i]);
    return text;
}

// "; did you mean "X"?" for the nearest of the names, or nothing when none is near.
std::string DidYouMean(std::string_view aName, const std::vector<std::string_view>& someNames)
{
    const std::string nearest = UnknownKeys::Nearest(aName, someNames);
    return nearest.empty() ? std::string() : "; did you mean " + Quoted(nearest) + "?";
}

std::vector<std::string_view> Views(const std::vector<std::string>& someNames)
{
    return {someNames.begin(), someNames.end()};
}

std::vector<std::string_view> Views(std::span<const std::string_view> someNames)
{
    return {someNames.begin(), someNames.end()};
}

void Reports::Add(const rapidjson::Value* aPlace, const std::string& aWhat)
{
    const std::optional<std::size_t> at = aPlace ? myReader.PositionOf(*aPlace) : std::nullopt;
    myLines.push_back(at ? JsonSourceError::Describe(myFile, myText, *at, aWhat)
                         : myFile.generic_string() + ": " + aWhat);
}

void NotNegative(const rapidjson::Value& anObject, const char* aMember, const std::string& aWhat, Reports& aReports)
{
    const rapidjson::Value* value = JsonWrapper::FindMember(anObject, aMember);
    if (!value || !value->IsNumber())
        return;
    const double number = value->GetDouble();
    if (!(number >= 0.0) || !std::isfinite(number))
        aReports.Add(MemberName(anObject, aMember),
                     aWhat + Quoted(aMember) + " " + NumberText(number) + " is not a number from 0 up");
}
} // namespace NameCheck

std::vector<std::string> AssetNames::Names(std::string_view aPrefix, std::string_view anExtension) const
{
    const std::string prefix = AssetRegistry::ToLower(aPrefix);
    const std::string extension = AssetRegistry::ToLower(anExtension);
    std::vector<std::string> names;
    for (const auto& [key, path] : myFiles)
    {
        if (key.size() > extension.size() && key.starts_with(prefix) && key.ends_with(extension))
        {
            const std::string file = path.filename().string();
            names.push_back(file.substr(0, file.size() - extension.size()));
        }
    }
    return names;
}

AssetNames::AssetNames(const std::filesystem::path& anAssetsDir)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(anAssetsDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file())
            myFiles.emplace(AssetRegistry::ToLower(it->path().filename().string()), it->path());
    }
}

std::optional<std::filesystem::path> AssetNames::Find(std::string_view aName, std::string_view aDefaultExtension) const
{
    // As the registry looks a name up: with the type's extension unless it has one, in any case.
    std::string key = AssetRegistry::ToLower(aName);
    if (key.find('.') == std::string::npos)
        key += aDefaultExtension;
    const auto found = myFiles.find(key);
    return found == myFiles.end() ? std::nullopt : std::optional<std::filesystem::path>(found->second);
}

std::vector<std::string> CheckNames(const std::filesystem::path& aFile, const AssetNames& someAssets)
{
    std::string text;
    if (FileContents::ReadAll(aFile, text) != FileContents::ReadResult::Ok)
        return {aFile.generic_string() + ": cannot be read"};
    JsonWrapper::Reader reader;
    reader.KeepPositions();
    {
        // A file that does not parse is CheckFile's report.
        StderrCapture quiet("vimo_json_names");
        const bool parsed = reader.OpenFile(aFile);
        quiet.Finish();
        if (!parsed || !reader.GetDocument().IsObject())
            return {};
    }
    using namespace NameCheck;
    Reports reports(aFile, text, reader);
    const rapidjson::Value& root = reader.GetDocument();
    const std::string name = aFile.stem().string();
    if (name.starts_with("M_"))
        CheckMaterial(root, name, someAssets, reports);
    else if (name.starts_with("PES_"))
        CheckEmitter(root, name, someAssets, reports);
    else if (name.starts_with("UI_"))
        CheckLayout(root, name, someAssets, reports);
    else if (name.starts_with("BNSFX_"))
        CheckButtonSounds(root, name, someAssets, reports);
    else if (name.starts_with("CSQ_"))
        CheckSequence(root, name, reports);
    else if (name.starts_with("INPUT_"))
        CheckInputMap(root, name, aFile, someAssets, reports);
    else if (aFile.filename() == "Labels.json")
        CheckLabels(root, reports);
    else if (aFile.filename() == "Master.bank.json")
        CheckBankSource(root, reports);
    else if (aFile.filename() == "LevelTemplate.json")
        CheckLevelTemplate(root, someAssets, reports);
    return reports.Take();
}
} // namespace JsonAssetCheck
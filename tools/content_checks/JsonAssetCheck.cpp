#include "JsonAssetCheck.h"

#include "ContentSourceKeys.h"
#include "JsonSourceError.h"
#include "StderrCapture.h"

#include "assets/AssetRegistry.h"
#include "assets/ButtonSFXAsset.h"
#include "assets/CameraSequenceAsset.h"
#include "assets/FileContents.h"
#include "assets/InputMapAsset.h"
#include "assets/JsonReader.h"
#include "assets/UnknownKeys.h"
#include "foundation/LogManager.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/UILayoutAsset.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <regex>

#include <rapidjson/error/en.h>
#include <string_view>

namespace JsonAssetCheck
{
namespace
{
template <typename T>
bool LoadAs(const std::filesystem::path& aPath)
{
    T asset;
    asset.myName = aPath.stem().string();
    asset.myPath = aPath.string();
    return asset.Load(aPath);
}

struct Kind
{
    std::string_view myPrefix;
    bool (*myLoad)(const std::filesystem::path&);
    // The member names the loader looks up: any other name is refused.
    const JsonKeys& (*myKeys)();
};
// The game's json assets by the prefixes their types' ValidatePath asks for.
constexpr Kind Kinds[] = {
    {"M_", &LoadAs<MaterialAsset>, &MaterialAsset::DeclaredKeys},
    {"PES_", &LoadAs<ParticleEmitterAsset>, &ParticleEmitterAsset::DeclaredKeys},
    {"UI_", &LoadAs<UILayoutAsset>, &UILayoutAsset::DeclaredKeys},
    {"BNSFX_", &LoadAs<ButtonSFXAsset>, &ButtonSFXAsset::DeclaredKeys},
    {"CSQ_", &LoadAs<CameraSequenceAsset>, &CameraSequenceAsset::DeclaredKeys},
    {"INPUT_", &LoadAs<InputMapAsset>, &InputMapAsset::DeclaredKeys},
};
struct ToolSource
{
    std::string_view myName;
    // The member names its step looks up.
    const JsonKeys& (*myKeys)();
};
// The content tool's own json sources, read by its steps.
constexpr ToolSource ToolSources[] = {
    {"Lines.json", []() -> const JsonKeys& { return Content::LinesKeys; }},
    {"Labels.json", []() -> const JsonKeys& { return Content::LabelsKeys; }},
    {"Master.bank.json", &Content::BankSourceKeys},
    {"LevelTemplate.json", &Content::LevelTemplateKeys},
};

// Far deeper than any reader reads (the deepest shipped file nests 8): a file so deep is refused
// before anything parses or walks it, as a later step's copy or print of it would go as deep.
constexpr std::size_t MaxDepth = 32;

// Reads aFile into aText, unless it cannot be read or goes deeper than MaxDepth: then the one
// report of why is in someErrors and false is returned.
bool ReadShallow(const std::filesystem::path& aFile, std::string& aText, std::vector<std::string>& someErrors)
{
    if (FileContents::ReadAll(aFile, aText) != FileContents::ReadResult::Ok)
    {
        someErrors.push_back(aFile.generic_string() + ": cannot be read");
        return false;
    }
    if (const std::optional<std::size_t> deep = JsonSourceError::TooDeep(aText, MaxDepth))
    {
        someErrors.push_back(JsonSourceError::Describe(
            aFile, aText, *deep, "nested deeper than " + std::to_string(MaxDepth) + " arrays and objects"));
        return false;
    }
    return true;
}

// Lines a material or a layout logs in the content tool only because the tool has no graphics
// engine to make materials with; the game's content check makes them with one.
constexpr std::string_view EngineBound[] = {
    "Failed to create material! GraphicsEngine::CreateMaterial failed.",
    "Failed to load Master Material Asset '",
    "Failed to copy Master Material Asset '",
};

const Kind* KindOf(const std::filesystem::path& aPath)
{
    const std::string name = aPath.filename().string();
    const std::string extension = aPath.extension().string();
    if (extension != ".json" && extension != ".jsonc")
        return nullptr;
    for (const Kind& kind : Kinds)
    {
        if (name.starts_with(kind.myPrefix))
            return &kind;
    }
    return nullptr;
}

const ToolSource* ToolSourceOf(const std::filesystem::path& aPath)
{
    const auto found = std::find_if(std::begin(ToolSources), std::end(ToolSources), [&](const ToolSource& aSource) {
        return aSource.myName == aPath.filename().string();
    });
    return found == std::end(ToolSources) ? nullptr : found;
}

// A name the reader never looks up is passed over without a word: one report each, at the name.
std::size_t ReportUnknownKeys(const std::filesystem::path& aFile, std::string_view someText,
                              const rapidjson::Value& aRoot, const JsonKeys& someKeys,
                              const std::function<std::optional<std::size_t>(const rapidjson::Value&)>& aPositionOf,
                              std::vector<std::string>& outErrors)
{
    const std::vector<UnknownKeys::Unknown> unknowns = UnknownKeys::Find(aRoot, someKeys);
    for (const UnknownKeys::Unknown& unknown : unknowns)
    {
        const std::string where = UnknownKeys::PathText(unknown.myWhere);
        const auto lineOf = [&](const rapidjson::Value& aValue) -> std::optional<std::size_t> {
            const std::optional<std::size_t> at = aPositionOf(aValue);
            return at ? std::optional(JsonSourceError::LineAt(someText, *at)) : std::nullopt;
        };
        outErrors.push_back(
            JsonSourceError::Describe(aFile, someText, aPositionOf(*unknown.myName).value_or(0),
                                      (where.empty() ? "" : where + ": ") + UnknownKeys::Describe(unknown, lineOf)));
    }
    return unknowns.size();
}

// The texts of the warning, error and fatal lines the logger wrote in aCapture, in order.
std::vector<std::string> LoggedProblems(StderrCapture& aCapture)
{
    const std::string text = aCapture.Finish();
    static const std::regex colours("\x1b\\[[0-9;]*m");
    static const std::regex line(R"(^\[[0-9:]+\] \[ *(FATAL|ERROR|WARNING) *\] \[[^\]]*\] (.*)$)");
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string plain = std::regex_replace(text.substr(start, end - start), colours, "");
        std::smatch match;
        if (std::regex_match(plain, match, line))
            texts.push_back(match[2].str());
        start = end + 1;
    }
    return texts;
}

// Where a loader's message points in the file: the last member path it quotes that the file
// holds, else the last string value it quotes, else the deepest existing member of a quoted path.
std::optional<std::size_t> Locate(const JsonWrapper::Reader& aReader, const std::string& aMessage,
                                  const std::filesystem::path& aPath)
{
    static const std::regex quoted("'([^']*)'");
    std::optional<std::size_t> member, string, partial;
    for (auto it = std::sregex_iterator(aMessage.begin(), aMessage.end(), quoted); it != std::sregex_iterator(); ++it)
    {
        const std::string token = (*it)[1].str();
        // The file's own name and path say nothing about where in it.
        if (token.empty() || token.size() >= JsonWrapper::Reader::PathBufferSize || token == aPath.stem().string() ||
            token == aPath.string() || token == aPath.generic_string())
            continue;
        bool whole = false;
        if (const std::optional<std::size_t> found = aReader.FindPosition(token, whole))
            (whole ? member : partial) = found;
        if (const std::optional<std::size_t> found = aReader.FindStringPosition(token))
            string = found;
    }
    return member ? member : string ? string : partial;
}
} // namespace

std::vector<std::string> CheckFile(const std::filesystem::path& aFile)
{
    std::vector<std::string> errors;
    std::string text;
    if (!ReadShallow(aFile, text, errors))
        return errors;
    JsonWrapper::Reader reader;
    reader.KeepPositions();
    const Kind* kind = KindOf(aFile);
    StderrCapture capture("vimo_json_check");
    const bool parsed = reader.OpenFile(aFile);
    const bool loaded = parsed && (kind == nullptr || kind->myLoad(aFile));
    const std::vector<std::string> lines = LoggedProblems(capture);
    if (!parsed)
    {
        // The reader's own line says the same without the place.
        errors.push_back(JsonSourceError::Describe(aFile, text, reader.GetParseErrorOffset(),
                                                   std::string("not valid json: ") + reader.GetParseErrorReason()));
        return errors;
    }
    // What the file's declaration refuses is the cause of what the loader then says of it.
    std::vector<std::string> declared = JsonSourceError::RepeatedNames(aFile, text, reader.GetPositions());
    const ToolSource* source = ToolSourceOf(aFile);
    if (kind != nullptr || source != nullptr)
        ReportUnknownKeys(
            aFile, text, reader.GetDocument(), kind != nullptr ? kind->myKeys() : source->myKeys(),
            [&](const rapidjson::Value& aName) { return reader.PositionOf(aName); }, declared);
    if (!declared.empty())
        return declared;
    std::size_t reported = 0;
    for (const std::string& line : lines)
    {
        if (std::any_of(std::begin(EngineBound), std::end(EngineBound),
                        [&](std::string_view aPrefix) { return line.starts_with(aPrefix); }))
            continue;
        if (const std::optional<std::size_t> at = Locate(reader, line, aFile))
            errors.push_back(JsonSourceError::Describe(aFile, text, *at, line));
        else
            errors.push_back(aFile.generic_string() + ": " + line);
        ++reported;
    }
    if (!loaded && reported == 0 && lines.empty())
        errors.push_back(aFile.generic_string() + ": the game's loader refuses it without saying why");
    return errors;
}

std::vector<std::string> CheckKeys(const std::filesystem::path& aFile, const JsonKeys& someKeys)
{
    std::vector<std::string> errors;
    std::string text;
    if (!ReadShallow(aFile, text, errors))
        return errors;
    rapidjson::Document document;
    JsonWrapper::Positions positions;
    const rapidjson::ParseResult parsed = JsonWrapper::ParseKeepingPositions(text, false, document, positions);
    if (parsed.IsError())
    {
        errors.push_back(
            JsonSourceError::Describe(aFile, text, parsed.Offset(),
                                      std::string("not valid json: ") + rapidjson::GetParseError_En(parsed.Code())));
        return errors;
    }
    errors = JsonSourceError::RepeatedNames(aFile, text, positions);
    ReportUnknownKeys(
        aFile, text, document, someKeys, [&](const rapidjson::Value& aName) { return positions.Of(aName); }, errors);
    return errors;
}

namespace
{
// The files an author writes: everything below the asset folder but what the build generates.
template <typename Keep>
std::vector<std::filesystem::path> AuthoredFiles(const std::filesystem::path& anAssetsDir, Keep&& aKeep)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(anAssetsDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_directory() && it->path() == anAssetsDir / "Generated")
        {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && aKeep(it->path()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

std::vector<std::filesystem::path> FilesToCheck(const std::filesystem::path& anAssetsDir)
{
    return AuthoredFiles(anAssetsDir, [](const std::filesystem::path& aPath) {
        return KindOf(aPath) != nullptr || ToolSourceOf(aPath) != nullptr;
    });
}
std::vector<std::string> RepeatedAssetNames(const std::filesystem::path& anAssetsDir)
{
    const std::vector<std::filesystem::path> files = AuthoredFiles(anAssetsDir, [](const std::filesystem::path& aPath) {
        const std::string extension = AssetRegistry::ToLower(aPath.extension().string());
        return extension == ".json" || extension == ".jsonc";
    });
    std::map<std::string, std::filesystem::path> first;
    std::vector<std::string> reports;
    for (const std::filesystem::path& file : files)
    {
        const auto [earlier, isFirst] = first.emplace(AssetRegistry::ToLower(file.filename().string()), file);
        if (!isFirst)
            reports.push_back(file.generic_string() + ": the asset name \"" + file.filename().string() +
                              "\" is also that of " + earlier->second.generic_string() +
                              "; a name finds one of the two, and never the other");
    }
    return reports;
}

std::vector<std::string> RepeatedFileNames(const std::filesystem::path& anAssetsDir)
{
    const std::filesystem::path generated = anAssetsDir / "Generated";
    const auto isGenerated = [&](const std::filesystem::path& aPath) {
        const std::filesystem::path relative = aPath.lexically_relative(generated);
        return !relative.empty() && *relative.begin() != "..";
    };
    // The tool's files first, so that a report is at the author's file.
    std::vector<std::pair<bool, std::filesystem::path>> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(anAssetsDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->is_regular_file())
            files.emplace_back(!isGenerated(it->path()), it->path());
    }
    std::sort(files.begin(), files.end());
    std::map<std::string, std::filesystem::path> first;
    std::vector<std::string> reports;
    for (const auto& [authored, file] : files)
    {
        const auto [earlier, isFirst] = first.emplace(AssetRegistry::ToLower(file.filename().string()), file);
        if (isFirst)
            continue;
        reports.push_back(file.generic_string() + ": the asset name \"" + file.filename().string() +
                          "\" is also that of " + earlier->second.generic_string() +
                          (isGenerated(earlier->second) ? ", which the content tool writes" : "") +
                          "; the registry hands out whichever its walk meets first, and never the other");
    }
    return reports;
}
} // namespace JsonAssetCheck

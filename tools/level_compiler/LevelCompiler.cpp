/*
 * Drives one compilation. CompileFile reads the file and passes its bytes to CompileText, which
 * names the result after the file and runs a Compiler that fills that result in place. Compile
 * refuses the source before reading anything if it is nested too deep, is not valid json, has a
 * root that is not an object, or holds unreadable numbers or unknown keys. Otherwise it reads, and
 * it builds only when reading raised no fault. OutputFiles turns a successful result into its
 * files.
 */
#include "LevelCompiler.h"

#include "Compiler.h"

#include "assets/JsonReader.h"
#include "assets/LevelFileBuilder.h"

#include <fstream>
#include <sstream>

namespace LevelCompiler
{
void Compiler::Run(std::string_view someText)
{
    Compile(someText);
    // The document lived on Compile's stack and is gone by now, so the pointer to it is cleared.
    mySource = nullptr;
    // A faulty source yields nothing, so no half-built level reaches a writer.
    if (!myResult.myErrors.empty())
    {
        myResult.myLevel = {};
        myResult.myNavMesh = {};
        myResult.myModels.clear();
    }
}

void Compiler::Compile(std::string_view someText)
{
    // Every walk of the source below may go as deep as it nests.
    if (const std::optional<std::size_t> deep = JsonSourceError::TooDeep(someText, MaxSourceDepth))
    {
        // The offset TooDeep returns places the message where the depth limit is first passed.
        myResult.myErrors.push_back(JsonSourceError::Describe(
            myPath, someText, *deep,
            "nested deeper than " + std::to_string(MaxSourceDepth) +
                " arrays and objects (a level source needs 7: an object's graph's variable's value)"));
        return;
    }
    // ParseKeepingPositions also records where values sit in the text, in myPositions, which
    // CheckKeys is given below.
    rapidjson::Document document;
    JsonWrapper::Positions& positions = myPositions;
    const rapidjson::ParseResult parsed = JsonWrapper::ParseKeepingPositions(someText, true, document, positions);
    if (parsed.IsError())
    {
        myResult.myErrors.push_back(
            JsonSourceError::Describe(myPath, someText, parsed.Offset(),
                                      std::string("not valid json: ") + rapidjson::GetParseError_En(parsed.Code())));
        return;
    }
    if (!document.IsObject())
    {
        Fail("", "the source is not a json object");
        return;
    }
    mySourceText = someText;
    mySource = &document;
    // A number no float holds would reach the level as infinity: refused before anything is read.
    if (!CheckFiniteNumbers(document, "", ""))
        return;
    // A name nothing reads would be passed over, and what it meant lost.
    if (!CheckKeys(document, someText, positions))
        return;
    if (!myOptions.myAssetsDir.empty())
        ScanAssets();
    ReadMaterials(document);
    ReadStyles(document);
    ReadBlocks(document);
    ReadObjects(document);
    // Building works on what reading produced, so it runs only after a faultless read.
    // AdviseOnObjectTags runs either way.
    if (myResult.myErrors.empty())
    {
        BuildGeometry();
        BuildCatch(document);
        BuildNavMesh();
        ResolveNames();
        if (document.HasMember("Route"))
            CheckRoute(document["Route"]);
        CheckLevel();
    }
    AdviseOnObjectTags();
}

namespace
{
std::string ShortName(const std::filesystem::path& aPath)
{
    std::string name = aPath.filename().string();
    const std::string suffix = ".level.json";
    // Only a strict suffix is cut: "Level1.level.json" gives "Level1", while a file named just
    // ".level.json" keeps its whole name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}
} // namespace

CompiledLevel CompileText(std::string_view someText, const std::filesystem::path& aSourcePath,
                          const Options& someOptions)
{
    CompiledLevel result;
    result.myShortName = ShortName(aSourcePath);
    // The Compiler writes into result by reference, and the short name set first survives Run
    // clearing a failed level.
    Compiler(aSourcePath, someOptions, result).Run(someText);
    return result;
}

CompiledLevel CompileFile(const std::filesystem::path& aSourcePath, const Options& someOptions)
{
    // Binary mode hands the parser the file's bytes untranslated.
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
    // A failed level makes no files at all.
    if (!aLevel.Succeeded())
        return files;
    // The paths are relative: short name Level1 gives Levels/UE_Level1_Level.bl and
    // NavMeshes/NM_Level1.bnm.
    files.emplace_back(std::filesystem::path("Levels") / ("UE_" + aLevel.myShortName + "_Level.bl"),
                       LevelFileBuilder::WriteLevelFile(aLevel.myLevel));
    files.emplace_back(std::filesystem::path("NavMeshes") / ("NM_" + aLevel.myShortName + ".bnm"),
                       WriteNavMeshFile(aLevel.myNavMesh));
    for (const BinaryMeshFileContents& model : aLevel.myModels)
        files.emplace_back(std::filesystem::path("Models") / (model.Name + ".bm"), MeshFile::Write(model));
    return files;
}
} // namespace LevelCompiler

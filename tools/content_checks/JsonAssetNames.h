#pragma once
// The parts of the names check (JsonAssetCheck::CheckNames), a file per kind of json source, and
// what they share: one file's reports at the places of their values, the asset names a file gives
// as the registry resolves them, the sound bank's events, and the nearest known name of a refused
// one. Internal to the content checks.

#include "JsonAssetCheck.h"

#include "assets/JsonReader.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace JsonAssetCheck::NameCheck
{
std::string_view StringOf(const rapidjson::Value& aValue);

// The member's name value (which carries its place in the file), or null.
const rapidjson::Value* MemberName(const rapidjson::Value& anObject, const char* aName);

std::string Quoted(std::string_view aText);
std::string NumberText(double aValue);

// "A, B or C".
std::string OneOf(std::span<const std::string_view> someNames);

// "; did you mean "X"?" for the nearest of the names, or nothing when none is near.
std::string DidYouMean(std::string_view aName, const std::vector<std::string_view>& someNames);

std::vector<std::string_view> Views(const std::vector<std::string>& someNames);
std::vector<std::string_view> Views(std::span<const std::string_view> someNames);

// One file's reports, each at the place of the value (or member) it is about.
class Reports
{
public:
    Reports(const std::filesystem::path& aFile, const std::string& aText, const JsonWrapper::Reader& aReader)
        : myFile(aFile), myText(aText), myReader(aReader)
    {
    }

    void Add(const rapidjson::Value* aPlace, const std::string& aWhat);

    std::vector<std::string> Take() { return std::move(myLines); }

private:
    const std::filesystem::path& myFile;
    const std::string& myText;
    const JsonWrapper::Reader& myReader;
    std::vector<std::string> myLines;
};

// The asset names a file gives, as the registry resolves them.
class NameChecks
{
public:
    NameChecks(const AssetNames& someAssets, Reports& aReports) : myAssets(someAssets), myReports(aReports) {}

    // A name the registry finds no asset of T for is reported as "<aWhat> "<name>" is no <aKind>
    // of the assets", with the nearest name of such an asset. An empty name is left to the loaders.
    // True when the name resolves.
    template <typename T>
    bool Named(const rapidjson::Value* aName, const char* anExtension, const std::string& aWhat, const char* aKind)
    {
        if (!aName || !aName->IsString() || aName->GetStringLength() == 0)
            return false;
        if (myAssets.Has<T>(StringOf(*aName), anExtension))
            return true;
        myReports.Add(aName, aWhat + " " + Quoted(StringOf(*aName)) + " is no " + aKind + " of the assets" +
                                 DidYouMean(StringOf(*aName), Views(myAssets.NamesOf<T>(anExtension))));
        return false;
    }

private:
    const AssetNames& myAssets;
    Reports& myReports;
};

// A number the game uses as a count, a rate or a length of time: finite and not negative.
void NotNegative(const rapidjson::Value& anObject, const char* aMember, const std::string& aWhat, Reports& aReports);

// The events of the sound banks the game loads, without "event:/" (what a button's sound names:
// the button plays "event:/<name>"). Read at the first question.
class SoundEvents
{
public:
    explicit SoundEvents(const AssetNames& someAssets) : myAssets(someAssets) {}

    // "" when the bank holds the event, else " is no event of the sound bank" and the nearest.
    std::string Refusal(const std::string& aName);

private:
    void Read();

    const AssetNames& myAssets;
    std::optional<std::vector<std::string>> myEvents;
};

// Each kind's check, by the file's name: aName is the file's stem.
void CheckMaterial(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                   Reports& aReports);
void CheckEmitter(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                  Reports& aReports);
void CheckSequence(const rapidjson::Value& aRoot, const std::string& aName, Reports& aReports);
void CheckInputMap(const rapidjson::Value& aRoot, const std::string& aName, const std::filesystem::path& aFile,
                   const AssetNames& someAssets, Reports& aReports);
void CheckLayout(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                 Reports& aReports);
void CheckButtonSounds(const rapidjson::Value& aRoot, const std::string& aName, const AssetNames& someAssets,
                       Reports& aReports);
void CheckLevelTemplate(const rapidjson::Value& aRoot, const AssetNames& someAssets, Reports& aReports);
void CheckLabels(const rapidjson::Value& aRoot, Reports& aReports);
void CheckBankSource(const rapidjson::Value& aRoot, Reports& aReports);
} // namespace JsonAssetCheck::NameCheck

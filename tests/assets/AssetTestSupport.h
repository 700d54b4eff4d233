#pragma once
// A temporary asset tree with its own working directory and Settings.json, and small asset types
// whose loads can be counted, failed, delayed or made to throw from the file's content.

#include "assets/Asset.h"
#include "assets/AssetRegistry.h"
#include "assets/FileContents.h"
#include "foundation/AssetLogCategories.h"
#include "foundation/LogManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace AssetTests
{
inline std::string ReadBytes(const std::filesystem::path& aPath)
{
    std::ifstream in(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using TestSupport::LogCapture;
using TestSupport::ScopedVerbosity;

// Content-driven behaviour: "fail" makes Load return false, "throw" throws, "slow" takes a while.
class ScriptedAsset : public Asset
{
public:
    bool Load(const std::filesystem::path& aPath) override
    {
        ++ourLoadCount;
        if (FileContents::ReadAll(aPath, myContent) != FileContents::ReadResult::Ok)
            return false;
        if (myContent.starts_with("slow"))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (myContent.starts_with("throw"))
            throw std::runtime_error("malformed content");
        return !myContent.starts_with("fail");
    }

    std::string myContent;
    inline static std::atomic<int> ourLoadCount{0};
};

// ".json" files named "CT_..."
class CountedAsset final : public ScriptedAsset
{
public:
    bool ValidatePath(const std::filesystem::path& aPath) override { return FileNameStartsWith(aPath, "CT_"); }
};

// Shares ".json" with CountedAsset; its files are named "OT_...".
class OtherAsset final : public ScriptedAsset
{
public:
    bool ValidatePath(const std::filesystem::path& aPath) override { return FileNameStartsWith(aPath, "OT_"); }
};

// Never registered.
class UnregisteredAsset final : public ScriptedAsset
{
public:
    bool ValidatePath(const std::filesystem::path&) override { return true; }
};

// A fresh folder: <temp>/<unique>/run is the working directory, <temp>/<unique>/Assets the root.
class TempTree
{
public:
    TempTree()
    {
        // The logger opens its file relative to the working directory it starts in: start it
        // before the working directory changes.
        Logger::LogManager::Get().Flush();

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "vimo_assets_" + std::to_string(::getpid()) + "_";
        if (info)
            name += std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
        {
            if (c == '/')
                c = '_';
        }
        myDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(myDir);
        std::filesystem::create_directories(myDir / "run");
        std::filesystem::create_directories(myDir / "Assets");
        myOldWorkingDirectory = std::filesystem::current_path();
        std::filesystem::current_path(myDir / "run");
    }
    ~TempTree()
    {
        std::filesystem::current_path(myOldWorkingDirectory);
        std::error_code error;
        std::filesystem::remove_all(myDir, error);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Relative to the temp folder.
    std::filesystem::path Write(const std::filesystem::path& aRelative, const std::string& someBytes) const
    {
        const std::filesystem::path path = myDir / aRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << someBytes;
        return path;
    }
    std::filesystem::path WriteAsset(const std::filesystem::path& aRelative, const std::string& someBytes = "ok") const
    {
        return Write(std::filesystem::path("Assets") / aRelative, someBytes);
    }
    void WriteSettings(const std::string& aRootValueJson) const
    {
        Write("run/Settings.json", "{\n  \"Assets\": { \"RootPath\": " + aRootValueJson + " }\n}\n");
    }

    const std::filesystem::path& Dir() const { return myDir; }
    std::filesystem::path AssetRoot() const { return myDir / "Assets"; }

private:
    std::filesystem::path myDir;
    std::filesystem::path myOldWorkingDirectory;
};

// A registry created for the test and destroyed after it, with the test types registered.
class RegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        myRegistry = AssetRegistry::Create();
        ASSERT_NE(myRegistry, nullptr);
        myTree.WriteSettings("\"../Assets\"");
        ScriptedAsset::ourLoadCount = 0;
    }
    void TearDown() override
    {
        if (AssetRegistry::Get())
            AssetRegistry::Destroy();
    }
    void RegisterTestTypes()
    {
        myRegistry->RegisterAssetType<CountedAsset>(".json");
        myRegistry->RegisterAssetType<OtherAsset>("json");
    }

    LogCapture myLog;
    TempTree myTree;
    AssetRegistry* myRegistry = nullptr;
};
} // namespace AssetTests

// GetAsset<T>: name forms, the weak cache, reloads, failures and concurrent requests.

#include "AssetTestSupport.h"

#include <barrier>
#include <set>
#include <thread>
#include <vector>

using namespace AssetTests;

namespace
{
// Registers the shared test types before scanning, because a scan with no registered type throws
// instead of recording files.
class AssetLookup : public RegistryFixture
{
protected:
    void Scan()
    {
        RegisterTestTypes();
        myRegistry->ScanAssetFolder();
    }
};

// Loads another asset from inside its own load, as materials load their textures.
class DependentAsset final : public Asset
{
public:
    bool ValidatePath(const std::filesystem::path&) override { return true; }
    // Reads the file's bytes as the name of a CountedAsset to request, as a material requests its
    // texture. When the bytes equal its own name, it also requests itself; the registry answers
    // that with null rather than blocking.
    bool Load(const std::filesystem::path& aPath) override
    {
        const std::string target = ReadBytes(aPath);
        myDependency = AssetRegistry::Get()->GetAsset<CountedAsset>(target);
        // myName is already set when Load runs, which is how a file containing "Loop" detects the
        // self request.
        myRequestedItself = target == myName;
        if (myRequestedItself)
            mySelf = AssetRegistry::Get()->GetAsset<DependentAsset>(target);
        return true;
    }
    std::shared_ptr<CountedAsset> myDependency;
    std::shared_ptr<DependentAsset> mySelf;
    bool myRequestedItself = false;
};
} // namespace

// Lookup ignores case and an optional default extension, so every spelling below resolves to the
// one object loaded for "CT_Rock".
TEST_F(AssetLookup, AnyCaseWithOrWithoutExtensionFindsOneObject)
{
    myTree.WriteAsset("Materials/CT_Rock.json");
    Scan();

    const auto first = myRegistry->GetAsset<CountedAsset>("CT_Rock");
    ASSERT_NE(first, nullptr);
    for (const char* name : {"ct_rock", "CT_ROCK.JSON", "ct_rock.Json", "CT_Rock.json"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(myRegistry->GetAsset<CountedAsset>(name), first);
    }
    // One load for five requests shows that the later requests were answered from the cache.
    EXPECT_EQ(ScriptedAsset::ourLoadCount, 1);
    // The name is the stem as spelled on disk, whatever the request said.
    EXPECT_EQ(first->myName, "CT_Rock");
    EXPECT_EQ(first->GetPath(), (myTree.AssetRoot() / "Materials/CT_Rock.json").string());
}

TEST_F(AssetLookup, NameWithADotGetsNoDefaultExtension)
{
    myTree.WriteAsset("CT_v1.2.json");
    Scan();

    // The default extension is added only to names without a dot, so "CT_v1.2" is looked up as
    // written and misses.
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_v1.2"), nullptr);
    EXPECT_NE(myRegistry->GetAsset<CountedAsset>("CT_v1.2.json"), nullptr);
    EXPECT_TRUE(myLog.Contains("Could not load Asset 'CT_v1.2'! Verify that asset name adheres to name standard and "
                               "that it exists."));
}

TEST_F(AssetLookup, LastRegisteredExtensionIsTheDefault)
{
    myTree.WriteAsset("CT_Map.json", "json file");
    myTree.WriteAsset("CT_Other.jsonc", "jsonc file");
    // With two extensions registered for one type, the later one (.jsonc) becomes the default
    // appended to bare names.
    myRegistry->RegisterAssetType<CountedAsset>(".json");
    myRegistry->RegisterAssetType<CountedAsset>(".jsonc");
    myRegistry->ScanAssetFolder();

    // Without an extension a .json file is not found; named in full it is.
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Map"), nullptr);
    const auto map = myRegistry->GetAsset<CountedAsset>("CT_Map.json");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->myContent, "json file");
    const auto other = myRegistry->GetAsset<CountedAsset>("CT_Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->myContent, "jsonc file");
}

TEST_F(AssetLookup, UnregisteredTypeAppendsNothing)
{
    myTree.WriteAsset("CT_A.json");
    Scan();

    // An unregistered type has no default extension, so the bare name matches no recorded file.
    EXPECT_EQ(myRegistry->GetAsset<UnregisteredAsset>("CT_A"), nullptr);
    EXPECT_EQ(myRegistry->GetDefaultExtension(typeid(UnregisteredAsset)), "");
    // The file is known by its name; the type a caller asks for decides how it is read.
    EXPECT_NE(myRegistry->GetAsset<UnregisteredAsset>("CT_A.json"), nullptr);
}

TEST_F(AssetLookup, AnotherTypesFileIsRefusedAndTheCachedObjectKept)
{
    myTree.WriteAsset("CT_Rock.json");
    Scan();
    const auto rock = myRegistry->GetAsset<CountedAsset>("CT_Rock");
    ASSERT_NE(rock, nullptr);

    // Validation by the requested type rejects the file; the failed request neither loads it again
    // nor evicts the cached CountedAsset.
    EXPECT_EQ(myRegistry->GetAsset<OtherAsset>("CT_Rock"), nullptr);
    EXPECT_TRUE(myLog.Contains("Could not load Asset 'CT_Rock'! Associated path '" +
                               (myTree.AssetRoot() / "CT_Rock.json").string() +
                               "' failed validation. Does the file name 'CT_Rock.json' follow naming standards?"));
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Rock"), rock);
    EXPECT_EQ(ScriptedAsset::ourLoadCount, 1);

    // Without validation the other type reads the file and replaces the cached reference.
    const auto other = myRegistry->GetAsset<OtherAsset>("CT_Rock", false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(myRegistry->GetAsset<OtherAsset>("CT_Rock"), other);
}

TEST_F(AssetLookup, ReleasedAssetIsLoadedAgainAsANewObject)
{
    // At verbosity 5 the registry logs the "had expired" line on each real load, which is what
    // makes loads countable here.
    ScopedVerbosity verbose(LogAssetManager, 5);
    myTree.WriteAsset("CT_Expiring.json", "version 1");
    Scan();

    auto expiring = myRegistry->GetAsset<CountedAsset>("CT_Expiring");
    ASSERT_NE(expiring, nullptr);
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Expiring"), expiring);
    EXPECT_EQ(myLog.Count("Asset 'CT_Expiring.json' had expired. Trying to reload..."), 1u)
        << "the first load logs the line, a cached hit logs nothing";
    std::weak_ptr<CountedAsset> watch = expiring;
    expiring.reset();
    // The registry holds only weak references, so dropping the last shared_ptr frees the asset.
    EXPECT_TRUE(watch.expired()) << "the registry must not keep assets alive";

    myTree.WriteAsset("CT_Expiring.json", "version 2");
    // Because the cached entry expired, this request reads the rewritten file and yields a new
    // object with "version 2".
    expiring = myRegistry->GetAsset<CountedAsset>("CT_Expiring");
    ASSERT_NE(expiring, nullptr);
    EXPECT_EQ(expiring->myContent, "version 2");
    EXPECT_EQ(ScriptedAsset::ourLoadCount, 2);
    EXPECT_EQ(myLog.Count("Asset 'CT_Expiring.json' had expired. Trying to reload..."), 2u);
}

TEST_F(AssetLookup, ForcedReloadReplacesTheCacheWhileOldHoldersKeepTheirs)
{
    myTree.WriteAsset("CT_Rock.json", "version 1");
    Scan();
    const auto oldRock = myRegistry->GetAsset<CountedAsset>("CT_Rock");
    ASSERT_NE(oldRock, nullptr);

    myTree.WriteAsset("CT_Rock.json", "version 2");
    // The third argument forces a reload even while the cached object is alive. Callers that
    // already hold the old object keep it unchanged.
    const auto newRock = myRegistry->GetAsset<CountedAsset>("CT_Rock", true, true);
    ASSERT_NE(newRock, nullptr);
    EXPECT_NE(newRock, oldRock);
    EXPECT_EQ(oldRock->myContent, "version 1");
    EXPECT_EQ(newRock->myContent, "version 2");
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Rock"), newRock);
}

TEST_F(AssetLookup, FailedLoadsReturnNothingAndAreRetried)
{
    myTree.WriteAsset("CT_Broken.json", "fail");
    myTree.WriteAsset("CT_Throws.json", "throw");
    Scan();

    // The scripted content "fail" makes Load return false, and "throw" makes it throw; neither
    // result is cached, so each request tries again.
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Broken"), nullptr);
    EXPECT_TRUE(myLog.Contains("Could not load Asset 'CT_Broken'! Asset could not load file at path '" +
                               (myTree.AssetRoot() / "CT_Broken.json").string() + "'."));
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Broken"), nullptr);
    EXPECT_EQ(ScriptedAsset::ourLoadCount, 2) << "a failed load must not be cached";

    // A loader that throws costs its asset only.
    std::shared_ptr<CountedAsset> thrown;
    // The exception is caught inside GetAsset and reported with its message, so the caller only
    // sees null.
    EXPECT_NO_THROW(thrown = myRegistry->GetAsset<CountedAsset>("CT_Throws"));
    EXPECT_EQ(thrown, nullptr);
    EXPECT_TRUE(myLog.Contains("Could not load Asset 'CT_Throws'! Loading the file at path '" +
                               (myTree.AssetRoot() / "CT_Throws.json").string() + "' failed: 'malformed content'."));

    // Once the file is mended the next request succeeds.
    myTree.WriteAsset("CT_Broken.json", "mended");
    EXPECT_NE(myRegistry->GetAsset<CountedAsset>("CT_Broken"), nullptr);
}

TEST_F(AssetLookup, FileRemovedAfterTheScanFailsTheLoad)
{
    myTree.WriteAsset("CT_Gone.json");
    Scan();
    std::filesystem::remove(myTree.AssetRoot() / "CT_Gone.json");
    // The scan recorded the path, but the load reads the file at request time, so a file removed
    // since then yields null.
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Gone"), nullptr);
}

TEST_F(AssetLookup, LoaderMayRequestOtherAssetsButNotItself)
{
    myTree.WriteAsset("CT_Texture.json", "texture");
    myTree.WriteAsset("Material.json", "CT_Texture");
    myTree.WriteAsset("Loop.json", "Loop");
    myRegistry->RegisterAssetType<DependentAsset>(".json");
    Scan();

    const auto material = myRegistry->GetAsset<DependentAsset>("Material");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->myDependency, nullptr);
    EXPECT_EQ(material->myDependency->myContent, "texture");
    EXPECT_EQ(myRegistry->GetAsset<CountedAsset>("CT_Texture"), material->myDependency);

    // Asking for itself while loading gets nothing instead of waiting for itself forever.
    const auto loop = myRegistry->GetAsset<DependentAsset>("Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->myRequestedItself);
    EXPECT_EQ(loop->mySelf, nullptr);
}

TEST_F(AssetLookup, ConcurrentRequestsForOneNameLoadItOnce)
{
    myTree.WriteAsset("CT_Slow.json", "slow");
    Scan();

    constexpr int ThreadCount = 8;
    std::vector<std::shared_ptr<CountedAsset>> results(ThreadCount);
    // The barrier releases all eight threads at once, so their requests overlap while the one load
    // is in progress.
    std::barrier start(ThreadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < ThreadCount; ++i)
    {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = AssetRegistry::Get()->GetAsset<CountedAsset>("CT_Slow");
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Exactly one load, with every thread given the same object, shows that concurrent requests
    // waited for the first load instead of starting their own.
    EXPECT_EQ(ScriptedAsset::ourLoadCount, 1);
    for (const auto& result : results)
    {
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result, results.front());
    }
}

TEST_F(AssetLookup, ThreadsRequestingAndReleasingManyNamesAlwaysGetCompleteAssets)
{
    constexpr int NameCount = 16;
    for (int i = 0; i < NameCount; ++i)
        myTree.WriteAsset("CT_" + std::to_string(i) + ".json", "content " + std::to_string(i));
    myTree.WriteAsset("CT_Bad.json", "throw");
    Scan();

    constexpr int ThreadCount = 6;
    // Atomic because all six threads may increment it at the same time.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
            {
                // Steps through names with stride 7, offset by the thread index; e.g. thread 1 in
                // round 3 asks for (3*7+1)%16 = CT_6.
                const int index = (round * 7 + t) % NameCount;
                // Holding nothing between rounds lets entries expire and reload under contention.
                const auto asset = AssetRegistry::Get()->GetAsset<CountedAsset>("CT_" + std::to_string(index));
                if (!asset || asset->myContent != "content " + std::to_string(index))
                    ++wrong;
                // Every 50th round also requests CT_Bad, whose loader throws; it must come back
                // null each time, even under contention.
                if (round % 50 == 0 && AssetRegistry::Get()->GetAsset<CountedAsset>("CT_Bad") != nullptr)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

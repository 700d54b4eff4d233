/*
 * Writes and checks the compiled-shader cache files: a header followed by the SPIR-V module. The
 * header holds the magic at offset 0, then layout version, stage and module length as 32-bit
 * little-endian numbers at 4, 8 and 12, and the source hash and checksum as 64-bit numbers at 16
 * and 24. Pack builds a file, and Unpack rejects one with a reason at the first mismatch. Read
 * also makes a Shader from the module and requires it to translate to GLSL. Modules taken from
 * cache files are remembered by key, each with a mend that MendCached runs at most once.
 */
#include "graphics/rhi/ShaderCacheFile.h"

#include "graphics/rhi/GlslTranslator.h"
#include "graphics/rhi/Shader.h"
#include "graphics/rhi/ShaderCompiler.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace
{
constexpr std::array<char, 4> Magic = {'V', 'C', 'S', 'O'};
constexpr std::uint64_t FnvOffset = 14695981039346656037ull;
constexpr std::uint64_t FnvPrime = 1099511628211ull;

// 64-bit FNV-1a: each byte is XORed in and the hash is then multiplied by the prime. Passing the
// returned hash to a further call continues the same hash.
std::uint64_t Fnv(std::uint64_t aHash, const std::uint8_t* someBytes, std::size_t aCount)
{
    for (std::size_t i = 0; i < aCount; ++i)
    {
        aHash ^= someBytes[i];
        aHash *= FnvPrime;
    }
    return aHash;
}

// Bytes are written lowest first, so the file's numbers are little-endian on any host.
void PutU32(std::string& aOut, std::size_t anOffset, std::uint32_t aValue)
{
    for (int i = 0; i < 4; ++i)
        aOut[anOffset + i] = static_cast<char>((aValue >> (8 * i)) & 0xFFu);
}
void PutU64(std::string& aOut, std::size_t anOffset, std::uint64_t aValue)
{
    for (int i = 0; i < 8; ++i)
        aOut[anOffset + i] = static_cast<char>((aValue >> (8 * i)) & 0xFFu);
}
std::uint32_t GetU32(std::string_view aBytes, std::size_t anOffset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(aBytes[anOffset + i])) << (8 * i);
    return value;
}
std::uint64_t GetU64(std::string_view aBytes, std::size_t anOffset)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(aBytes[anOffset + i])) << (8 * i);
    return value;
}
// One cached module's mend, made at most once.
struct CachedModule
{
    // Serialises the mends of this one module, so a second caller waits for the first caller's
    // result.
    std::mutex myMutex;
    ShaderCacheFile::Mend myMend;
    // Set once the mend has run, even if it gave null, so a failed mend is not retried.
    bool myIsMended = false;
    std::shared_ptr<const Shader> myFresh;
};

// While this is above 0, each Read takes one off and throws std::bad_alloc instead of reading.
std::atomic<unsigned> ourSimulatedReadFailures{0};

std::mutex ourCachedMutex;
std::unordered_map<std::uint64_t, std::shared_ptr<CachedModule>> ourCachedModules;

std::shared_ptr<CachedModule> FindCached(std::uint64_t aModuleKey)
{
    std::lock_guard lock(ourCachedMutex);
    const auto found = ourCachedModules.find(aModuleKey);
    // Returns a copy of the shared pointer, so the entry stays alive after the map lock is
    // released, even if the entry is replaced.
    return found != ourCachedModules.end() ? found->second : nullptr;
}
} // namespace

namespace ShaderCacheFile
{
SourceHasher::SourceHasher() : myHash(FnvOffset)
{
    // The compile options go in first, so changing them changes every source hash.
    Add(ShaderCompiler::GetOptionsText());
}

void SourceHasher::Add(std::string_view someBytes)
{
    myHash = Fnv(myHash, reinterpret_cast<const std::uint8_t*>(someBytes.data()), someBytes.size());
}

void SourceHasher::AddFile(std::string_view someBytes)
{
    // The count first, so that where one file ends and the next begins is part of the hash.
    std::string count(8, '\0');
    // Files "ab" then "c" hash differently from "a" then "bc", because their counts differ.
    PutU64(count, 0, someBytes.size());
    Add(count);
    Add(someBytes);
}

std::uint64_t Checksum(const void* someBytes, std::size_t aByteCount)
{
    return Fnv(FnvOffset, static_cast<const std::uint8_t*>(someBytes), aByteCount);
}

std::string Pack(const Key& aKey, const void* aModule, std::size_t aModuleSize)
{
    std::string file(HeaderSize, '\0');
    std::memcpy(file.data(), Magic.data(), Magic.size());
    PutU32(file, 4, LayoutVersion);
    PutU32(file, 8, static_cast<std::uint32_t>(aKey.myStage));
    PutU32(file, 12, static_cast<std::uint32_t>(aModuleSize));
    PutU64(file, 16, aKey.mySourceHash);
    PutU64(file, 24, Checksum(aModule, aModuleSize));
    file.append(static_cast<const char*>(aModule), aModuleSize);
    return file;
}

bool Unpack(std::string_view aFile, const Key& aKey, std::string_view& aOutModule, std::string& aOutWhy)
{
    aOutModule = {};
    // Checks run from the header's shape to its meaning, so a damaged file is reported as damaged
    // before its stage or source hash is compared.
    if (aFile.size() < HeaderSize || std::memcmp(aFile.data(), Magic.data(), Magic.size()) != 0)
    {
        aOutWhy = aFile.size() < HeaderSize
                      ? fmt::format("it is {} bytes long, shorter than a cache header", aFile.size())
                      : "it does not start with a cache header (\"VCSO\")";
        return false;
    }
    const std::uint32_t version = GetU32(aFile, 4);
    if (version != LayoutVersion)
    {
        aOutWhy = fmt::format("its header is of layout version {}, this engine writes {}", version, LayoutVersion);
        return false;
    }
    const std::uint32_t length = GetU32(aFile, 12);
    // This check also ensures that substr below leaves exactly the module's bytes.
    if (length != aFile.size() - HeaderSize)
    {
        aOutWhy = fmt::format("its header promises {} module bytes but {} follow", length, aFile.size() - HeaderSize);
        return false;
    }
    // A view into aFile, so aOutModule is valid only while the file's bytes are.
    const std::string_view module = aFile.substr(HeaderSize);
    if (GetU64(aFile, 24) != Checksum(module.data(), module.size()))
    {
        aOutWhy = "its module does not match the header's checksum (the file is damaged)";
        return false;
    }
    const std::uint32_t stage = GetU32(aFile, 8);
    if (stage != static_cast<std::uint32_t>(aKey.myStage))
    {
        // Values below Unknown are named; any other value is printed as a number.
        aOutWhy = stage < static_cast<std::uint32_t>(ShaderType::Unknown)
                      ? fmt::format("it holds a {} shader, not a {} shader", StageName(static_cast<ShaderType>(stage)),
                                    StageName(aKey.myStage))
                      : fmt::format("its header names no shader stage ({})", stage);
        return false;
    }
    if (GetU64(aFile, 16) != aKey.mySourceHash)
    {
        aOutWhy = "it was compiled from other HLSL sources or compile options than the current ones";
        return false;
    }
    aOutModule = module;
    return true;
}

void SimulateReadFailures(unsigned aCount)
{
    ourSimulatedReadFailures.store(aCount);
}

bool Read(std::string_view aFile, const Key& aKey, std::string_view aName, Shader& aOutShader, std::string& aOutWhy)
{
    // On failure, compare_exchange_weak reloads left with the current count and the loop retries,
    // so each pending failure is taken by one Read only.
    for (unsigned left = ourSimulatedReadFailures.load(); left > 0;)
    {
        if (ourSimulatedReadFailures.compare_exchange_weak(left, left - 1))
            throw std::bad_alloc();
    }
    std::string_view module;
    Shader shader;
    if (!Unpack(aFile, aKey, module, aOutWhy) ||
        !ShaderCompiler::CreateFromBytecode(aName, module.data(), module.size(), shader, aOutWhy))
        return false;
    // The header's stage was checked already; this checks the stage that the module itself
    // declares.
    if (shader.myType != aKey.myStage)
    {
        aOutWhy = fmt::format("its module is a {} shader, not a {} shader", StageName(shader.myType),
                              StageName(aKey.myStage));
        return false;
    }
    // Shared with the pipeline states made from it, so checking costs nothing later.
    const std::shared_ptr<const GlslTranslation> translation =
        GlslTranslator::TranslateOnce(shader.GetBytecode(), shader.GetBytecodeSize());
    if (!translation->myIsValid)
    {
        aOutWhy = "its module cannot be made into GLSL (" + translation->myError + ")";
        return false;
    }
    // aOutShader is changed only on success.
    aOutShader = std::move(shader);
    return true;
}

void RememberCached(std::uint64_t aModuleKey, Mend aMend)
{
    // The entry is built before taking the lock, so the map is locked only for the insert. An
    // earlier entry under the same key is replaced, dropping its mend or fresh module.
    auto module = std::make_shared<CachedModule>();
    module->myMend = std::move(aMend);
    std::lock_guard lock(ourCachedMutex);
    ourCachedModules[aModuleKey] = std::move(module);
}

bool IsCached(std::uint64_t aModuleKey)
{
    return FindCached(aModuleKey) != nullptr;
}

std::shared_ptr<const Shader> MendCached(std::uint64_t aModuleKey, const std::string& aWhy)
{
    const std::shared_ptr<CachedModule> module = FindCached(aModuleKey);
    if (!module)
        return nullptr;
    // Only this module's mutex is held while mending, so lookups of other modules are not blocked
    // by a slow mend.
    std::lock_guard lock(module->myMutex);
    if (!module->myIsMended)
    {
        module->myFresh = module->myMend ? module->myMend(aWhy) : nullptr;
        module->myIsMended = true;
        // Releases whatever the mend holds once it has run.
        module->myMend = nullptr;
    }
    // Null when the key was never remembered or the mend gave nothing; otherwise every caller gets
    // the same fresh Shader.
    return module->myFresh;
}
} // namespace ShaderCacheFile

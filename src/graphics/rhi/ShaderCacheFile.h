#pragma once
// A compiled-shader cache file: a 32-byte header that says what the module behind it is, then the
// SPIR-V module. The header is checked against the shader about to be used before anything reads
// the module, so a damaged, foreign, other-stage or out-of-date file is a stale cache.
//
// Layout (integers little-endian):
//   offset  size  field
//        0     4  magic "VCSO"
//        4     4  layout version (1)
//        8     4  stage: the ShaderType code (0 pixel, 1 vertex, 2 geometry)
//       12     4  module byte length: the bytes after the header
//       16     8  source hash: see SourceHasher
//       24     8  module checksum: 64-bit FNV-1a of the module's bytes
//       32     -  the SPIR-V module

#include "graphics/rhi/ShaderCacheGuard.h"
#include "graphics/rhi/ShaderType.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Shader;

namespace ShaderCacheFile
{
constexpr std::size_t HeaderSize = 32;
constexpr std::uint32_t LayoutVersion = 1;

// What the shader about to be used needs a cache file to be.
struct Key
{
    ShaderType myStage = ShaderType::Unknown;
    std::uint64_t mySourceHash = 0;
};

// The source hash: 64-bit FNV-1a over the compiler's options text, then each file the shader is
// made from (its source first, then its includes in the order the include scan reaches them),
// each as its byte count (8 bytes, little-endian) followed by its bytes. Paths take no part, so a
// moved tree keeps its cache.
class SourceHasher
{
public:
    SourceHasher();
    void AddFile(std::string_view someBytes);
    std::uint64_t Value() const { return myHash; }

private:
    void Add(std::string_view someBytes);
    std::uint64_t myHash;
};

// 64-bit FNV-1a: every single-byte change of the bytes changes it.
std::uint64_t Checksum(const void* someBytes, std::size_t aByteCount);

// The header for aKey followed by the module.
std::string Pack(const Key& aKey, const void* aModule, std::size_t aModuleSize);

// True when aFile's header matches aKey and the bytes behind it; aOutModule is then the module
// inside aFile. Otherwise false, and aOutWhy says in a few words what did not match.
bool Unpack(std::string_view aFile, const Key& aKey, std::string_view& aOutModule, std::string& aOutWhy);

// The shader in aFile: its header matches aKey (Unpack), the module behind it passes the validator
// and the limits (ShaderCompiler::CreateFromBytecode), is a shader of aKey's stage and SPIRV-Cross
// makes GLSL of it. Otherwise false, aOutShader is left as it was and aOutWhy says why. Logs
// nothing; any thread.
bool Read(std::string_view aFile, const Key& aKey, std::string_view aName, Shader& aOutShader, std::string& aOutWhy);

// Test seam: the next aCount calls of Read, from any thread, throw std::bad_alloc as an allocation
// a crafted module provokes would, so the callers' handling of a read that fails can be tested.
void SimulateReadFailures(unsigned aCount);

// A module Read took that a pipeline state cannot use later (a GL link that fails where Read could
// not try it, off the GL thread; an input the input layout does not feed) is a stale cache too. The
// loader that took it says how to mend it: warn naming the file and aWhy, compile the source,
// rewrite the file and give the fresh shader (null when the source does not compile).
using Mend = std::function<std::shared_ptr<const Shader>(const std::string& aWhy)>;

// The module of key aModuleKey (GlslTranslator::KeyOf its bytes) came from a cache file and aMend
// mends it; replaces what an earlier read of the same bytes left. Any thread.
void RememberCached(std::uint64_t aModuleKey, Mend aMend);

// Whether the module of aModuleKey came from a cache file (mended or not). Any thread.
bool IsCached(std::uint64_t aModuleKey);

// A start marks the cache folder (a file "start-<process id>.marker" holding the process's id and
// start time) while a module read from the cache may still stop it: from before the first module
// is read until every module read has been run by a draw that the GPU has finished. A draw that
// runs it not at all (every primitive clipped, culled or depth-tested away, a geometry stage that
// emits nothing: a particle system before its first particle, a light pass whose lights are all
// behind the camera) proves nothing where the GL counts runs; where it cannot, a finished frame
// that drew the module proves it. A module no check can judge (a loop bound that never ends, a
// module the driver crashes on) stops that start with the mark in place; the next start finds the
// mark of a process no longer running and discards the cache instead of using it again, so such a
// module costs one start. A module read and not run within UndrawnFrames frames stops holding the
// mark, drawn or not (a scene not visited, an emitter without a living particle, must not keep it
// up for ever); its GL program made, a read of it, or a draw that comes after UndrawnFrames frames
// without one (or is its first) raises the mark again, each time for UndrawnFrames frames or until
// a draw has run it. A start ended on purpose (a closed window, --frames) removes its mark.
//
// Only a regular file is a mark: anything else named like one (a pipe, a link, an empty folder)
// is removed with a warning, a folder holding files is left alone. A mark of a start that ended
// which cannot be removed (a read-only folder) is one warning and the cache used unguarded, as
// when this start's mark cannot be written.
constexpr unsigned UndrawnFrames = 600;

// One read of a module of aFolder's cache, from before it starts until it ends. Any thread.
class CachedRead
{
public:
    explicit CachedRead(const std::filesystem::path& aFolder);
    ~CachedRead();
    CachedRead(const CachedRead&) = delete;
    CachedRead& operator=(const CachedRead&) = delete;

    // True: the cache may be used (the folder is marked, or cannot be). False: a start that used
    // it did not finish, every ".cso" file in the folder has been removed and, the first time,
    // GetDiscardReason says why; reads answer false until the mark next comes down.
    bool IsAllowed() const { return myIsAllowed; }
    const std::string& GetDiscardReason() const { return myDiscardReason; }
    // What the look at the folder found and did that a person should hear, one line each.
    const std::vector<std::string>& GetWarnings() const { return myWarnings; }

    // The module of key aModuleKey (GlslTranslator::KeyOf its bytes) was taken: guarded from now.
    void Take(std::uint64_t aModuleKey);

private:
    std::filesystem::path myFolder;
    bool myIsAllowed = false;
    std::string myDiscardReason;
    std::vector<std::string> myWarnings;
};

// The guard of a module taken from the cache, for the GL stages made from it; null when the
// module is proven or no cache file gave it. Any thread.
std::shared_ptr<ModuleGuard> GuardOf(std::uint64_t aModuleKey);

// GL thread, after each frame is presented and the runs the GPU has counted are noted: when the
// frame drew guarded modules uncounted, aWaitForGpu is called and they are proven; the mark comes
// down when no module holds it and no read is under way.
void EndFrame(const std::function<void()>& aWaitForGpu);

// The start ends on purpose: this process's marks are removed and every guard forgotten. Any thread.
void EndUse();

// The fresh shader for a cached module a pipeline state refuses for aWhy: the first call mends it,
// the others (any thread, waiting for it) get the same shader. Null for a module no cache file gave
// or whose source does not compile.
std::shared_ptr<const Shader> MendCached(std::uint64_t aModuleKey, const std::string& aWhy);
} // namespace ShaderCacheFile

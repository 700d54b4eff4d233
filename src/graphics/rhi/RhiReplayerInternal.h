#pragma once
// What the replayer's files share: the sizes of its zero and upload buffers and two texture helpers.

#include "graphics/rhi/RhiReplayer.h"
#include "graphics/rhi/RhiTexture.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace
{
// Zeros for an empty constant-buffer register (the largest block a stage may declare) and for
// vertex inputs no buffer feeds.
constexpr GLsizeiptr ZeroUniformBytes = 65536;
constexpr GLsizeiptr ZeroVertexBytes = 1024;
constexpr GLuint ZeroVertexBinding = 2;
constexpr std::uint64_t RingSegmentBytes = 256u << 10;
constexpr std::uint64_t RingBytes = 4 * RingSegmentBytes;

inline GLuint TextureName(const RhiTexture* aTexture)
{
    return aTexture ? aTexture->GetGLName() : 0;
}

// The texture that owns a view's GL name.
inline const RhiTexture* OwnerOf(const RhiTexture& aTexture)
{
    const RhiTexture* owner = &aTexture;
    while (owner->GetViewed())
        owner = owner->GetViewed().get();
    return owner;
}
} // namespace

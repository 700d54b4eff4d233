#pragma once
// What the RHI checks of a read ".dds" file before it makes a texture of it: the format, the
// sizes, the level and slice counts and the bytes each upload will read. GL-free, so it runs on
// the thread that loads the file (a worker's texture is made later on the GL thread, where a
// refusal would go unseen) and in the loader's fuzzer.

#include "assets/DDSFile.h"

#include <cstdint>
#include <string>

struct RhiGLFormat;

// Ok, or the refusal with a line saying what is wrong in anOutReason. aMaxTextureSize is the
// device's limit for 1-D and 2-D sizes; volumes stop at 2048.
DDS::Result CheckDDSTexture(const DDS::TextureData& aTexture, std::uint32_t aMaxTextureSize, std::string& anOutReason);

// The bytes GL reads for one image of aWidth x aHeight x aDepth texels in this format, packed
// rows (unpack alignment 1).
std::uint64_t GLUploadByteCount(const RhiGLFormat& aFormat, std::uint32_t aWidth, std::uint32_t aHeight,
                                std::uint32_t aDepth);

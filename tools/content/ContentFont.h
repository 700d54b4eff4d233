#pragma once
// The font the content tool rasterises text with (DejaVu Sans Mono), read once per step.

#include <stb_truetype.h>

#include <vector>

namespace Content
{
struct LoadedFont
{
    std::vector<unsigned char> myFile;
    stbtt_fontinfo myInfo{};
};

// The font file, a system file that the steps read beside the asset tree.
const char* ContentFontFile();
// False, with a line naming the file and its package, when the font cannot be read.
bool LoadContentFont(LoadedFont& anOutFont);
} // namespace Content

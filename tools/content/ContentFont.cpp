/*
 * Reads the font file whole into a LoadedFont's byte buffer and sets up its stb_truetype info from
 * the first font in that file; the path is also exposed so that the run can hash the font among
 * its sources.
 */
#include "ContentFont.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
constexpr const char* theFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
} // namespace

const char* Content::ContentFontFile()
{
    return theFontFile;
}

bool Content::LoadContentFont(LoadedFont& anOutFont)
{
    std::ifstream file(theFontFile, std::ios::binary);
    anOutFont.myFile.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // myInfo keeps pointing into myFile, so the buffer must outlive the info and must not be
    // reallocated; an empty read is refused before the library sees it.
    if (anOutFont.myFile.empty() || !stbtt_InitFont(&anOutFont.myInfo, anOutFont.myFile.data(),
                                                    stbtt_GetFontOffsetForIndex(anOutFont.myFile.data(), 0)))
    {
        std::fprintf(stderr, "vimo_content: cannot read the font %s (Debian package fonts-dejavu-core)\n", theFontFile);
        return false;
    }
    return true;
}

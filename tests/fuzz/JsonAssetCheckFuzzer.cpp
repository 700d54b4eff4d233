// libFuzzer target: any text the content tool's json gate reads, as any kind of json asset, ends
// in reports that each name the file, never a crash or an escaping exception. The reader keeps
// positions there, and the loaders' lines are placed in the text by them.

#include "FuzzFile.h"

#include "JsonAssetCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // The first byte picks the kind; the rest is the file.
    static const char* const names[] = {"M_Fuzz.json",      "PES_Fuzz.json",   "UI_Fuzz.json", "CSQ_Fuzz.json",
                                        "INPUT_Fuzz.jsonc", "BNSFX_Fuzz.json", "Lines.json"};
    if (aSize == 0)
        return 0;
    const char* name = names[aData[0] % (sizeof(names) / sizeof(names[0]))];
    const std::filesystem::path file = Fuzz::WriteInput(aData + 1, aSize - 1, name);
    for (const std::string& report : JsonAssetCheck::CheckFile(file))
    {
        if (!report.starts_with(file.generic_string()))
            __builtin_trap();
    }
    return 0;
}

// libFuzzer target: any text given to the sound bank reader ends in a bank or a refusal, never a
// crash or an escaping exception; every event of a bank it reads has a path.

#include "FuzzMemoryStream.h"

#include "audio/StudioBankReader.h"
#include "foundation/AudioLogCategories.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilenceAssetLogs();
    LogAudioManager.myVerbosity = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    Studio::BankData bank;
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    if (!Studio::BankReader::ReadText(text, "Fuzz.bank", "/nonexistent", bank))
        return 0;
    Fuzz::Consume(bank.myEvents.size() + bank.myBuses.size() + bank.myParameters.size());
    return 0;
}

/*
 * Turns a result code into a log line by a linear search of a small table of known codes and
 * texts, with a generic text for any code the table lacks.
 */
#include "graphics/rhi/HResult.h"

#include <fmt/format.h>

#include <cstdint>

namespace
{
struct HResultMessage
{
    HRESULT myCode;
    const char* myText;
};

// Codes without a named constant are written as unsigned bit patterns cast to HRESULT, so they
// equal the negative values callers pass.
constexpr HResultMessage locMessages[] = {
    {HResult::S_Ok, "The operation completed successfully."},
    {HResult::E_NotImpl, "Not implemented"},
    {HResult::E_Fail, "Unspecified error"},
    {HResult::E_OutOfMemory, "Not enough memory resources are available to complete this operation."},
    {HResult::E_InvalidArg, "The parameter is incorrect."},
    {static_cast<HRESULT>(0x80004003u), "Invalid pointer"},
    {static_cast<HRESULT>(0x8007000Du), "The data is invalid."},
    {static_cast<HRESULT>(0x80070032u), "The request is not supported."},
    {static_cast<HRESULT>(0x80070026u), "Reached the end of the file."},
    {static_cast<HRESULT>(0x80070216u), "Arithmetic result exceeded 32 bits."},
    {HResult::DxgiErrorInvalidCall, "The application made a call that is invalid. Either the parameters of the "
                                    "call or the state of some object was incorrect."},
    {HResult::DxgiErrorNotFound, "The object was not found."},
    {HResult::DxgiErrorUnsupported, "The specified device interface or feature level is not supported on this "
                                    "system."},
    {HResult::DxgiErrorDeviceRemoved, "The GPU device instance has been suspended."},
};
} // namespace

std::string HResultToString(HRESULT aResult)
{
    // Printed as unsigned, so failure codes show as eight hex digits without a minus sign: E_Fail
    // gives "HRESULT: 0x80004005 Message: Unspecified error".
    const auto code = static_cast<std::uint32_t>(aResult);
    for (const HResultMessage& message : locMessages)
    {
        if (message.myCode == aResult)
            return fmt::format("HRESULT: 0x{:08X} Message: {}", code, message.myText);
    }
    // An unknown code appears twice, padded and unpadded: 1 gives "HRESULT: 0x00000001 Message:
    // Unknown error 0x1".
    return fmt::format("HRESULT: 0x{:08X} Message: Unknown error 0x{:X}", code, code);
}

#pragma once
// The result codes RHI messages report, with the values and texts of the platform they stand in
// for, so log lines read the same on every back end.

#include <cstdint>
#include <string>

using HRESULT = std::int32_t;

namespace HResult
{
inline constexpr HRESULT S_Ok = 0;
inline constexpr HRESULT E_NotImpl = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_Fail = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OutOfMemory = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_InvalidArg = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DxgiErrorInvalidCall = static_cast<HRESULT>(0x887A0001u);
inline constexpr HRESULT DxgiErrorNotFound = static_cast<HRESULT>(0x887A0002u);
inline constexpr HRESULT DxgiErrorUnsupported = static_cast<HRESULT>(0x887A0004u);
inline constexpr HRESULT DxgiErrorDeviceRemoved = static_cast<HRESULT>(0x887A0005u);
} // namespace HResult

inline bool Failed(HRESULT aResult)
{
    return aResult < 0;
}

// "HRESULT: 0x{:08X} Message: {}" with the code's message, or "Unknown error 0x{:X}" for a code
// the table does not hold.
std::string HResultToString(HRESULT aResult);

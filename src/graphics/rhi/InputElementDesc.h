#pragma once
// One element of a vertex input layout. Elements carry no byte offset: each follows the previous
// one in its slot.

#include <cstdint>
#include <string>

struct InputElementDesc
{
    std::string mySemanticName;
    std::uint32_t mySemanticIndex = 0;
    std::uint32_t myFormat = 0;        // DXGI format number
    std::uint32_t myInputSlot = 0;     // 0 or 1
    std::uint8_t myClassification = 0; // 0 per vertex, 1 per instance
    std::uint32_t myInstanceStepRate = 0;
};

#pragma once
// "Game Info Buffer", slot 8, 48 bytes: created at start-up, uploaded by no pass yet.

cbuffer GameInfoBuffer : register(b8)
{
    float4 GI_Values[3];
};

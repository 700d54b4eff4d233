#pragma once
// "Cascade Buffer", slot 5, 16 bytes: created for cascaded shadows, which no pass uploads yet.

cbuffer CascadeBuffer : register(b5)
{
    float4 CB_CascadeSplits;
};

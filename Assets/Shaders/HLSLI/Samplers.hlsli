#pragma once
// The engine's nine samplers at their registers; every command list binds them all to the pixel
// stage before its first pass.

SamplerState TrilinearWrap : register(s0);
SamplerState TrilinearClamp : register(s1);
SamplerState PointWrap : register(s2);
SamplerState PointClamp : register(s3);
SamplerState LinearWrap : register(s4);
SamplerState LinearClamp : register(s5);
SamplerComparisonState ShadowSampler : register(s6);
SamplerState LinearPointWrap : register(s7);
SamplerState LinearPointClamp : register(s8);

// A video picture onto the back buffer. t0 is a power-of-two texture holding the picture at its
// top-left; the picture is scaled to fit the back buffer keeping its aspect ratio, centred, black
// around it.
#include "../HLSLI/FullScreen.hlsli"
#include "../HLSLI/Samplers.hlsli"
#include "../Buffers/VideoPlayerBuffer.hlsli"

Texture2D VideoTexture : register(t0);

float4 main(FullScreenToPixel input) : SV_Target
{
    const float2 video = float2(max(VP_VideoSize, int2(1, 1)));
    const float2 screen = float2(max(VP_BackBufferSize, uint2(1, 1)));
    // The picture's size on screen as a fraction of the screen.
    const float fit = min(screen.x / video.x, screen.y / video.y);
    const float2 extent = video * fit / screen;
    const float2 place = (input.UV - (1.0f - extent) * 0.5f) / extent;
    if (any(place < 0.0f) || any(place > 1.0f))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);

    uint width = 1;
    uint height = 1;
    VideoTexture.GetDimensions(width, height);
    // Stay half a texel inside the picture so filtering never reaches the unused texture area.
    const float2 textureSize = float2(max(width, 1u), max(height, 1u));
    const float2 texel = clamp(place * video, 0.5f, video - 0.5f);
    return float4(VideoTexture.Sample(LinearClamp, texel / textureSize).rgb, 1.0f);
}

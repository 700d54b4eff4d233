// A sprite's one vertex, handed unchanged to "Sprite_GS", which makes its quad.
#include "../HLSLI/SpriteVertex.hlsli"

SpriteVertex main(SpriteVertex input)
{
    return input;
}

// A sprite's one vertex, handed unchanged to "Sprite_GS", which makes its quad.
#include "SpriteVertex.hlsli"

SpriteVertex main(SpriteVertex input)
{
    return input;
}

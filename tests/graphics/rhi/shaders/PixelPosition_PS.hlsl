// Red: the row, green: whether the position is the pixel's centre, blue: the column.
float4 main(float4 position : SV_Position) : SV_Target
{
    float centred = (frac(position.x) == 0.5 && frac(position.y) == 0.5) ? 1.0 : 0.0;
    return float4((position.y - 0.5) / 255.0, centred, (position.x - 0.5) / 255.0, 1.0);
}

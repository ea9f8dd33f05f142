#version 430 core
// One corner of a draw object's quad: the position comes in normalised device
// coordinates, the texture coordinate with (0, 0) at the picture's top left.
// Mirroring flips the texture coordinate: u' = 1 - u when the horizontal flag
// is set, v' = 1 - v when the vertical one is. Each flag is one byte.
struct QVDrawObjectVertex
{
    vec4 position;
    vec2 textureCoordinate;
    vec2 padding;
};

layout(std430, binding = 0) readonly buffer Corners
{
    QVDrawObjectVertex corners[4];
};
layout(std430, binding = 3) readonly buffer HorizontalMirror
{
    uint horizontalMirror;
};
layout(std430, binding = 4) readonly buffer VerticalMirror
{
    uint verticalMirror;
};

out vec2 textureCoordinate;

void main()
{
    QVDrawObjectVertex corner = corners[gl_VertexID];
    vec2 coordinate = corner.textureCoordinate;
    if ((horizontalMirror & 0xFFu) != 0u)
        coordinate.x = 1.0 - coordinate.x;
    if ((verticalMirror & 0xFFu) != 0u)
        coordinate.y = 1.0 - coordinate.y;
    textureCoordinate = coordinate;
    gl_Position = corner.position;
}

#version 430 core
// The picture at the interpolated texture coordinate, every channel times the
// opacity: colour = texture(picture, uv) * alpha. The picture's colours are
// premultiplied, so blending one / one-minus-source-alpha lays it over what
// the canvas holds.
layout(binding = 0) uniform sampler2D picture;
layout(std430, binding = 8) readonly buffer Opacity
{
    float alpha;
};

in vec2 textureCoordinate;
layout(location = 0) out vec4 colour;

void main()
{
    colour = texture(picture, textureCoordinate) * alpha;
}

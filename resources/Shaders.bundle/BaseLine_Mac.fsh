#version 150 core
// The render colour with the flow as its alpha, premultiplied.

uniform vec4 a_color;

out vec4 fragColor;

void main()
{
    fragColor = vec4(a_color.rgb * a_color.a, a_color.a);
}

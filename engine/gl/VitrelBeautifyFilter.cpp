#include "engine/gl/VitrelBeautifyFilter.h"

namespace engine {

// A bilateral mean over a 9 x 9 neighbourhood, taken at every second pixel
// (spatial sigma four pixels, range sigma 0.1), is blended back towards the
// picture by smoothstep(0.2, 0.5) of the Sobel gradient of the luminance.
VitrelBeautifyFilter::VitrelBeautifyFilter()
    : VitrelEffectFilter(QStringLiteral(R"(void main()
{
    vec4 colour = neighbour(ivec2(0));
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec3 near = neighbour(2 * ivec2(i, j)).rgb;
            vec3 difference = near - colour.rgb;
            float w = exp(-0.125 * float(i * i + j * j) - 50.0 * dot(difference, difference));
            sum += w * near;
            weights += w;
        }
    }
    float tl = luminance(neighbour(ivec2(-1, -1)));
    float t = luminance(neighbour(ivec2(0, -1)));
    float tr = luminance(neighbour(ivec2(1, -1)));
    float l = luminance(neighbour(ivec2(-1, 0)));
    float r = luminance(neighbour(ivec2(1, 0)));
    float bl = luminance(neighbour(ivec2(-1, 1)));
    float b = luminance(neighbour(ivec2(0, 1)));
    float br = luminance(neighbour(ivec2(1, 1)));
    vec2 gradient = vec2(tr + 2.0 * r + br - tl - 2.0 * l - bl, bl + 2.0 * b + br - tl - 2.0 * t - tr);
    float mask = smoothstep(0.2, 0.5, length(gradient));
    fragColor = vec4(mix(sum / weights, colour.rgb, mask), colour.a);
}
)"))
{}

} // namespace engine

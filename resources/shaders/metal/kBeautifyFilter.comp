#version 430
// Beautify: skin smoothed, edges kept. An edge-preserving (bilateral) mean
// over a 9 x 9 neighbourhood, taken at every second pixel, is blended back
// towards the picture where a Sobel edge mask finds edges:
//   w(i, j)  = exp(-(i^2 + j^2) / 8) exp(-50 |c(2i, 2j).rgb - c(0, 0).rgb|^2),  i, j in -2..2
//   s        = sum w c(2i, 2j).rgb / sum w
//   e        = |Sobel of l(c) over the 3 x 3 pixels about gid|
//   m        = smoothstep(0.2, 0.5, e)
//   out      = (mix(s, c(0, 0).rgb, m), c(0, 0).a)
// c(dx, dy) is the input pixel at (gid + (dx, dy)) * inputSize / outputSize,
// clamped to the picture; l(p) = 0.3 p.r + 0.59 p.g + 0.11 p.b.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

vec4 neighbour(ivec2 gid, ivec2 size, ivec2 offset)
{
    ivec2 inputSize = textureSize(inputTexture, 0);
    ivec2 position = clamp((gid + offset) * inputSize / size, ivec2(0), inputSize - 1);
    return texelFetch(inputTexture, position, 0);
}

float luminance(vec4 colour)
{
    return dot(colour.rgb, vec3(0.3, 0.59, 0.11));
}

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = neighbour(gid, size, ivec2(0));
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec3 near = neighbour(gid, size, 2 * ivec2(i, j)).rgb;
            vec3 difference = near - colour.rgb;
            float w = exp(-0.125 * float(i * i + j * j) - 50.0 * dot(difference, difference));
            sum += w * near;
            weights += w;
        }
    }
    float tl = luminance(neighbour(gid, size, ivec2(-1, -1)));
    float t = luminance(neighbour(gid, size, ivec2(0, -1)));
    float tr = luminance(neighbour(gid, size, ivec2(1, -1)));
    float l = luminance(neighbour(gid, size, ivec2(-1, 0)));
    float r = luminance(neighbour(gid, size, ivec2(1, 0)));
    float bl = luminance(neighbour(gid, size, ivec2(-1, 1)));
    float b = luminance(neighbour(gid, size, ivec2(0, 1)));
    float br = luminance(neighbour(gid, size, ivec2(1, 1)));
    vec2 gradient = vec2(tr + 2.0 * r + br - tl - 2.0 * l - bl, bl + 2.0 * b + br - tl - 2.0 * t - tr);
    float mask = smoothstep(0.2, 0.5, length(gradient));
    imageStore(outputTexture, gid, vec4(mix(sum / weights, colour.rgb, mask), colour.a));
}

#version 430
// "Soft": a Gaussian blur with sigma 2 over a 9 x 9 window. With c(dx, dy)
// the input pixel at gid * inputSize / outputSize + (dx, dy), clamped to the
// picture, and w(dx, dy) = exp(-(dx^2 + dy^2) / 8):
//   out = sum(w c) / sum(w)   over -4 <= dx, dy <= 4
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

const int kSoftRadius = 4;
const float kSoftTwoSigmaSquared = 8.0;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    ivec2 inputSize = textureSize(inputTexture, 0);
    ivec2 centre = gid * inputSize / size;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int dy = -kSoftRadius; dy <= kSoftRadius; ++dy) {
        for (int dx = -kSoftRadius; dx <= kSoftRadius; ++dx) {
            float w = exp(-float(dx * dx + dy * dy) / kSoftTwoSigmaSquared);
            sum += w * texelFetch(inputTexture, clamp(centre + ivec2(dx, dy), ivec2(0), inputSize - 1), 0);
            weights += w;
        }
    }
    imageStore(outputTexture, gid, sum / weights);
}

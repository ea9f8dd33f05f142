#version 430
// Blurred background: the clip window of the input, mirrored as flagged,
// blurred with the node's sample table, over the whole output.
// The output pixel centre p = (gid + 0.5) / outputSize (x -> 1 - x when the
// horizontal flag is set, y -> 1 - y when the vertical one is) stands for the
// input point c = clip.xy + p * clip.zw. The table's offsets are in input
// pixels: with the input's size S,
//   out = sum_i w_i * input(c + (a_i, b_i) / S),
// bilinear, clamp to edge, over the records i < min(count, table length);
// without records (no table yet, or a negative radius) out = input(c).
// Tables that fit a uniform block are read as one (the same record for every
// invocation at once); larger ones as a storage buffer.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

struct Sample
{
    vec2 offset;
    float weight;
    float unused;
};

const int kUniformSamples = 4096; // 64 KB, the most a uniform block holds here
layout(std140, binding = 0) uniform SampleBlock { vec4 uniformSamples[kUniformSamples]; };
layout(std430, binding = 0) readonly buffer SampleTable { Sample samples[]; };
layout(std140, binding = 1) uniform SampleCount { int sampleCount; };
// Flags are one byte each: the low byte of the word.
layout(std140, binding = 2) uniform HorizontalMirror { uint horizontalMirror; };
layout(std140, binding = 3) uniform VerticalMirror { uint verticalMirror; };
layout(std140, binding = 4) uniform ClipRect { vec4 clipRect; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 p = (vec2(gid) + 0.5) / vec2(size);
    if ((horizontalMirror & 0xffu) != 0u)
        p.x = 1.0 - p.x;
    if ((verticalMirror & 0xffu) != 0u)
        p.y = 1.0 - p.y;
    vec2 centre = clipRect.xy + p * clipRect.zw;
    vec2 texel = 1.0 / vec2(max(textureSize(inputTexture, 0), ivec2(1)));
    int count = min(sampleCount, samples.length());
    vec4 colour = vec4(0.0);
    if (count <= kUniformSamples) {
        for (int i = 0; i < count; ++i)
            colour += uniformSamples[i].z * texture(inputTexture, centre + uniformSamples[i].xy * texel);
    } else {
        for (int i = 0; i < count; ++i)
            colour += samples[i].weight * texture(inputTexture, centre + samples[i].offset * texel);
    }
    if (count <= 0)
        colour = texture(inputTexture, centre);
    imageStore(outputTexture, gid, colour);
}

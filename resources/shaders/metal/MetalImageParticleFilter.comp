#version 430
// Particle overlay: the particle frame is screened over the clip. With c the
// clip's pixel at gid * inputSize / outputSize, f the particle frame sampled
// with the node's sampler at (gid + 0.5) / size (bilinear, clamp to edge;
// black when there is no frame) and k = clamp(opacity, 0, 1):
//   out.rgb = c.rgb + k f.rgb (1 - c.rgb), out.a = c.a
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(binding = 4) uniform sampler2D particleTexture;
layout(std430, binding = 0) readonly buffer Opacity { float opacity; };

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 clip = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    vec3 particle = texture(particleTexture, (vec2(gid) + 0.5) / vec2(size)).rgb;
    float k = clamp(opacity, 0.0, 1.0);
    imageStore(outputTexture, gid, vec4(clip.rgb + k * particle * (1.0 - clip.rgb), clip.a));
}

#version 430
// Fish-eye: the centre magnified twice, the corners kept in place.
// In output pixels about c = outputSize / 2, scaled by the half diagonal
// D = |c|, the pixel centre p = (gid + 0.5 - c) / D (|p| <= 1) reads the
// input at the radius |p| / (1 + sqrt(1 - |p|^2)):
//   out = input((c + D p / (1 + sqrt(max(0, 1 - |p|^2)))) / outputSize),
// bilinear, clamp to edge.
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 centre = vec2(size) * 0.5;
    float halfDiagonal = length(centre);
    vec2 p = (vec2(gid) + 0.5 - centre) / halfDiagonal;
    vec2 q = halfDiagonal * p / (1.0 + sqrt(max(0.0, 1.0 - dot(p, p))));
    imageStore(outputTexture, gid, texture(inputTexture, (centre + q) / vec2(size)));
}

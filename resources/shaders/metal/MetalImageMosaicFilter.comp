#version 430
// Mosaic over a region of the picture, in seven patterns.
// In output pixels, with p = gid + 0.5, the region's corner o = (startX, startY) * size,
// its extent e = (width, height) * size and centre c = o + e / 2, s = max(strength, 1)
// the cell size and a = rotation in radians (0 until set):
//   q  = R(-a) (p - c) + e / 2                 grid position, turned about the region's centre
//   cell size: (4s, s) for pattern 5, (s, 4s) for pattern 6, else (s, s)
//   qc = (floor(q / cell) + 0.5) * cell        the cell's centre; for pattern 2 (hexagons)
//        the nearer (the first on a tie) of that on the lattice L = (s, 1.7320508 s) and
//        (floor((q - L/2) / L) + 0.5) * L + L/2
//   m  = S(c + R(a) (qc - e / 2))              the cell's colour, S sampling the input with
//                                               the node's sampler at that pixel position
//   r  = |q - qc|, i = the input pixel at gid * inputSize / size
//   pattern 1 (circles): m.rgb *= mix(0.25, 1, clamp(s/2 - r + 0.5, 0, 1))
//   pattern 3 (bokeh):   m.rgb = mix(0.5 i.rgb, m.rgb, f^2), f = clamp(1 - r / (0.75 s), 0, 1)
//   pattern 4 (grain):   m.rgb = clamp(m.rgb + (n / 255 - 0.5) * 0.12, 0, 1), n = grainHash(gid) & 255
//   patterns 0, 2, 5, 6 (and any other code): m as it is
//   coverage = the part of the pixel square [gid, gid + 1] inside the region (per axis, multiplied)
//   out = mix(i, m, coverage * clamp(alpha / 100, 0, 1))
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer Strength { float strength; };
layout(std430, binding = 1) readonly buffer Alpha { float alpha; };
layout(std430, binding = 2) readonly buffer StartX { float startX; };
layout(std430, binding = 3) readonly buffer StartY { float startY; };
layout(std430, binding = 4) readonly buffer RegionWidth { float regionWidth; };
layout(std430, binding = 5) readonly buffer RegionHeight { float regionHeight; };
layout(std430, binding = 6) readonly buffer Rotation { float rotation[]; };
layout(std430, binding = 7) readonly buffer MosaicType { int mosaicType; };

uint grainHash(ivec2 pixel)
{
    uint h = uint(pixel.x) * 1973u + uint(pixel.y) * 9277u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return h ^ (h >> 15);
}

vec2 turned(vec2 v, float cosine, float sine)
{
    return vec2(cosine * v.x - sine * v.y, sine * v.x + cosine * v.y);
}

vec2 cellCentre(vec2 q, vec2 cell)
{
    return (floor(q / cell) + 0.5) * cell;
}

void main()
{
    ivec2 isize = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= isize.x || gid.y >= isize.y)
        return;
    vec2 size = vec2(isize);
    vec4 original = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / isize, 0);

    vec2 p = vec2(gid) + 0.5;
    vec2 origin = vec2(startX, startY) * size;
    vec2 extent = vec2(regionWidth, regionHeight) * size;
    vec2 centre = origin + extent * 0.5;
    vec2 covered = clamp(min(p + 0.5, origin + extent) - max(p - 0.5, origin), 0.0, 1.0);
    float coverage = covered.x * covered.y;

    float angle = rotation.length() > 0 ? rotation[0] : 0.0;
    float cosine = cos(angle);
    float sine = sin(angle);
    float s = max(strength, 1.0);
    vec2 q = turned(p - centre, cosine, -sine) + extent * 0.5;

    vec2 qc;
    if (mosaicType == 2) {
        vec2 lattice = vec2(s, 1.7320508 * s);
        vec2 a = cellCentre(q, lattice);
        vec2 b = cellCentre(q - lattice * 0.5, lattice) + lattice * 0.5;
        qc = dot(q - a, q - a) <= dot(q - b, q - b) ? a : b;
    } else {
        vec2 cell = mosaicType == 5 ? vec2(4.0 * s, s) : mosaicType == 6 ? vec2(s, 4.0 * s) : vec2(s);
        qc = cellCentre(q, cell);
    }
    vec2 sampled = centre + turned(qc - extent * 0.5, cosine, sine);
    vec4 mosaic = texture(inputTexture, sampled / size);

    float r = length(q - qc);
    if (mosaicType == 1) {
        mosaic.rgb *= mix(0.25, 1.0, clamp(0.5 * s - r + 0.5, 0.0, 1.0));
    } else if (mosaicType == 3) {
        float f = clamp(1.0 - r / (0.75 * s), 0.0, 1.0);
        mosaic.rgb = mix(0.5 * original.rgb, mosaic.rgb, f * f);
    } else if (mosaicType == 4) {
        float grain = float(grainHash(gid) & 255u) / 255.0 - 0.5;
        mosaic.rgb = clamp(mosaic.rgb + grain * 0.12, 0.0, 1.0);
    }
    imageStore(outputTexture, gid, mix(original, mosaic, coverage * clamp(alpha / 100.0, 0.0, 1.0)));
}

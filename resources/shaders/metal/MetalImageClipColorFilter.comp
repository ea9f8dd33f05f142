#version 430
// A clip's colour adjustments, step by step, each clamped to 0..1. With c
// the input pixel (its alpha kept):
//   hue turn    c = H (c, 1)                     H the hue matrix
//   saturation  c = S (c, 1)                     S the saturation matrix
//   exposure    c = c e                          e = 2^exposure
//   brightness  c = c + b
//   contrast    c = (c - 0.5) k + 0.5
//   sharpening  c = c (1 + 4 s) - s (l + r + t + d)   the four neighbours
//               taken through the steps above (edges repeat)
//   highlights and shadows, with l = 0.3 (c.r + c.g + c.b),
//               p = 1 / (shadows + 1), q = 1 / (2 - highlights):
//               sh = clamp(l^p - 0.76 l^2p - l, 0, 1)
//               hi = clamp(1 - ((1 - l)^q - 0.8 (1 - l)^2q) - l, -1, 0)
//               c = c (l + sh + hi) / l where l > 0
//   white balance  c = c (warm, 1, cool)
// The input pixel is the one at gid * inputSize / outputSize (whole numbers).
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std140, binding = 0) uniform ClipColor {
    mat4 hueMatrix;
    mat4 saturationMatrix;
    float exposureGain;
    float brightness;
    float contrast;
    float sharpness;
    float shadows;
    float highlights;
    float warmGain;
    float coolGain;
};

vec3 colourSteps(vec3 c)
{
    c = clamp((hueMatrix * vec4(c, 1.0)).rgb, 0.0, 1.0);
    c = clamp((saturationMatrix * vec4(c, 1.0)).rgb, 0.0, 1.0);
    c = clamp(c * exposureGain, 0.0, 1.0);
    c = clamp(c + brightness, 0.0, 1.0);
    return clamp((c - 0.5) * contrast + 0.5, 0.0, 1.0);
}

vec3 inputAt(ivec2 at, ivec2 size)
{
    ivec2 inputSize = textureSize(inputTexture, 0);
    return texelFetch(inputTexture, clamp(at * inputSize / size, ivec2(0), inputSize - 1), 0).rgb;
}

void main()
{
    ivec2 size = imageSize(outputTexture);
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec4 colour = texelFetch(inputTexture, gid * textureSize(inputTexture, 0) / size, 0);
    vec3 c = colourSteps(colour.rgb);
    if (sharpness != 0.0) {
        vec3 around = colourSteps(inputAt(clamp(gid - ivec2(1, 0), ivec2(0), size - 1), size)) +
                      colourSteps(inputAt(clamp(gid + ivec2(1, 0), ivec2(0), size - 1), size)) +
                      colourSteps(inputAt(clamp(gid - ivec2(0, 1), ivec2(0), size - 1), size)) +
                      colourSteps(inputAt(clamp(gid + ivec2(0, 1), ivec2(0), size - 1), size));
        c = clamp(c * (1.0 + 4.0 * sharpness) - around * sharpness, 0.0, 1.0);
    }
    float l = dot(c, vec3(0.3));
    float p = 1.0 / (shadows + 1.0);
    float q = 1.0 / (2.0 - highlights);
    float shadow = clamp(pow(l, p) - 0.76 * pow(l, 2.0 * p) - l, 0.0, 1.0);
    float highlight = clamp(1.0 - (pow(1.0 - l, q) - 0.8 * pow(1.0 - l, 2.0 * q)) - l, -1.0, 0.0);
    if (l > 0.0)
        c = clamp(c * ((l + shadow + highlight) / l), 0.0, 1.0);
    c = clamp(c * vec3(warmGain, 1.0, coolGain), 0.0, 1.0);
    imageStore(outputTexture, gid, vec4(c, colour.a));
}

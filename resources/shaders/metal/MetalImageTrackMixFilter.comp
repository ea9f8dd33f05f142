#version 430
// The export's final picture: the canvas (input 2) over the tracks (input 1)
// over the background, every layer with premultiplied alpha:
//   c = background
//   c = tracks + c (1 - tracks.a)     when the tracks are bound
//   c = canvas + c (1 - canvas.a)     when the canvas is bound
// Inputs are sampled bilinearly at the output pixel's normalised centre.
layout(local_size_x = 16, local_size_y = 16) in;

layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;
layout(binding = 1) uniform sampler2D tracksTexture;
layout(binding = 2) uniform sampler2D canvasTexture;
layout(std140, binding = 0) uniform Mix {
    vec4 background; // premultiplied; transparent for none
    int hasTracks;
    int hasCanvas;
};

void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(outputTexture);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    vec2 p = (vec2(gid) + 0.5) / vec2(size);
    vec4 colour = background;
    if (hasTracks != 0) {
        vec4 tracks = texture(tracksTexture, p);
        colour = tracks + colour * (1.0 - tracks.a);
    }
    if (hasCanvas != 0) {
        vec4 canvas = texture(canvasTexture, p);
        colour = canvas + colour * (1.0 - canvas.a);
    }
    imageStore(outputTexture, gid, clamp(colour, 0.0, 1.0));
}

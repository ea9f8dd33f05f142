#include "platform/gl/GLThread.h"

#include "MetalDeviceFixture.h"

#include <QOpenGLFunctions_4_3_Core>

namespace platform::metal {

namespace {

// Corners from vertex buffer slot 0; the colour from fragment buffer slot 0.
const QByteArray kCornersVertex = R"(#version 430
layout(std430, binding = 0) readonly buffer Corners { vec2 corners[]; };
void main()
{
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

const QByteArray kColourFragment = R"(#version 430
layout(std430, binding = 8) readonly buffer Colour { vec4 colour; };
out vec4 fragmentColour;
void main()
{
    fragmentColour = colour;
}
)";

using MetalRenderTest = MetalDeviceTest;

// A 4x multisampled target cleared to blue gets a half-transparent red quad
// over its top half, blended one / one-minus-source-alpha, resolved into a
// single-sample texture: clip space y = 1 is row 0, the top row.
TEST_F(MetalRenderTest, DrawsBlendedIntoAClearedMultisampleTargetAndResolvesTopRowFirst)
{
    writeShader(QStringLiteral("test_corners.vert"), kCornersVertex);
    writeShader(QStringLiteral("test_colour.frag"), kColourFragment);
    RenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = library->newFunctionWithName(QStringLiteral("test_corners"));
    descriptor.fragmentFunction = library->newFunctionWithName(QStringLiteral("test_colour"));
    descriptor.sampleCount = 4;
    descriptor.colorAttachment.blendingEnabled = true;
    descriptor.colorAttachment.sourceRGBBlendFactor = BlendFactor::One;
    descriptor.colorAttachment.sourceAlphaBlendFactor = BlendFactor::One;
    descriptor.colorAttachment.destinationRGBBlendFactor = BlendFactor::OneMinusSourceAlpha;
    descriptor.colorAttachment.destinationAlphaBlendFactor = BlendFactor::OneMinusSourceAlpha;
    QString error;
    RenderPipelineStatePtr state = device->newRenderPipelineState(descriptor, &error);
    ASSERT_TRUE(state) << error.toStdString();

    const std::size_t side = 8;
    TextureDescriptor targetDescriptor =
        TextureDescriptor::texture2D(PixelFormat::BGRA8Unorm, side, side, false);
    targetDescriptor.textureType = TextureType::Type2DMultisample;
    targetDescriptor.sampleCount = 4;
    targetDescriptor.storageMode = StorageMode::Private;
    targetDescriptor.usage = TextureUsageRenderTarget;
    TexturePtr target = device->newTexture(targetDescriptor);
    TexturePtr resolved = texture(PixelFormat::BGRA8Unorm, side, side);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->sampleCount(), 4u);

    RenderPassDescriptor pass;
    pass.colorAttachment.texture = target;
    pass.colorAttachment.resolveTexture = resolved;
    pass.colorAttachment.loadAction = LoadAction::Clear;
    pass.colorAttachment.storeAction = StoreAction::MultisampleResolve;
    pass.colorAttachment.clearColor = {0, 0, 1, 1};
    const float corners[8] = {-1, 1, 1, 1, -1, 0, 1, 0};
    const float colour[4] = {1, 0, 0, 0.5f};

    CommandBufferPtr buffer = queue->commandBuffer();
    RenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass);
    ASSERT_TRUE(encoder);
    encoder->setRenderPipelineState(state);
    encoder->setViewport({0, 0, double(side), double(side), 0, 1});
    encoder->setVertexBuffer(device->newBufferWithBytes(corners, sizeof corners), 0, 0);
    encoder->setFragmentBuffer(device->newBufferWithBytes(colour, sizeof colour), 0, 0);
    encoder->drawPrimitives(PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    buffer->commit();

    const std::vector<uint8_t> bytes = readBack(resolved);
    for (std::size_t y = 0; y < side; ++y) {
        const uint8_t* pixel = bytes.data() + y * side * 4 + 3 * 4;
        const bool top = y < side / 2;
        EXPECT_NEAR(pixel[0], top ? 128 : 255, 1) << "row " << y;
        EXPECT_EQ(pixel[1], 0) << "row " << y;
        EXPECT_EQ(pixel[2], top ? 255 : 0) << "row " << y;
        EXPECT_EQ(pixel[3], 255) << "row " << y;
    }
}

// A copy moves a region between textures on the GPU; the rest of a new
// texture holds zeros there too.
TEST_F(MetalRenderTest, CopiesARegionBetweenTexturesOnTheGpu)
{
    TexturePtr source = texture(PixelFormat::RGBA8Unorm, 4, 4, false);
    std::vector<uint8_t> pattern(4 * 4 * 4);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i + 1);
    source->replaceRegion(Region::make2D(0, 0, 4, 4), 0, pattern.data(), 16);
    TexturePtr destination = texture(PixelFormat::RGBA8Unorm, 6, 5);

    CommandBufferPtr buffer = queue->commandBuffer();
    BlitCommandEncoder* blit = buffer->blitCommandEncoder();
    blit->copyFromTexture(source, 0, {1, 1, 0}, {2, 2, 1}, destination, 0, {3, 2, 0});
    blit->endEncoding();
    buffer->commit();

    const std::vector<uint8_t> bytes = readBack(destination);
    for (std::size_t y = 0; y < 5; ++y) {
        for (std::size_t x = 0; x < 6; ++x) {
            const bool copied = x >= 3 && x < 5 && y >= 2 && y < 4;
            for (std::size_t channel = 0; channel < 4; ++channel) {
                const uint8_t expected = copied ? pattern[((y - 1) * 4 + (x - 2)) * 4 + channel] : uint8_t(0);
                EXPECT_EQ(bytes[(y * 6 + x) * 4 + channel], expected) << x << ", " << y;
            }
        }
    }
}

// Other OpenGL work on the GL thread may leave a scissor box, odd pixel
// store parameters and a pixel buffer bound: uploads, clears and read-backs
// do not depend on them.
TEST_F(MetalRenderTest, IgnoresStateThatOtherGlWorkLeaves)
{
    GLuint pixelBuffer = 0;
    gl::GLThread::shared()->run([&] {
        QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(0, 0, 1, 1);
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
        f->glPixelStorei(GL_PACK_SKIP_ROWS, 1);
        f->glGenBuffers(1, &pixelBuffer);
        f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pixelBuffer);
        f->glBufferData(GL_PIXEL_UNPACK_BUFFER, 4096, nullptr, GL_STREAM_DRAW);
    });

    TexturePtr uploaded = texture(PixelFormat::RG8Unorm, 3, 2, false);
    const uint8_t pairs[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uploaded->replaceRegion(Region::make2D(0, 0, 3, 2), 0, pairs, 6);
    TexturePtr cleared = texture(PixelFormat::BGRA8Unorm, 4, 4);
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = cleared;
    pass.colorAttachment.loadAction = LoadAction::Clear;
    pass.colorAttachment.clearColor = {1, 1, 1, 1};
    CommandBufferPtr buffer = queue->commandBuffer();
    buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    buffer->commit();

    EXPECT_EQ(readBack(uploaded), std::vector<uint8_t>(std::begin(pairs), std::end(pairs)));
    EXPECT_EQ(readBack(cleared), std::vector<uint8_t>(4 * 4 * 4, 255));

    gl::GLThread::shared()->run([&] {
        QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
        f->glDisable(GL_SCISSOR_TEST);
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        f->glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        f->glDeleteBuffers(1, &pixelBuffer);
    });
}

// The CPU copy starts as zeros, takes writes inside a level and refuses
// what lies outside; a size with a zero side makes no texture.
TEST_F(MetalRenderTest, KeepsTheCpuCopyInsideItsLevels)
{
    EXPECT_FALSE(device->newTexture(TextureDescriptor::texture2D(PixelFormat::BGRA8Unorm, 0, 5, false)));
    EXPECT_FALSE(device->newTexture(TextureDescriptor::texture2D(PixelFormat::Invalid, 5, 5, false)));

    TexturePtr mipmapped = device->newTexture(TextureDescriptor::texture2D(PixelFormat::R8Unorm, 5, 3, true));
    ASSERT_TRUE(mipmapped);
    EXPECT_EQ(mipmapped->mipmapLevelCount(), 3u); // 5 x 3, 2 x 1, 1 x 1
    const uint8_t single = 55;
    mipmapped->replaceRegion(Region::make2D(4, 2, 1, 1), 0, &single, 1);
    std::vector<uint8_t> expectedLevel(15, 0);
    expectedLevel.back() = single;
    EXPECT_EQ(cpuBytes(mipmapped), expectedLevel);
    const uint8_t kept[2] = {77, 78};
    mipmapped->replaceRegion(Region::make2D(0, 0, 2, 1), 1, kept, 2);
    const uint8_t refused[2] = {99, 99};
    mipmapped->replaceRegion(Region::make2D(1, 0, 2, 1), 1, refused, 2);
    mipmapped->replaceRegion(Region::make2D(0, 0, 1, 1), 3, refused, 1);
    uint8_t read[2] = {0, 0};
    mipmapped->getBytes(read, 2, Region::make2D(0, 0, 2, 1), 1);
    EXPECT_EQ(read[0], 77);
    EXPECT_EQ(read[1], 78);
    uint8_t untouched = 9;
    mipmapped->getBytes(&untouched, 1, Region::make2D(5, 0, 1, 1), 0);
    EXPECT_EQ(untouched, 9);
}

} // namespace

} // namespace platform::metal

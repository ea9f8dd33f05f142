#include "platform/gl/GLThread.h"
#include "platform/metal/TextureCache.h"

#include "MetalDeviceFixture.h"

#include <QThread>

#include <cmath>
#include <future>

namespace platform::metal {

namespace {

uint8_t coordinateUnit(float value)
{
    return uint8_t(std::lround(value * 255.0f));
}

struct CoordinateCase
{
    PixelFormat format;
    std::size_t width;
    std::size_t height;
    // Where red, green and blue sit in a pixel's CPU bytes.
    int red;
    int green;
    int blue;
    // The kernel reads its buffer as a uniform block, not a storage buffer.
    bool uniformBlock = false;
};

class CoordinateKernelTest : public MetalDeviceTest, public testing::WithParamInterface<CoordinateCase>
{
};

// A kernel's output comes back in the format's byte order, row 0 on top,
// with the buffer's value as it was when the command buffer ran.
TEST_P(CoordinateKernelTest, ReadsBackInTheFormatsByteOrder)
{
    const CoordinateCase& tested = GetParam();
    QByteArray source = kCoordinateKernel;
    if (tested.uniformBlock)
        source.replace("layout(std430, binding = 0) readonly buffer", "layout(std140, binding = 0) uniform");
    ComputePipelineStatePtr state = kernel(
        tested.uniformBlock ? QStringLiteral("test_coordinates_uniform") : QStringLiteral("test_coordinates"), source);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->threadExecutionWidth(), 16u);
    EXPECT_EQ(state->maxTotalThreadsPerThreadgroup(), 256u);

    TexturePtr output = texture(tested.format, tested.width, tested.height);
    ASSERT_TRUE(output);
    const float level = 0.6f;
    BufferPtr parameters = device->newBufferWithBytes(&level, sizeof level);
    CommandBufferPtr buffer = queue->commandBuffer();
    ComputeCommandEncoder* encoder = buffer->computeCommandEncoder();
    encoder->setTexture(output, 0);
    encoder->setBuffer(parameters, 0, 0);
    dispatchOver(encoder, state, output);
    encoder->endEncoding();
    BlitCommandEncoder* blit = buffer->blitCommandEncoder();
    blit->synchronizeResource(output);
    blit->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), CommandBuffer::Status::Completed);

    const std::vector<uint8_t> bytes = cpuBytes(output);
    int wrong = 0;
    for (std::size_t y = 0; y < tested.height; ++y) {
        for (std::size_t x = 0; x < tested.width; ++x) {
            const uint8_t* pixel = bytes.data() + (y * tested.width + x) * 4;
            if (pixel[tested.red] != x % 256 || pixel[tested.green] != y % 256 ||
                pixel[tested.blue] != coordinateUnit(level) || pixel[3] != 255)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, CoordinateKernelTest,
                         testing::Values(CoordinateCase{PixelFormat::BGRA8Unorm, 37, 23, 2, 1, 0},
                                         CoordinateCase{PixelFormat::RGBA8Unorm, 37, 23, 0, 1, 2},
                                         CoordinateCase{PixelFormat::BGRA8Unorm, 1920, 1080, 2, 1, 0},
                                         CoordinateCase{PixelFormat::BGRA8Unorm, 37, 23, 2, 1, 0, true}));

// Samples input 1 at the coordinates of buffer slot 0 (one per output
// column) and writes the red channel.
const QByteArray kSamplingKernel = R"(#version 430
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(binding = 1) uniform sampler2D inputTexture;
layout(std430, binding = 0) readonly buffer Coordinates { vec2 coordinates[]; };
void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= imageSize(outputImage).x || gid.y > 0)
        return;
    imageStore(outputImage, gid, texture(inputTexture, coordinates[gid.x]));
}
)";

struct SamplingCase
{
    const char* name;
    std::optional<SamplerMinMagFilter> filter; // none: no sampler bound
    std::array<uint8_t, 3> expected;
};

class SamplingTest : public MetalDeviceTest, public testing::WithParamInterface<SamplingCase>
{
protected:
    void sampleUploadedInput(bool onlySampled);
};

// An input written with replaceRegion is sampled as uploaded, whether it
// is made for any use (its bytes rearranged for the GPU) or to be sampled
// only (its bytes kept as they lie); the sampler at slot 0 decides the
// filtering, linear when none is bound.
TEST_P(SamplingTest, SamplesTheUploadedInputWithTheSlotZeroSampler)
{
    for (const bool onlySampled : {false, true}) {
        SCOPED_TRACE(onlySampled ? "input only sampled" : "input for any use");
        sampleUploadedInput(onlySampled);
    }
}

void SamplingTest::sampleUploadedInput(bool onlySampled)
{
    ComputePipelineStatePtr state = kernel(QStringLiteral("test_sampling"), kSamplingKernel);
    ASSERT_TRUE(state);
    // Four texels in a row, red 0, 100, 200, 40 (B, G, R, A bytes).
    const uint8_t texels[16] = {0, 0, 0, 255, 0, 0, 100, 255, 0, 0, 200, 255, 0, 0, 40, 255};
    TextureDescriptor descriptor = TextureDescriptor::texture2D(PixelFormat::BGRA8Unorm, 4, 1, false);
    descriptor.onlySampled = onlySampled;
    TexturePtr input = device->newTexture(descriptor);
    input->replaceRegion(Region::make2D(0, 0, 4, 1), 0, texels, sizeof texels);
    EXPECT_EQ(cpuBytes(input), std::vector<uint8_t>(std::begin(texels), std::end(texels)));
    // The GPU's copy comes back in the same order.
    EXPECT_EQ(readBack(input), std::vector<uint8_t>(std::begin(texels), std::end(texels)));

    // The centre of texel 1; the edge between texels 1 and 2; a quarter of
    // the way from the centre of texel 3 back to that of texel 2 (linear:
    // 0.25 x 200 + 0.75 x 40).
    const float coordinates[6] = {1.5f / 4, 0.5f, 2.0f / 4, 0.5f, 3.25f / 4, 0.5f};
    TexturePtr output = texture(PixelFormat::BGRA8Unorm, 3, 1);
    CommandBufferPtr buffer = queue->commandBuffer();
    ComputeCommandEncoder* encoder = buffer->computeCommandEncoder();
    encoder->setTexture(output, 0);
    encoder->setTexture(input, 1);
    encoder->setBuffer(device->newBufferWithBytes(coordinates, sizeof coordinates), 0, 0);
    if (GetParam().filter) {
        SamplerDescriptor descriptor;
        descriptor.minFilter = descriptor.magFilter = *GetParam().filter;
        encoder->setSamplerState(device->newSamplerState(descriptor), 0);
    }
    dispatchOver(encoder, state, output);
    encoder->endEncoding();
    buffer->commit();

    const std::vector<uint8_t> bytes = readBack(output);
    for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(bytes[std::size_t(x) * 4 + 2], GetParam().expected[std::size_t(x)], 1) << "column " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SamplingTest,
    testing::Values(SamplingCase{"Nearest", SamplerMinMagFilter::Nearest, {100, 200, 40}},
                    SamplingCase{"Linear", SamplerMinMagFilter::Linear, {100, 150, 80}},
                    SamplingCase{"Default", std::nullopt, {100, 150, 80}}),
    [](const testing::TestParamInfo<SamplingCase>& info) { return info.param.name; });

// Writes luma, then the chroma pair of the pixel's 2 x 2 block, as red,
// green and blue.
const QByteArray kPlanesKernel = R"(#version 430
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(binding = 1) uniform sampler2D lumaTexture;
layout(binding = 2) uniform sampler2D chromaTexture;
void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    if (gid.x >= imageSize(outputImage).x || gid.y >= imageSize(outputImage).y)
        return;
    float luma = texelFetch(lumaTexture, gid, 0).r;
    vec2 chroma = texelFetch(chromaTexture, gid / 2, 0).rg;
    imageStore(outputImage, gid, vec4(luma, chroma, 1.0));
}
)";

using MetalTextureCacheTest = MetalDeviceTest;

// Both planes of an odd-sized NV12 buffer reach the GPU, with their own
// row strides; a plane asked for in a size or format it does not have is
// refused.
TEST_F(MetalTextureCacheTest, UploadsNv12PlanesAndRefusesMismatches)
{
    const int width = 5;
    const int height = 3;
    media::PixelBufferPtr frame = media::PixelBuffer::create(media::PixelFormat::NV12, width, height);
    ASSERT_TRUE(frame);
    {
        media::PixelBufferLock lock(frame);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->baseAddressOfPlane(0)[y * frame->bytesPerRowOfPlane(0) + x] = uint8_t(10 * y + x);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint8_t* pair = frame->baseAddressOfPlane(1) + y * frame->bytesPerRowOfPlane(1) + 2 * x;
                pair[0] = uint8_t(100 + 10 * y + x);
                pair[1] = uint8_t(200 + 10 * y + x);
            }
    }
    TextureCachePtr cache = TextureCache::create(device);
    ASSERT_TRUE(cache);
    TexturePtr luma = cache->createTextureFromImage(frame, PixelFormat::R8Unorm, width, height, 0);
    TexturePtr chroma = cache->createTextureFromImage(frame, PixelFormat::RG8Unorm, 3, 2, 1);
    ASSERT_TRUE(luma);
    ASSERT_TRUE(chroma);

    EXPECT_FALSE(cache->createTextureFromImage(frame, PixelFormat::RG8Unorm, width, height, 0));
    EXPECT_FALSE(cache->createTextureFromImage(frame, PixelFormat::R8Unorm, width, height - 1, 0));
    EXPECT_FALSE(cache->createTextureFromImage(frame, PixelFormat::RG8Unorm, 3, 2, 2));
    EXPECT_FALSE(cache->createTextureFromImage(nullptr, PixelFormat::R8Unorm, width, height, 0));
    EXPECT_FALSE(TextureCache::create(nullptr));

    ComputePipelineStatePtr state = kernel(QStringLiteral("test_planes"), kPlanesKernel);
    ASSERT_TRUE(state);
    TexturePtr output = texture(PixelFormat::RGBA8Unorm, width, height);
    CommandBufferPtr buffer = queue->commandBuffer();
    ComputeCommandEncoder* encoder = buffer->computeCommandEncoder();
    encoder->setTexture(output, 0);
    encoder->setTexture(luma, 1);
    encoder->setTexture(chroma, 2);
    dispatchOver(encoder, state, output);
    encoder->endEncoding();
    buffer->commit();

    const std::vector<uint8_t> bytes = readBack(output);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = bytes.data() + (y * width + x) * 4;
            EXPECT_EQ(pixel[0], 10 * y + x);
            EXPECT_EQ(pixel[1], 100 + 10 * (y / 2) + x / 2);
            EXPECT_EQ(pixel[2], 200 + 10 * (y / 2) + x / 2);
        }
}

// Runs one pass of the coordinate kernel with the parameters into a 1 x 1
// texture of its own.
TexturePtr encodeLevelPass(const DevicePtr& device, const CommandBufferPtr& buffer,
                           const ComputePipelineStatePtr& state, const BufferPtr& parameters)
{
    TexturePtr output =
        device->newTexture(TextureDescriptor::texture2D(PixelFormat::BGRA8Unorm, 1, 1, false));
    ComputeCommandEncoder* encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(state);
    encoder->setTexture(output, 0);
    encoder->setBuffer(parameters, 0, 0);
    encoder->dispatchThreadgroups({1, 1, 1}, {16, 16, 1});
    encoder->endEncoding();
    BlitCommandEncoder* blit = buffer->blitCommandEncoder();
    blit->synchronizeResource(output);
    blit->endEncoding();
    return output;
}

using MetalBufferTest = MetalDeviceTest;

// A buffer is read when its command buffer runs: a write after the commit
// shows, while a new buffer made for later work leaves earlier work alone.
// The GL thread is held busy so that every commit and write comes first.
TEST_F(MetalBufferTest, ReadsBuffersWhenTheCommandBufferRuns)
{
    ComputePipelineStatePtr state = kernel(QStringLiteral("test_buffer_timing"), kCoordinateKernel);
    ASSERT_TRUE(state);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    gl::GLThread::shared()->post([released] { released.wait(); });

    const float first = 0.2f;
    BufferPtr rewritten = device->newBufferWithBytes(&first, sizeof first);
    CommandBufferPtr rewrittenPass = queue->commandBuffer();
    TexturePtr rewrittenOutput = encodeLevelPass(device, rewrittenPass, state, rewritten);
    rewrittenPass->commit();
    const float second = 0.5f;
    rewritten->write(0, &second, sizeof second);

    const float kept = 0.8f;
    CommandBufferPtr keptPass = queue->commandBuffer();
    TexturePtr keptOutput =
        encodeLevelPass(device, keptPass, state, device->newBufferWithBytes(&kept, sizeof kept));
    keptPass->commit();
    const float later = 1.0f;
    CommandBufferPtr laterPass = queue->commandBuffer();
    TexturePtr laterOutput =
        encodeLevelPass(device, laterPass, state, device->newBufferWithBytes(&later, sizeof later));
    laterPass->commit();

    EXPECT_EQ(laterPass->status(), CommandBuffer::Status::Committed);
    release.set_value();
    laterPass->waitUntilCompleted();
    EXPECT_EQ(rewrittenPass->status(), CommandBuffer::Status::Completed);
    EXPECT_EQ(cpuBytes(rewrittenOutput)[0], coordinateUnit(second));
    EXPECT_EQ(cpuBytes(keptOutput)[0], coordinateUnit(kept));
    EXPECT_EQ(cpuBytes(laterOutput)[0], coordinateUnit(later));
}

} // namespace

} // namespace platform::metal

#pragma once

#include "platform/metal/Device.h"

#include "support/Files.h"

#include <QTemporaryDir>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace platform::metal {

// Writes (x / 255, y / 255, level, 1) at pixel (x, y): the level comes from
// buffer slot 0.
inline const QByteArray kCoordinateKernel = R"(#version 430
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0, rgba8) writeonly uniform image2D outputImage;
layout(std430, binding = 0) readonly buffer Parameters { float level; };
void main()
{
    ivec2 gid = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = imageSize(outputImage);
    if (gid.x >= size.x || gid.y >= size.y)
        return;
    imageStore(outputImage, gid, vec4(float(gid.x % 256) / 255.0, float(gid.y % 256) / 255.0, level, 1.0));
}
)";

// The device with a library in a temporary folder that tests write their
// shaders into. Programs are cached by name for the whole process, so every
// test names its shaders apart. Skips without a compute-capable context.
class MetalDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        device = Device::systemDefault();
        if (!device)
            GTEST_SKIP() << "no OpenGL 4.3 context (needs the X display)";
        ASSERT_TRUE(folder.isValid());
        library = device->newLibraryWithDirectory(folder.path());
        ASSERT_TRUE(library);
        queue = device->newCommandQueue();
    }

    void writeShader(const QString& fileName, const QByteArray& source)
    {
        ASSERT_TRUE(vdtest::writeFile(folder.filePath(fileName), source));
    }

    // The kernel of that name, written into the library first.
    ComputePipelineStatePtr kernel(const QString& name, const QByteArray& source)
    {
        writeShader(name + QStringLiteral(".comp"), source);
        QString error;
        ComputePipelineStatePtr state =
            device->newComputePipelineState(library->newFunctionWithName(name), &error);
        EXPECT_TRUE(state) << error.toStdString();
        return state;
    }

    TexturePtr texture(PixelFormat format, std::size_t width, std::size_t height, bool writable = true)
    {
        TextureDescriptor descriptor = TextureDescriptor::texture2D(format, width, height, false);
        descriptor.usage = TextureUsageShaderRead | (writable ? TextureUsageShaderWrite : 0u);
        return device->newTexture(descriptor);
    }

    // One pass of `state` over the texture's pixels, in groups of 16 x 16.
    static void dispatchOver(ComputeCommandEncoder* encoder, const ComputePipelineStatePtr& state,
                             const TexturePtr& output)
    {
        encoder->setComputePipelineState(state);
        encoder->dispatchThreadgroups({(output->width() + 15) / 16, (output->height() + 15) / 16, 1},
                                      {16, 16, 1});
    }

    // The GPU copy of level 0, brought into the CPU copy by a blit.
    std::vector<uint8_t> readBack(const TexturePtr& texture)
    {
        CommandBufferPtr buffer = queue->commandBuffer();
        BlitCommandEncoder* blit = buffer->blitCommandEncoder();
        blit->synchronizeResource(texture);
        blit->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        return cpuBytes(texture);
    }

    static std::vector<uint8_t> cpuBytes(const TexturePtr& texture)
    {
        const std::size_t rowBytes = texture->width() * std::size_t(bytesPerPixel(texture->pixelFormat()));
        std::vector<uint8_t> bytes(rowBytes * texture->height());
        texture->getBytes(bytes.data(), rowBytes, Region::make2D(0, 0, texture->width(), texture->height()),
                          0);
        return bytes;
    }

    DevicePtr device;
    QTemporaryDir folder;
    LibraryPtr library;
    CommandQueuePtr queue;
};

} // namespace platform::metal

#include "platform/gl/GLThread.h"

#include "MetalDeviceFixture.h"
#include "support/ChildTestRun.h"
#include "support/QtApp.h"

#include <QThread>

#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace platform::metal {

namespace {

class MetalCommandBufferTest : public MetalDeviceTest
{
protected:
    // A command buffer running the coordinate kernel at that level.
    CommandBufferPtr fillPass(const TexturePtr& output, float level)
    {
        CommandBufferPtr buffer = queue->commandBuffer();
        encodeFill(buffer, output, level);
        return buffer;
    }

    // The coordinate kernel at that level, writing its image at `unit`.
    void encodeFill(const CommandBufferPtr& buffer, const TexturePtr& output, float level, unsigned unit = 0)
    {
        ComputePipelineStatePtr& state = fills[unit];
        if (!state)
            state = kernel(QStringLiteral("test_fill_at_%1").arg(unit),
                           QByteArray(kCoordinateKernel)
                               .replace("binding = 0, rgba8", "binding = " + QByteArray::number(unit) + ", rgba8"));
        ComputeCommandEncoder* encoder = buffer->computeCommandEncoder();
        encoder->setTexture(output, unit);
        encoder->setBuffer(device->newBufferWithBytes(&level, sizeof level), 0, 0);
        dispatchOver(encoder, state, output);
        encoder->endEncoding();
    }

    static void encodeSynchronisation(const CommandBufferPtr& buffer, const TexturePtr& texture)
    {
        BlitCommandEncoder* blit = buffer->blitCommandEncoder();
        blit->synchronizeResource(texture);
        blit->endEncoding();
    }

    std::map<unsigned, ComputePipelineStatePtr> fills;
};

// Handlers run on the completion thread, never the caller's, one buffer
// after another in commit order, each once its buffer has completed.
TEST_F(MetalCommandBufferTest, RunsCompletionHandlersInCommitOrderAfterCompletion)
{
    struct Call
    {
        int index;
        bool onMainThread;
        CommandBuffer::Status status;
    };
    std::mutex mutex;
    std::vector<Call> calls;
    QThread* const mainThread = QThread::currentThread();
    TexturePtr output = texture(PixelFormat::BGRA8Unorm, 64, 64);
    std::vector<CommandBufferPtr> buffers;
    for (int index = 0; index < 6; ++index) {
        CommandBufferPtr buffer = fillPass(output, float(index) / 8);
        buffer->addCompletedHandler([&, index](CommandBuffer& done) {
            std::lock_guard lock(mutex);
            calls.push_back({index, QThread::currentThread() == mainThread, done.status()});
        });
        buffer->commit();
        buffers.push_back(buffer);
    }
    buffers.back()->waitUntilCompleted();
    ASSERT_TRUE(vdtest::waitUntil([&] {
        std::lock_guard lock(mutex);
        return calls.size() == buffers.size();
    }));
    std::lock_guard lock(mutex);
    for (int index = 0; index < int(calls.size()); ++index) {
        EXPECT_EQ(calls[std::size_t(index)].index, index);
        EXPECT_FALSE(calls[std::size_t(index)].onMainThread);
        EXPECT_EQ(calls[std::size_t(index)].status, CommandBuffer::Status::Completed);
    }
}

// Waiting for a buffer that was never committed returns at once; a buffer
// committed and waited for on the GL thread itself runs there instead of
// hanging, and only once.
TEST_F(MetalCommandBufferTest, WaitingNeitherHangsOnUncommittedBuffersNorOnTheGlThread)
{
    CommandBufferPtr idle = queue->commandBuffer();
    idle->waitUntilCompleted();
    EXPECT_EQ(idle->status(), CommandBuffer::Status::NotEnqueued);
    idle->enqueue();
    idle->waitUntilCompleted();
    EXPECT_EQ(idle->status(), CommandBuffer::Status::Enqueued);

    TexturePtr output;
    int handled = 0;
    CommandBuffer::Status statusAfterWait = CommandBuffer::Status::NotEnqueued;
    gl::GLThread::shared()->run([&] {
        output = texture(PixelFormat::BGRA8Unorm, 20, 10);
        CommandBufferPtr buffer = fillPass(output, 1.0f);
        BlitCommandEncoder* blit = buffer->blitCommandEncoder();
        blit->synchronizeResource(output);
        blit->endEncoding();
        buffer->addCompletedHandler([&handled](CommandBuffer&) { ++handled; });
        buffer->commit();
        buffer->waitUntilCompleted();
        statusAfterWait = buffer->status();
    });
    EXPECT_EQ(statusAfterWait, CommandBuffer::Status::Completed);
    EXPECT_EQ(cpuBytes(output)[0], 255);
    // The buffer's own turn on the GL thread comes after the run: it must
    // not run the handlers again.
    ASSERT_TRUE(vdtest::waitUntil([&] { return handled == 1; }));
    gl::GLThread::shared()->run([] {});
    vdtest::spin(50);
    EXPECT_EQ(handled, 1);
}

// A buffer that has run lets go of what it used: the textures, buffers and
// pipelines live on only through their owners.
TEST_F(MetalCommandBufferTest, LetsGoOfItsResourcesOnceItHasRun)
{
    TexturePtr output = texture(PixelFormat::BGRA8Unorm, 8, 8);
    CommandBufferPtr buffer = fillPass(output, 0.5f);
    const std::weak_ptr<Texture> watchedTexture = output;
    output.reset();
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_TRUE(watchedTexture.expired());
    EXPECT_EQ(buffer->status(), CommandBuffer::Status::Completed);
}

// Encoders: one at a time, none after the commit; an encoder left open is
// ended by the commit.
TEST_F(MetalCommandBufferTest, HandsOutOneEncoderAtATimeAndNoneAfterTheCommit)
{
    CommandBufferPtr buffer = queue->commandBuffer();
    ComputeCommandEncoder* compute = buffer->computeCommandEncoder();
    ASSERT_TRUE(compute);
    EXPECT_FALSE(buffer->blitCommandEncoder());
    compute->endEncoding();
    BlitCommandEncoder* blit = buffer->blitCommandEncoder();
    ASSERT_TRUE(blit);
    buffer->commit();
    EXPECT_FALSE(buffer->computeCommandEncoder());
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), CommandBuffer::Status::Completed);
}

// The CPU copy holds the picture of the last synchronisation, even when it
// is first read after later passes (a kernel's, a copy's) have written the
// texture again; rows replaced on the CPU land on that picture, and the
// next synchronisation brings the texture's new one.
TEST_F(MetalCommandBufferTest, ReadsTheSynchronisedPictureWhateverIsWrittenLater)
{
    const auto blueOf = [](const std::vector<uint8_t>& bytes, std::size_t pixel) { return bytes[pixel * 4 + 2]; };
    const uint8_t synchronisedBlue = uint8_t(std::lround(0.25f * 255));
    const uint8_t laterBlue = uint8_t(std::lround(0.75f * 255));
    TexturePtr output = texture(PixelFormat::RGBA8Unorm, 8, 4);
    TexturePtr later = texture(PixelFormat::RGBA8Unorm, 8, 4);
    fillPass(output, 0.25f)->commit();
    CommandBufferPtr synchronise = queue->commandBuffer();
    BlitCommandEncoder* blit = synchronise->blitCommandEncoder();
    blit->synchronizeResource(output);
    blit->endEncoding();
    synchronise->commit();
    fillPass(output, 0.5f)->commit();
    fillPass(later, 0.75f)->commit();
    CommandBufferPtr copy = queue->commandBuffer();
    BlitCommandEncoder* copier = copy->blitCommandEncoder();
    copier->copyFromTexture(later, 0, {0, 0, 0}, {8, 4, 1}, output, 0, {0, 0, 0});
    copier->endEncoding();
    copy->commit();
    copy->waitUntilCompleted();

    std::vector<uint8_t> bytes = cpuBytes(output);
    for (std::size_t pixel = 0; pixel < 8 * 4; ++pixel)
        ASSERT_EQ(blueOf(bytes, pixel), synchronisedBlue) << pixel;

    const uint8_t patch[4] = {1, 2, 3, 4};
    output->replaceRegion(Region::make2D(3, 1, 1, 1), 0, patch, sizeof patch);
    bytes = cpuBytes(output);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + (8 + 3) * 4, bytes.begin() + (8 + 4) * 4),
              std::vector<uint8_t>(std::begin(patch), std::end(patch)));
    EXPECT_EQ(blueOf(bytes, 0), synchronisedBlue);
    EXPECT_EQ(blueOf(bytes, 8 * 4 - 1), synchronisedBlue);

    bytes = readBack(output);
    EXPECT_EQ(blueOf(bytes, 0), laterBlue);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + (8 + 3) * 4, bytes.begin() + (8 + 4) * 4),
              std::vector<uint8_t>(std::begin(patch), std::end(patch)));
}

// Written again in a later buffer, the texture reads as the picture it was
// synchronised with: unless that same buffer synchronises it after the write
// (no reader can look in between), whatever unit the kernel writes it at and
// whatever else the buffer synchronises.
TEST_F(MetalCommandBufferTest, KeepsTheSynchronisedPictureUntilALaterSynchronisation)
{
    const auto blueOf = [](const std::vector<uint8_t>& bytes) { return bytes[2]; };
    const auto blue = [](float level) { return uint8_t(std::lround(level * 255)); };
    struct Case
    {
        const char* what;
        std::function<void(const CommandBufferPtr&, const TexturePtr& output, const TexturePtr& other)> encode;
        float expected;
    };
    const std::vector<Case> cases = {
        {"written",
         [&](const CommandBufferPtr& buffer, const TexturePtr& output, const TexturePtr&) {
             encodeFill(buffer, output, 0.5f);
         },
         0.25f},
        {"written at unit 2",
         [&](const CommandBufferPtr& buffer, const TexturePtr& output, const TexturePtr&) {
             encodeFill(buffer, output, 0.5f, 2);
         },
         0.25f},
        {"written, another texture synchronised",
         [&](const CommandBufferPtr& buffer, const TexturePtr& output, const TexturePtr& other) {
             encodeFill(buffer, output, 0.5f);
             encodeSynchronisation(buffer, other);
         },
         0.25f},
        {"written, synchronised, written again",
         [&](const CommandBufferPtr& buffer, const TexturePtr& output, const TexturePtr&) {
             encodeFill(buffer, output, 0.5f);
             encodeSynchronisation(buffer, output);
             encodeFill(buffer, output, 0.75f);
         },
         0.5f},
        {"written and synchronised",
         [&](const CommandBufferPtr& buffer, const TexturePtr& output, const TexturePtr&) {
             encodeFill(buffer, output, 0.5f, 2);
             encodeSynchronisation(buffer, output);
         },
         0.5f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TexturePtr output = texture(PixelFormat::RGBA8Unorm, 8, 4);
        TexturePtr other = texture(PixelFormat::RGBA8Unorm, 8, 4);
        CommandBufferPtr first = fillPass(output, 0.25f);
        encodeSynchronisation(first, output);
        first->commit();
        CommandBufferPtr later = queue->commandBuffer();
        test.encode(later, output, other);
        later->commit();
        later->waitUntilCompleted();
        EXPECT_EQ(blueOf(cpuBytes(output)), blue(test.expected));
    }
}

// A level replaced from memory its owner keeps reads as those bytes (rows
// of a wider stride included), and the owner is let go once the upload has
// run.
TEST_F(MetalCommandBufferTest, ReplacesALevelFromTheOwnersMemory)
{
    constexpr std::size_t kStride = 16;
    TexturePtr target = texture(PixelFormat::BGRA8Unorm, 3, 2);
    auto rows = std::make_shared<std::vector<uint8_t>>(2 * kStride);
    for (std::size_t i = 0; i < rows->size(); ++i)
        (*rows)[i] = uint8_t(i + 1);
    const std::weak_ptr<std::vector<uint8_t>> watched = rows;
    target->replaceLevel(0, rows->data(), kStride, rows);
    rows.reset();

    std::vector<uint8_t> expected;
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t i = 0; i < 3 * 4; ++i)
            expected.push_back(uint8_t(row * kStride + i + 1));
    EXPECT_EQ(cpuBytes(target), expected);
    EXPECT_TRUE(vdtest::waitUntil([&] { return watched.expired(); }));
    EXPECT_EQ(readBack(target), expected);
}

using MetalPipelineTest = MetalDeviceTest;

// What a compile without blocking hands back, and on which thread.
class AsyncPipeline
{
public:
    std::function<void(ComputePipelineStatePtr, QString)> receiver()
    {
        return [this, mainThread = QThread::currentThread()](ComputePipelineStatePtr state, QString error) {
            std::lock_guard lock(m_mutex);
            m_state = std::move(state);
            m_error = std::move(error);
            m_onMainThread = QThread::currentThread() == mainThread;
            m_done = true;
        };
    }

    bool wait()
    {
        return vdtest::waitUntil([this] {
            std::lock_guard lock(m_mutex);
            return m_done;
        });
    }

    ComputePipelineStatePtr state() const { return m_state; }
    const QString& error() const { return m_error; }
    bool onMainThread() const { return m_onMainThread; }

private:
    std::mutex m_mutex;
    bool m_done = false;
    ComputePipelineStatePtr m_state;
    QString m_error;
    bool m_onMainThread = true;
};

// A kernel that does not compile gives no pipeline and the compiler's text;
// so do a missing function and a function that is not a kernel.
TEST_F(MetalPipelineTest, RefusesWhatIsNotACompilingKernel)
{
    writeShader(QStringLiteral("test_broken.comp"),
                "#version 430\nlayout(local_size_x = 16) in;\nvoid main() { "
                "undeclared = 1; }\n");
    QString error;
    EXPECT_FALSE(
        device->newComputePipelineState(library->newFunctionWithName(QStringLiteral("test_broken")), &error));
    EXPECT_TRUE(error.contains(QLatin1String("undeclared"))) << error.toStdString();

    EXPECT_FALSE(library->newFunctionWithName(QStringLiteral("test_absent")));
    error.clear();
    EXPECT_FALSE(device->newComputePipelineState(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());

    writeShader(QStringLiteral("test_vertex_only.vert"),
                "#version 430\nvoid main() { gl_Position = vec4(0.0); }\n");
    FunctionPtr vertex = library->newFunctionWithName(QStringLiteral("test_vertex_only"));
    ASSERT_TRUE(vertex);
    EXPECT_EQ(vertex->kind(), Function::Kind::Vertex);
    error.clear();
    EXPECT_FALSE(device->newComputePipelineState(vertex, &error));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_FALSE(device->newLibraryWithDirectory(folder.filePath(QStringLiteral("absent"))));
}

// A kernel is compiled once per process: a second pipeline of the name, made
// at once or without blocking, has the same program and shape.
TEST_F(MetalPipelineTest, CachesProgramsByKernelName)
{
    ComputePipelineStatePtr first = kernel(QStringLiteral("test_cached"), kCoordinateKernel);
    ASSERT_TRUE(first);
    ComputePipelineStatePtr second =
        device->newComputePipelineState(library->newFunctionWithName(QStringLiteral("test_cached")));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->glProgram(), first->glProgram());

    AsyncPipeline made;
    device->newComputePipelineStateAsync(library->newFunctionWithName(QStringLiteral("test_cached")),
                                         made.receiver());
    ASSERT_TRUE(made.wait());
    ASSERT_TRUE(made.state());
    EXPECT_EQ(made.state()->glProgram(), first->glProgram());
    EXPECT_EQ(made.state()->threadExecutionWidth(), 16u);
    EXPECT_FALSE(made.onMainThread());
}

// Compiling without blocking reports a failure with the compiler's text.
TEST_F(MetalPipelineTest, ReportsAFailedAsynchronousCompile)
{
    writeShader(QStringLiteral("test_broken_async.comp"), "#version 430\nvoid main() { nonsense }\n");
    AsyncPipeline made;
    device->newComputePipelineStateAsync(library->newFunctionWithName(QStringLiteral("test_broken_async")),
                                         made.receiver());
    ASSERT_TRUE(made.wait());
    EXPECT_FALSE(made.state());
    EXPECT_FALSE(made.error().isEmpty());
}

// A function specialised with constant values is built with them, under a
// name of its own: each specialisation runs its own code, and the plain
// function stays as it was.
TEST_F(MetalPipelineTest, SpecialisesFunctionsWithConstantValues)
{
    writeShader(QStringLiteral("test_constants.comp"),
                "#version 430\nlayout(local_size_x = 16, local_size_y = 16) in;\n"
                "layout(binding = 0, rgba8) writeonly uniform image2D outputTexture;\n"
                "#ifndef LEVEL\n#define LEVEL 0\n#endif\n"
                "void main() { imageStore(outputTexture, ivec2(gl_GlobalInvocationID.xy), "
                "vec4(float(LEVEL) / 255.0, 0.0, 0.0, 1.0)); }\n");
    for (const int level : {0, 40, 200}) {
        SCOPED_TRACE(level);
        const FunctionPtr function =
            level ? library->newFunctionWithName(QStringLiteral("test_constants"), {{"LEVEL", level}})
                  : library->newFunctionWithName(QStringLiteral("test_constants"), {});
        ASSERT_TRUE(function);
        EXPECT_EQ(function->kind(), Function::Kind::Kernel);
        EXPECT_EQ(function->name(), level ? QStringLiteral("test_constants[LEVEL=%1]").arg(level)
                                          : QStringLiteral("test_constants"));
        QString error;
        const ComputePipelineStatePtr state = device->newComputePipelineState(function, &error);
        ASSERT_TRUE(state) << error.toStdString();
        const TexturePtr output = texture(PixelFormat::RGBA8Unorm, 4, 4);
        const CommandBufferPtr buffer = queue->commandBuffer();
        ComputeCommandEncoder* encoder = buffer->computeCommandEncoder();
        encoder->setTexture(output, 0);
        dispatchOver(encoder, state, output);
        encoder->endEncoding();
        buffer->commit();
        const std::vector<uint8_t> bytes = readBack(output);
        ASSERT_EQ(bytes.size(), 4u * 4u * 4u);
        EXPECT_EQ(bytes[0], level);
        EXPECT_EQ(bytes[bytes.size() - 4], level);
    }
}

constexpr const char* kDeviceOrderVariable = "VD_METAL_DEVICE_CHILD";

TEST(MetalDeviceChild, ReportsWhetherThereIsADevice)
{
    if (qEnvironmentVariableIsEmpty(kDeviceOrderVariable))
        GTEST_SKIP() << "runs only as the child process of the device tests";
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("device"), {QStringLiteral("present=") +
                                   (Device::systemDefault() ? QStringLiteral("yes") : QStringLiteral("no"))});
}

// On Qt's offscreen platform there is no OpenGL: no device, every time.
TEST(MetalDeviceAvailability, OffscreenPlatformHasNoDevice)
{
    vdtest::ChildTestRun child(QStringLiteral("MetalDeviceChild.ReportsWhetherThereIsADevice"),
                               kDeviceOrderVariable, QStringLiteral("report"),
                               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    const auto report = child.waitForReport(QStringLiteral("device"), 30000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("present")), QStringLiteral("no"));
}

} // namespace

} // namespace platform::metal

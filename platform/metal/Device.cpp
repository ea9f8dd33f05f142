#include "platform/metal/Device.h"

#include "platform/gl/GLThread.h"
#include "platform/metal/CommandRunner.h"
#include "platform/metal/DeviceImpl.h"
#include "platform/metal/MetalLog.h"
#include "platform/metal/TextureImpl.h"

#include <QOpenGLFunctions_4_3_Core>

#include <algorithm>

namespace platform::metal {

namespace {

const QString kStoppedText = QStringLiteral("the GPU thread has stopped");

// Why the function cannot be a kernel; empty when it can.
QString kernelProblem(const FunctionPtr& function)
{
    if (!function)
        return QStringLiteral("no kernel function");
    if (function->kind() != Function::Kind::Kernel)
        return function->name() + QStringLiteral(" is not a kernel");
    return {};
}

QString renderProblem(const RenderPipelineDescriptor& descriptor)
{
    if (!descriptor.vertexFunction || descriptor.vertexFunction->kind() != Function::Kind::Vertex)
        return QStringLiteral("no vertex function");
    if (!descriptor.fragmentFunction || descriptor.fragmentFunction->kind() != Function::Kind::Fragment)
        return QStringLiteral("no fragment function");
    return {};
}

QString renderKey(const RenderPipelineDescriptor& descriptor)
{
    return descriptor.vertexFunction->name() + QLatin1Char('+') + descriptor.fragmentFunction->name();
}

ComputePipelineStatePtr computeState(const QString& name, const std::optional<LinkedProgram>& program)
{
    if (!program)
        return nullptr;
    return std::make_shared<ComputePipelineState>(name, program->name, program->width, program->height,
                                                  program->imageUnits);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

void Device::Impl::run(const std::vector<Command>& commands)
{
    if (!resources)
        resources = std::make_unique<GLResources>(gl->computeFunctions());
    CommandRunner(*resources, *gl).run(commands);
    gl->computeFunctions()->glFinish();
}

std::optional<LinkedProgram> Device::Impl::program(const QString& key, const std::vector<ShaderStage>& stages,
                                                   QString* log)
{
    if (const std::optional<LinkedProgram> made = cached(key))
        return made;
    const std::optional<LinkedProgram> linked = linkProgram(gl->computeFunctions(), stages, log);
    if (!linked) {
        qCWarning(lcMetal).noquote() << key << "does not compile:" << *log;
        return std::nullopt;
    }
    programs.with([&](QHash<QString, LinkedProgram>& made) { made.insert(key, *linked); });
    return linked;
}

std::optional<LinkedProgram> Device::Impl::cached(const QString& key) const
{
    return programs.with([&](const QHash<QString, LinkedProgram>& made) -> std::optional<LinkedProgram> {
        if (const auto found = made.constFind(key); found != made.constEnd())
            return *found;
        return std::nullopt;
    });
}

TexturePtr Device::Impl::newTexture(const TextureDescriptor& descriptor, bool zeroed)
{
    if (descriptor.pixelFormat == PixelFormat::Invalid || descriptor.width == 0 || descriptor.height == 0)
        return nullptr;
    TextureDescriptor made = descriptor;
    if (made.textureType == TextureType::Type2DMultisample) {
        made.mipmapLevelCount = 1;
        made.sampleCount = std::max<std::size_t>(descriptor.sampleCount, 4);
    } else {
        const std::size_t levels =
            TextureDescriptor::texture2D(made.pixelFormat, made.width, made.height, true).mipmapLevelCount;
        made.mipmapLevelCount = std::clamp<std::size_t>(descriptor.mipmapLevelCount, 1, levels);
        made.sampleCount = 1;
    }
    TexturePtr texture(new Texture(made, zeroed));
    if (gl->isCurrent()) {
        texture->impl().prepare();
    } else {
        gl->post([weak = std::weak_ptr<Texture>(texture)] {
            if (const TexturePtr alive = weak.lock())
                alive->impl().prepare();
        });
    }
    return texture;
}

std::shared_ptr<Device> Device::systemDefault()
{
    static const DevicePtr device = []() -> DevicePtr {
        if (!gl::GLThread::hasComputeShaders())
            return nullptr;
        return DevicePtr(new Device);
    }();
    return device;
}

Device::Device() : d(std::make_unique<Impl>())
{
    d->gl = gl::GLThread::shared();
    d->completion = Dispatch::createSerial(QStringLiteral("metal.completion"));
}

Device::~Device() = default;

QString Device::name() const
{
    return d->gl->renderer();
}

TexturePtr Device::newTexture(const TextureDescriptor& descriptor)
{
    return d->newTexture(descriptor, true);
}

BufferPtr Device::newBufferWithLength(std::size_t length)
{
    return std::make_shared<Buffer>(length);
}

BufferPtr Device::newBufferWithBytes(const void* bytes, std::size_t length)
{
    return std::make_shared<Buffer>(bytes, length);
}

CommandQueuePtr Device::newCommandQueue()
{
    return std::make_shared<CommandQueue>(shared_from_this());
}

SamplerStatePtr Device::newSamplerState(const SamplerDescriptor& descriptor)
{
    return std::make_shared<SamplerState>(descriptor);
}

FencePtr Device::newFence()
{
    return std::make_shared<Fence>();
}

LibraryPtr Device::newLibraryWithDirectory(const QString& folder)
{
    return Library::fromDirectory(folder);
}

ComputePipelineStatePtr Device::newComputePipelineState(const FunctionPtr& function, QString* error)
{
    if (const QString problem = kernelProblem(function); !problem.isEmpty()) {
        qCWarning(lcMetal).noquote() << problem;
        setError(error, problem);
        return nullptr;
    }
    ComputePipelineStatePtr state = computeState(function->name(), d->cached(function->name()));
    if (state)
        return state;
    QString log = kStoppedText;
    d->gl->run([&] {
        log.clear();
        state = computeState(function->name(),
                             d->program(function->name(), {{GL_COMPUTE_SHADER, function->source()}}, &log));
    });
    if (!state)
        setError(error, log);
    return state;
}

void Device::newComputePipelineStateAsync(const FunctionPtr& function,
                                          std::function<void(ComputePipelineStatePtr, QString)> done)
{
    if (const QString problem = kernelProblem(function); !problem.isEmpty()) {
        qCWarning(lcMetal).noquote() << problem;
        d->completion->async([done, problem] { done(nullptr, problem); });
        return;
    }
    if (ComputePipelineStatePtr state = computeState(function->name(), d->cached(function->name()))) {
        d->completion->async([done, state] { done(state, {}); });
        return;
    }
    const bool posted = d->gl->post([device = shared_from_this(), function, done] {
        QString log;
        ComputePipelineStatePtr state = computeState(
            function->name(),
            device->d->program(function->name(), {{GL_COMPUTE_SHADER, function->source()}}, &log));
        device->d->completion->async([done, state, log] { done(state, log); });
    });
    if (!posted)
        d->completion->async([done] { done(nullptr, kStoppedText); });
}

RenderPipelineStatePtr Device::newRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                      QString* error)
{
    if (const QString problem = renderProblem(descriptor); !problem.isEmpty()) {
        qCWarning(lcMetal).noquote() << problem;
        setError(error, problem);
        return nullptr;
    }
    std::optional<LinkedProgram> linked = d->cached(renderKey(descriptor));
    QString log = kStoppedText;
    if (!linked) {
        d->gl->run([&] {
            log.clear();
            linked = d->program(renderKey(descriptor),
                                {{GL_VERTEX_SHADER, descriptor.vertexFunction->source()},
                                 {GL_FRAGMENT_SHADER, descriptor.fragmentFunction->source()}},
                                &log);
        });
    }
    if (!linked) {
        setError(error, log);
        return nullptr;
    }
    return std::make_shared<RenderPipelineState>(linked->name, descriptor);
}

} // namespace platform::metal

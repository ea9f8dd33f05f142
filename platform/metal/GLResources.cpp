#include "platform/metal/GLResources.h"

#include <QOpenGLFunctions_4_3_Core>

#include <algorithm>

namespace platform::metal {

namespace {

GLint glAddressMode(SamplerAddressMode mode)
{
    switch (mode) {
    case SamplerAddressMode::Repeat:
        return GL_REPEAT;
    case SamplerAddressMode::MirrorRepeat:
        return GL_MIRRORED_REPEAT;
    case SamplerAddressMode::ClampToZero:
        return GL_CLAMP_TO_BORDER;
    case SamplerAddressMode::ClampToEdge:
        break;
    }
    return GL_CLAMP_TO_EDGE;
}

GLint glMinFilter(SamplerMinMagFilter filter, SamplerMipFilter mip)
{
    const bool linear = filter == SamplerMinMagFilter::Linear;
    switch (mip) {
    case SamplerMipFilter::Nearest:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case SamplerMipFilter::Linear:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    case SamplerMipFilter::NotMipmapped:
        break;
    }
    return linear ? GL_LINEAR : GL_NEAREST;
}

SamplerDescriptor defaultSamplerDescriptor()
{
    SamplerDescriptor descriptor;
    descriptor.minFilter = SamplerMinMagFilter::Linear;
    descriptor.magFilter = SamplerMinMagFilter::Linear;
    return descriptor;
}

// Every field of a description packed into one number, two bits each.
unsigned samplerKey(const SamplerDescriptor& descriptor)
{
    unsigned key = 0;
    for (const unsigned field : {unsigned(descriptor.sAddressMode), unsigned(descriptor.tAddressMode),
                                 unsigned(descriptor.rAddressMode), unsigned(descriptor.minFilter),
                                 unsigned(descriptor.magFilter), unsigned(descriptor.mipFilter)})
        key = key << 2 | field;
    return key;
}

} // namespace

GLResources::GLResources(QOpenGLFunctions_4_3_Core* functions) : f(functions)
{
    GLint units = 0;
    f->glGetIntegerv(GL_MAX_IMAGE_UNITS, &units);
    m_imageUnits = unsigned(units);
}

unsigned GLResources::sampler(const SamplerState* state)
{
    const SamplerDescriptor descriptor = state ? state->descriptor() : defaultSamplerDescriptor();
    const unsigned key = samplerKey(descriptor);
    if (const auto found = m_samplers.find(key); found != m_samplers.end())
        return found->second;
    GLuint sampler = 0;
    f->glGenSamplers(1, &sampler);
    f->glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glAddressMode(descriptor.sAddressMode));
    f->glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glAddressMode(descriptor.tAddressMode));
    f->glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glAddressMode(descriptor.rAddressMode));
    f->glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                           glMinFilter(descriptor.minFilter, descriptor.mipFilter));
    f->glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                           descriptor.magFilter == SamplerMinMagFilter::Linear ? GL_LINEAR : GL_NEAREST);
    const GLfloat transparentBlack[4] = {0, 0, 0, 0};
    f->glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, transparentBlack);
    m_samplers.emplace(key, sampler);
    return sampler;
}

void GLResources::bindStorage(const BufferBinding& binding)
{
    if (binding.binding >= kStorageBindings || !binding.buffer)
        return;
    GLuint& storage = m_storage[binding.binding];
    if (!storage)
        f->glGenBuffers(1, &storage);
    // Shaders declare their blocks in 16-byte steps; a short buffer reads
    // zeros past its end instead of undefined memory.
    QByteArray bytes = binding.buffer->contents();
    if (binding.offset >= std::size_t(bytes.size()))
        bytes.clear();
    else
        bytes.remove(0, qsizetype(binding.offset));
    const qsizetype padded = std::max<qsizetype>(16, (bytes.size() + 15) / 16 * 16);
    bytes.append(QByteArray(padded - bytes.size(), '\0'));
    f->glBindBuffer(GL_SHADER_STORAGE_BUFFER, storage);
    f->glBufferData(GL_SHADER_STORAGE_BUFFER, bytes.size(), bytes.constData(), GL_STREAM_DRAW);
    f->glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding.binding, storage);
    // The same slot of the uniform blocks: a kernel reads its parameters as
    // a uniform block where it can, which the driver reads once for all
    // invocations instead of once for each.
    f->glBindBufferBase(GL_UNIFORM_BUFFER, binding.binding, storage);
}

unsigned GLResources::emptyVertexArray()
{
    if (!m_vertexArray)
        f->glGenVertexArrays(1, &m_vertexArray);
    return m_vertexArray;
}

unsigned GLResources::renderFramebuffer()
{
    if (!m_renderFramebuffer)
        f->glGenFramebuffers(1, &m_renderFramebuffer);
    return m_renderFramebuffer;
}

unsigned GLResources::resolveFramebuffer()
{
    if (!m_resolveFramebuffer)
        f->glGenFramebuffers(1, &m_resolveFramebuffer);
    return m_resolveFramebuffer;
}

} // namespace platform::metal

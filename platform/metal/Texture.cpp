#include "platform/metal/Texture.h"

#include "platform/gl/GLThread.h"
#include "platform/metal/GLFormats.h"
#include "platform/metal/TextureImpl.h"

#include <QOpenGLFunctions_4_3_Core>

#include <algorithm>
#include <cstring>

namespace platform::metal {

namespace {

std::size_t fullMipmapLevelCount(std::size_t width, std::size_t height)
{
    std::size_t levels = 1;
    for (std::size_t side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

// The GL thread is shared with the OpenGL filter framework: transfers set
// every pixel-store parameter they depend on instead of trusting defaults.
void usePlainPixelTransfer(QOpenGLFunctions_4_3_Core* f)
{
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    f->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    for (const GLenum alignment : {GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT})
        f->glPixelStorei(alignment, 1);
    for (const GLenum zero : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                              GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS})
        f->glPixelStorei(zero, 0);
}

bool keepsCpuCopy(const TextureDescriptor& descriptor)
{
    return descriptor.storageMode != StorageMode::Private &&
           descriptor.textureType != TextureType::Type2DMultisample;
}

} // namespace

TextureDescriptor TextureDescriptor::texture2D(PixelFormat format, std::size_t width, std::size_t height,
                                               bool mipmapped)
{
    TextureDescriptor descriptor;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.mipmapLevelCount = mipmapped ? fullMipmapLevelCount(width, height) : 1;
    return descriptor;
}

Texture::Impl::Impl(const TextureDescriptor& textureDescriptor, bool zeroedWhenMade)
    : descriptor(textureDescriptor), hasCpuCopy(keepsCpuCopy(textureDescriptor)), zeroed(zeroedWhenMade)
{
    if (hasCpuCopy)
        cpu.with([this](CpuCopy& copy) {
            copy.levels.resize(descriptor.mipmapLevelCount);
            copy.where.resize(descriptor.mipmapLevelCount, LevelBytes::OnCpu);
        });
}

char* Texture::Impl::writableLevel(std::vector<QByteArray>& levels, std::size_t level) const
{
    if (levels[level].isEmpty())
        levels[level] = QByteArray(qsizetype(levelBytes(level)), '\0');
    return levels[level].data();
}

std::size_t Texture::Impl::levelWidth(std::size_t level) const
{
    return std::max<std::size_t>(1, descriptor.width >> level);
}

std::size_t Texture::Impl::levelHeight(std::size_t level) const
{
    return std::max<std::size_t>(1, descriptor.height >> level);
}

std::size_t Texture::Impl::rowBytes(std::size_t level) const
{
    return levelWidth(level) * std::size_t(bytesPerPixel(descriptor.pixelFormat));
}

bool Texture::Impl::contains(const Region& region, std::size_t level) const
{
    return level < descriptor.mipmapLevelCount && region.size.width > 0 && region.size.height > 0 &&
           region.origin.x + region.size.width <= levelWidth(level) &&
           region.origin.y + region.size.height <= levelHeight(level);
}

unsigned Texture::Impl::makeStorage() const
{
    QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
    const GLenum target = glTextureTarget(descriptor.textureType);
    const GLFormat format = glFormat(descriptor);
    GLuint texture = 0;
    f->glGenTextures(1, &texture);
    f->glBindTexture(target, texture);
    if (descriptor.textureType == TextureType::Type2DMultisample)
        f->glTexStorage2DMultisample(target, GLsizei(descriptor.sampleCount), format.internalFormat,
                                     GLsizei(descriptor.width), GLsizei(descriptor.height), GL_TRUE);
    else
        f->glTexStorage2D(target, GLsizei(descriptor.mipmapLevelCount), format.internalFormat,
                          GLsizei(descriptor.width), GLsizei(descriptor.height));
    if (samplingSwapsRedAndBlue(descriptor)) {
        f->glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
        f->glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_RED);
    }
    f->glBindTexture(target, 0);
    return texture;
}

unsigned Texture::Impl::prepare()
{
    if (const unsigned made = name.load())
        return made;
    const GLuint texture = makeStorage();
    name = texture;
    if (!zeroed)
        return texture;

    // Storage starts undefined; a new texture holds zeros on the GPU as on
    // the CPU.
    QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
    const GLenum target = glTextureTarget(descriptor.textureType);
    GLuint framebuffer = 0;
    f->glGenFramebuffers(1, &framebuffer);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    f->glDisable(GL_SCISSOR_TEST);
    f->glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLfloat zero[4] = {0, 0, 0, 0};
    const std::size_t levels =
        descriptor.textureType == TextureType::Type2DMultisample ? 1 : descriptor.mipmapLevelCount;
    for (std::size_t level = 0; level < levels; ++level) {
        f->glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, GLint(level));
        f->glClearBufferfv(GL_COLOR, 0, zero);
    }
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    f->glDeleteFramebuffers(1, &framebuffer);
    return texture;
}

void Texture::Impl::upload(const Region& region, std::size_t level, const QByteArray& rows)
{
    QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
    const GLFormat format = glFormat(descriptor);
    aboutToWrite();
    f->glBindTexture(GL_TEXTURE_2D, prepare());
    usePlainPixelTransfer(f);
    f->glTexSubImage2D(GL_TEXTURE_2D, GLint(level), GLint(region.origin.x), GLint(region.origin.y),
                       GLsizei(region.size.width), GLsizei(region.size.height), format.transferFormat,
                       format.transferType, rows.constData());
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::Impl::uploadLevel(std::size_t level, const void* bytes, std::size_t bytesPerRow)
{
    QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
    const GLFormat format = glFormat(descriptor);
    // The level's earlier bytes, read or not, are replaced: only the other
    // levels keep what they were synchronised with.
    cpu.with([&](CpuCopy& copy) { copy.where[level] = LevelBytes::OnCpu; });
    aboutToWrite();
    f->glBindTexture(GL_TEXTURE_2D, prepare());
    usePlainPixelTransfer(f);
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(bytesPerRow / std::size_t(bytesPerPixel(descriptor.pixelFormat))));
    f->glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(levelWidth(level)), GLsizei(levelHeight(level)),
                       format.transferFormat, format.transferType, bytes);
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    synchronize(level);
}

void Texture::Impl::synchronize(std::size_t level)
{
    if (!hasCpuCopy || level >= descriptor.mipmapLevelCount)
        return;
    prepare();
    cpu.with([&](CpuCopy& copy) { copy.where[level] = LevelBytes::InTexture; });
    awaitsRead = true;
}

void Texture::Impl::aboutToWrite(const std::function<bool(std::size_t level)>& resynchronised)
{
    if (!awaitsRead.load())
        return;
    QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
    cpu.with([&](CpuCopy& copy) {
        for (std::size_t level = 0; level < copy.where.size(); ++level) {
            if (copy.where[level] != LevelBytes::InTexture || (resynchronised && resynchronised(level)))
                continue;
            if (!snapshot.load())
                snapshot = makeStorage();
            // A copy of the same format stays on the GPU and costs far less
            // than reading the level back.
            f->glCopyImageSubData(prepare(), GL_TEXTURE_2D, GLint(level), 0, 0, 0, snapshot.load(), GL_TEXTURE_2D,
                                  GLint(level), 0, 0, 0, GLsizei(levelWidth(level)), GLsizei(levelHeight(level)),
                                  1);
            copy.where[level] = LevelBytes::InSnapshot;
        }
    });
}

void Texture::Impl::readLevel(CpuCopy& copy, std::size_t level)
{
    QOpenGLFunctions_4_3_Core* f = gl::GLThread::shared()->computeFunctions();
    const GLFormat format = glFormat(descriptor);
    f->glBindTexture(GL_TEXTURE_2D, copy.where[level] == LevelBytes::InSnapshot ? snapshot.load() : prepare());
    usePlainPixelTransfer(f);
    // Into the level's own memory, which a frame-by-frame read-back then
    // reuses instead of touching fresh pages each time (data() makes a copy
    // first where an upload still shares it).
    QByteArray& bytes = copy.levels[level];
    if (bytes.size() != qsizetype(levelBytes(level)))
        bytes = QByteArray(qsizetype(levelBytes(level)), Qt::Uninitialized);
    f->glGetTexImage(GL_TEXTURE_2D, GLint(level), format.transferFormat, format.transferType, bytes.data());
    f->glBindTexture(GL_TEXTURE_2D, 0);
    copy.where[level] = LevelBytes::OnCpu;
}

void Texture::Impl::readSynchronisedLevels()
{
    if (!awaitsRead.load() && uploadsUnderWay.load() == 0)
        return;
    gl::GLThread::shared()->run([this] {
        cpu.with([this](CpuCopy& copy) {
            for (std::size_t level = 0; level < copy.where.size(); ++level) {
                if (copy.where[level] != LevelBytes::OnCpu)
                    readLevel(copy, level);
            }
        });
        awaitsRead = false;
    });
}

Texture::Texture(const TextureDescriptor& descriptor, bool zeroed)
    : m_descriptor(descriptor), d(std::make_unique<Impl>(m_descriptor, zeroed))
{}

Texture::~Texture()
{
    const GLuint textures[2] = {d->name.load(), d->snapshot.load()};
    if (!textures[0])
        return;
    const GLsizei count = textures[1] ? 2 : 1;
    gl::GLThread* thread = gl::GLThread::shared();
    if (thread->isCurrent()) {
        thread->computeFunctions()->glDeleteTextures(count, textures);
        return;
    }
    thread->post([first = textures[0], second = textures[1], count] {
        const GLuint names[2] = {first, second};
        gl::GLThread::shared()->computeFunctions()->glDeleteTextures(count, names);
    });
}

void Texture::replaceRegion(const Region& region, std::size_t level, const void* bytes,
                            std::size_t bytesPerRow)
{
    if (!d->hasCpuCopy || !bytes || !d->contains(region, level))
        return;
    const std::size_t pixel = std::size_t(bytesPerPixel(m_descriptor.pixelFormat));
    const std::size_t length = region.size.width * pixel;
    QByteArray rows(qsizetype(length * region.size.height), Qt::Uninitialized);
    const auto* source = static_cast<const char*>(bytes);
    for (std::size_t y = 0; y < region.size.height; ++y)
        std::memcpy(rows.data() + y * length, source + y * bytesPerRow, length);

    const bool wholeLevel = std::size_t(rows.size()) == d->levelBytes(level);
    // The rows land on the level's synchronised bytes, which must be here.
    if (!wholeLevel)
        d->readSynchronisedLevels();
    d->cpu.with([&](Impl::CpuCopy& copy) {
        copy.where[level] = Impl::LevelBytes::OnCpu;
        if (wholeLevel) {
            copy.levels[level] = rows;
            return;
        }
        char* target =
            d->writableLevel(copy.levels, level) + region.origin.y * d->rowBytes(level) + region.origin.x * pixel;
        for (std::size_t y = 0; y < region.size.height; ++y)
            std::memcpy(target + y * d->rowBytes(level), rows.constData() + y * length, length);
    });
    gl::GLThread::shared()->post([texture = weak_from_this(), region, level, rows] {
        if (const TexturePtr alive = texture.lock())
            alive->d->upload(region, level, rows);
    });
}

void Texture::replaceLevel(std::size_t level, const void* bytes, std::size_t bytesPerRow,
                           std::shared_ptr<const void> owner)
{
    if (!d->hasCpuCopy || !bytes || level >= m_descriptor.mipmapLevelCount ||
        bytesPerRow < d->rowBytes(level) || bytesPerRow % std::size_t(bytesPerPixel(m_descriptor.pixelFormat)))
        return;
    ++d->uploadsUnderWay;
    const bool posted = gl::GLThread::shared()->post(
        [texture = weak_from_this(), level, bytes, bytesPerRow, owner = std::move(owner)] {
            if (const TexturePtr alive = texture.lock()) {
                alive->d->uploadLevel(level, bytes, bytesPerRow);
                --alive->d->uploadsUnderWay;
            }
        });
    if (!posted)
        --d->uploadsUnderWay;
}

void Texture::getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::size_t level) const
{
    if (!d->hasCpuCopy || !bytes || !d->contains(region, level))
        return;
    const std::size_t pixel = std::size_t(bytesPerPixel(m_descriptor.pixelFormat));
    const std::size_t length = region.size.width * pixel;
    auto* target = static_cast<char*>(bytes);
    d->readSynchronisedLevels();
    d->cpu.with([&](const Impl::CpuCopy& copy) {
        const std::vector<QByteArray>& levels = copy.levels;
        if (levels[level].isEmpty()) {
            for (std::size_t y = 0; y < region.size.height; ++y)
                std::memset(target + y * bytesPerRow, 0, length);
            return;
        }
        const char* source =
            levels[level].constData() + region.origin.y * d->rowBytes(level) + region.origin.x * pixel;
        for (std::size_t y = 0; y < region.size.height; ++y)
            std::memcpy(target + y * bytesPerRow, source + y * d->rowBytes(level), length);
    });
}

unsigned Texture::glName() const
{
    return d->name.load();
}

} // namespace platform::metal

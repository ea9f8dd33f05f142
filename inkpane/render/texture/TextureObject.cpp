#include "render/texture/TextureObject.h"

#include "inkpane/InkpaneNumeric.h"
#include "render/utilities/GLError.h"
#include "render/utilities/GLFunctions.h"
#include "render/utilities/ImageConversions.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace inkpane {

namespace {

constexpr quint32 textureObjectMaxSide = 2048;

quint32 textureObjectPowerOfTwo(double side)
{
    return ExponentialWithInter(static_cast<uint32_t>(side));
}

} // namespace

TextureObject::TextureObject(quint32 width, quint32 height) : _pixWidth(width), _pixHeight(height) {}

TextureObject::~TextureObject()
{
    destoryTexture();
}

std::unique_ptr<TextureObject> TextureObject::initWithImage(const QImage& image)
{
    std::unique_ptr<TextureObject> texture(
        new TextureObject(std::min(textureObjectPowerOfTwo(image.width()), textureObjectMaxSide),
                          std::min(textureObjectPowerOfTwo(image.height()), textureObjectMaxSide)));
    texture->loadTextureWithImages({image});
    return texture;
}

std::unique_ptr<TextureObject> TextureObject::initWithImage(const QImage& image, quint32 qualityType)
{
    return initWithImages({image}, qualityType);
}

std::unique_ptr<TextureObject> TextureObject::initWithImages(const QList<QImage>& images, quint32 qualityType)
{
    std::unique_ptr<TextureObject> texture(new TextureObject(qualityType, qualityType));
    texture->loadTextureWithImages(images);
    return texture;
}

std::unique_ptr<TextureObject> TextureObject::initWithQualityType(quint32 qualityType)
{
    std::unique_ptr<TextureObject> texture(new TextureObject(qualityType, qualityType));
    texture->_dataBuffer = texture->newBuffer();
    if (texture->_dataBuffer.isNull())
        return nullptr;
    return texture;
}

std::unique_ptr<TextureObject> TextureObject::initWithData(const void* data, const QSizeF& size)
{
    if (!data || !(size.width() > 0) || !(size.height() > 0))
        return nullptr;
    std::unique_ptr<TextureObject> texture(
        new TextureObject(textureObjectPowerOfTwo(size.width()), textureObjectPowerOfTwo(size.height())));
    texture->loadTextureWithData(data, size);
    return texture;
}

QByteArray TextureObject::newBuffer()
{
    try {
        return QByteArray(qsizetype(_pixWidth) * _pixHeight * 4, '\0');
    } catch (const std::bad_alloc&) {
        LogAllocationFailure(__FILE__, __LINE__);
        return QByteArray();
    }
}

bool TextureObject::loadTextureWithImages(const QList<QImage>& images)
{
    const QByteArray buffer = createTextureDataWithImages(images);
    if (!buffer.isNull())
        buildTexture(reinterpret_cast<const uchar*>(buffer.constData()));
    _didInit = _textureID != 0;
    return _didInit;
}

bool TextureObject::loadTextureWithData(const void* data, const QSizeF& size)
{
    const QByteArray buffer = createTextureDataWithImageData(data, size);
    if (!buffer.isNull())
        buildTexture(reinterpret_cast<const uchar*>(buffer.constData()));
    _didInit = _textureID != 0;
    return _didInit;
}

QByteArray TextureObject::createTextureDataWithImages(const QList<QImage>& images)
{
    const bool kept = !_dataBuffer.isNull();
    // The kept buffer is taken out while it is written, so that writing never copies it.
    QByteArray buffer = kept ? std::exchange(_dataBuffer, QByteArray()) : newBuffer();
    if (buffer.isNull())
        return buffer;
    QImage context(reinterpret_cast<uchar*>(buffer.data()), int(_pixWidth), int(_pixHeight),
                   int(_pixWidth) * 4, QImage::Format_RGBA8888_Premultiplied);

    const qsizetype count = std::min<qsizetype>(images.size(), kMaxImages);
    _vertiesCount = count <= 1 ? 1 : count <= 4 ? 4 : 16;
    const quint32 grid = _vertiesCount == 1 ? 1 : _vertiesCount == 4 ? 2 : 4;
    const quint32 cellWidth = _pixWidth / grid;
    const quint32 cellHeight = _pixHeight / grid;
    for (qsizetype i = 0; i < count; ++i) {
        const QImage bitmap = CGImage(images[i]);
        if (bitmap.isNull())
            continue;
        const double iw = bitmap.width();
        const double ih = bitmap.height();
        const double w = std::floor(std::min(cellWidth / iw, 1.0) * iw);
        const double h = std::floor(std::min(cellHeight / ih, 1.0) * ih);
        const quint32 column = quint32(i) % grid;
        const quint32 row = quint32(i) / grid;
        bindTextureData(context, bitmap, QRectF(column * cellWidth, row * cellHeight, w, h), quint32(i));
    }
    if (kept)
        _dataBuffer = buffer;
    return buffer;
}

void TextureObject::bindTextureData(QImage& context, const QImage& image, const QRectF& rect, quint32 index)
{
    {
        // Buffer row 0 is the texture's lowest row: each image goes in mirrored
        // so that it stands upright in texture space.
        QPainter painter(&context);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(
            QRectF(rect.x(), _pixHeight - rect.y() - rect.height(), rect.width(), rect.height()),
            image.mirrored(false, true));
    }
    const float width = float(_pixWidth);
    const float height = float(_pixHeight);
    const float s0 = float(rect.x()) / width;
    const float s1 = float(rect.x() + rect.width()) / width;
    const float t0 = float(height - rect.y() - rect.height()) / height;
    const float t1 = float(height - rect.y()) / height;
    _verties[index] = {s0, t0, s0, t1, s1, t1, s1, t0, s0, t0};
}

QByteArray TextureObject::createTextureDataWithImageData(const void* data, const QSizeF& size)
{
    const bool kept = !_dataBuffer.isNull();
    QByteArray buffer = kept ? std::exchange(_dataBuffer, QByteArray()) : newBuffer();
    if (buffer.isNull())
        return buffer;
    _vertiesCount = 1;
    bindTextureData(reinterpret_cast<uchar*>(buffer.data()), static_cast<const uchar*>(data),
                    QRectF(0, 0, size.width(), size.height()), 0);
    if (kept)
        _dataBuffer = buffer;
    return buffer;
}

void TextureObject::bindTextureData(uchar* buffer, const uchar* imageData, const QRectF& rect, quint32 index)
{
    const int x = int(rect.x());
    const int y = int(rect.y());
    const int rows = int(rect.height());
    const int columns = int(rect.width());
    // Pixels that would fall outside the texture are left out.
    const int copyRows = std::clamp(rows, 0, std::max(0, int(_pixHeight) - y));
    const int copyColumns = std::clamp(columns, 0, std::max(0, int(_pixWidth) - x));
    const qsizetype sourceRowBytes = qsizetype(columns) * 4;
    const qsizetype bufferRowBytes = qsizetype(_pixWidth) * 4;
    for (int row = 0; row < rows; ++row) {
        const int bufferRow = y + rows - 1 - row;
        if (bufferRow >= y + copyRows)
            continue;
        std::memcpy(buffer + bufferRow * bufferRowBytes + qsizetype(x) * 4, imageData + row * sourceRowBytes,
                    size_t(copyColumns) * 4);
    }
    const float width = float(_pixWidth);
    const float height = float(_pixHeight);
    const float s0 = float(rect.x()) / width;
    const float s1 = float(rect.x() + rect.width()) / width;
    const float t0 = float(rect.y()) / height;
    const float t1 = float(rect.y() + rect.height()) / height;
    _verties[index] = {s0, t0, s0, t1, s1, t1, s1, t0, s0, t0};
}

GLuint TextureObject::buildTexture(const uchar* buffer)
{
    _textureID = bindTexture(buffer, _textureID);
    return _textureID;
}

GLuint TextureObject::bindTexture(const uchar* buffer, GLuint textureID)
{
    GLFunctions* f = gl();
    if (textureID == 0)
        f->glGenTextures(1, &textureID);
    f->glBindTexture(GL_TEXTURE_2D, textureID);
    setClampedLinearTexture(f, GL_LINEAR_MIPMAP_LINEAR);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(_pixWidth), GLsizei(_pixHeight), 0, GL_RGBA,
                    GL_UNSIGNED_BYTE, buffer);
    f->glGenerateMipmap(GL_TEXTURE_2D);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    return textureID;
}

bool TextureObject::use()
{
    return useAtPosition(GL_TEXTURE0);
}

bool TextureObject::useAtPosition(GLenum position)
{
    if (_textureID == 0)
        return false;
    GLFunctions* f = gl();
    f->glActiveTexture(position);
    f->glBindTexture(GL_TEXTURE_2D, _textureID);
    return true;
}

const float* TextureObject::vertiesOfTextureIndex(quint32 index) const
{
    return _verties[index < _vertiesCount ? index : 0].data();
}

void TextureObject::destoryTexture()
{
    if (_textureID != 0) {
        GLFunctions* f = gl();
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glDeleteTextures(1, &_textureID);
        _textureID = 0;
    }
    _dataBuffer = QByteArray();
}

} // namespace inkpane

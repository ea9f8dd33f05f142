#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <qopengl.h>

#include <array>
#include <memory>

namespace inkpane {

// One OpenGL texture made from one image, from up to sixteen images packed
// into a square atlas, or from a block of raw RGBA pixels, with the texture
// coordinates of each packed image.
//
// Each image has a record of 10 floats, five (s, t) pairs: (s0, t0), (s0, t1),
// (s1, t1), (s1, t0), (s0, t0), where s0/s1 are its left/right and t0/t1 its
// lower/upper edges (t grows upwards; the image stands upright, its top row
// at t1). Renderers take pairs 1 to 4 as the corners of their quads.
//
// Used with the drawing view's context current on the calling thread; not
// thread-safe. The object owns its texture and keeps nothing of its images.
class TextureObject
{
public:
    static constexpr int kMaxImages = 16;
    static constexpr int kRecordFloats = 10;

    // W = min(P(width), 2048), H likewise, then that one image (P: the next
    // power of two).
    static std::unique_ptr<TextureObject> initWithImage(const QImage& image);
    // W = H = qualityType; one image.
    static std::unique_ptr<TextureObject> initWithImage(const QImage& image, quint32 qualityType);
    // W = H = qualityType; an atlas of 1, 4 or 16 cells.
    static std::unique_ptr<TextureObject> initWithImages(const QList<QImage>& images, quint32 qualityType);
    // W = H = qualityType with a pixel buffer kept for reuse by later loads;
    // no texture yet. Null when the buffer cannot be made.
    static std::unique_ptr<TextureObject> initWithQualityType(quint32 qualityType);
    // RGBA bytes, 4 x width bytes a row, top row first: W = P(width),
    // H = P(height). Null without bytes or with a side below 1.
    static std::unique_ptr<TextureObject> initWithData(const void* data, const QSizeF& size);

    ~TextureObject();
    TextureObject(const TextureObject&) = delete;
    TextureObject& operator=(const TextureObject&) = delete;

    // Fill a pixel buffer and upload it; true when a texture exists afterwards.
    // A later load reuses the texture name and replaces its image.
    bool loadTextureWithImages(const QList<QImage>& images);
    bool loadTextureWithData(const void* data, const QSizeF& size);

    // A filled W x H x 4 buffer (the kept one when there is one); null when it
    // cannot be made.
    QByteArray createTextureDataWithImages(const QList<QImage>& images);
    QByteArray createTextureDataWithImageData(const void* data, const QSizeF& size);
    // Place one image at `rect` of the atlas (top-down cells) and store its
    // coordinates as record `index`. `context` is the atlas drawn into.
    void bindTextureData(QImage& context, const QImage& image, const QRectF& rect, quint32 index);
    // Copy raw pixels (top row first) into `buffer` at `rect`, bottom row
    // first, and store the coordinates as record `index`.
    void bindTextureData(uchar* buffer, const uchar* imageData, const QRectF& rect, quint32 index);
    // Upload W x H pixels into the current texture name (made when 0).
    GLuint buildTexture(const uchar* buffer);
    GLuint bindTexture(const uchar* buffer, GLuint textureID);

    // Binds the texture to texture unit 0 / to `position` (GL_TEXTUREn);
    // false when there is no texture.
    bool use();
    bool useAtPosition(GLenum position);

    bool isEnabled() const { return _textureID != 0; }
    GLuint textureID() const { return _textureID; }
    QSizeF pixSize() const { return QSizeF(_pixWidth, _pixHeight); }
    quint32 qualityType() const { return qMax(_pixWidth, _pixHeight); }
    quint32 vertiesCount() const { return _vertiesCount; }
    // The 10-float record of image 0.
    const float* verties() const { return _verties[0].data(); }
    // The record of image `index`, or image 0's when `index` is not below
    // vertiesCount().
    const float* vertiesOfTextureIndex(quint32 index) const;
    bool didInit() const { return _didInit; }
    void setDidInit(bool didInit) { _didInit = didInit; }

    // Deletes the texture and drops the kept buffer; run on destruction.
    void destoryTexture();

private:
    TextureObject(quint32 width, quint32 height);
    QByteArray newBuffer();

    GLuint _textureID = 0;
    quint32 _pixWidth = 0;
    quint32 _pixHeight = 0;
    QByteArray _dataBuffer;
    std::array<std::array<float, kRecordFloats>, kMaxImages> _verties{};
    quint32 _vertiesCount = 0;
    bool _didInit = false;
};

} // namespace inkpane

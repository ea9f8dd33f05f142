#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>

#include <cstdint>

namespace inkpane {

// Makes the brush tips that the line and smudge renderers stamp when the tip
// is not taken from images: a square bitmap whose colour channels are 0 and
// whose alpha holds the tip's shape (the renderers supply the colour). Tips
// are made on demand and not kept. Used from the drawing view's thread.
class TexturesTool
{
public:
    // 0: tips come from images (`image()`); 1: disc; 2: ring; 3: rounded
    // rectangle.
    int32_t textureType() const { return _textureType; }
    void setTextureType(int32_t type) { _textureType = type; }
    // 0 (soft) to 1 (hard).
    float hardness() const { return _hardness; }
    void setHardness(float hardness) { _hardness = hardness; }
    // The ring's width for the ring tip, the width-to-height aspect for the
    // rounded rectangle; the disc does not read it.
    float textureControlValue() const { return _textureControlValue; }
    void setTextureControlValue(float value) { _textureControlValue = value; }
    // The tip answered for texture type 0.
    QImage image() const { return _image; }
    void setImage(const QImage& image) { _image = image; }

    // The tip of side `size` (at least 3) as a premultiplied RGBA picture;
    // `image()` for texture type 0, or where the bitmap cannot be made.
    QImage textureImageWithSize(int32_t size) const;
    // The same tip's 4 x n x n bytes, rows top to bottom; empty where the
    // buffer cannot be made.
    QByteArray textureDataWithSize(int32_t size) const;
    // Fills `data` (at least 4 x n x n bytes) with the tip of side `n`.
    void processTextureData(uint8_t* data, int32_t n) const;

    // Euclidean distance in single precision.
    static float distanceOfPoint(QPointF p, QPointF q);
    // 1 - value / ref, clamped to 0..1.
    static float alphaOfValue(float value, float ref);

private:
    int32_t _textureType = 0;
    float _hardness = 0;
    float _textureControlValue = 0;
    QImage _image;
};

} // namespace inkpane

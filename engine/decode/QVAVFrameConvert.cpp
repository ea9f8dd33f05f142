#include "engine/decode/QVAVFrameConvert.h"

#include "engine/model/QVVideoGeneral.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

QImage QVAVFrameConvert::imageFromFrameData(AVFrameData record)
{
    if (record.kind != AVFrameData::PackedRGB || !record.data || record.size <= 0 || record.width <= 0 ||
        record.height <= 0)
        return {};
    const int bytesPerRow = record.size / record.height;
    const int rowBytes = 3 * record.width;
    if (bytesPerRow < rowBytes)
        return {};
    QImage image(record.width, record.height, QImage::Format_RGB888);
    const auto* rows = static_cast<const std::uint8_t*>(record.data);
    for (int y = 0; y < record.height; ++y)
        std::memcpy(image.scanLine(y), rows + size_t(y) * size_t(bytesPerRow), size_t(rowBytes));
    std::free(record.data);
    return QVVideoGeneral::rotateImage(image, fetchOrientatationFromFrameData(record), true);
}

int QVAVFrameConvert::fetchOrientatationFromFrameData(const AVFrameData& record)
{
    return orientationForRotation(record.rotation);
}

int QVAVFrameConvert::orientationForRotation(float rotation)
{
    if (!std::isfinite(rotation))
        return 1;
    const int degrees = int(std::fmod(std::trunc(double(rotation)), 360.0));
    switch ((degrees + 360) % 360) {
    case 90:
        return 3;
    case 180:
        return 2;
    case 270:
        return 4;
    default:
        return 1;
    }
}

QVYUVFramePtr QVAVFrameConvert::yuvFrameFromData(const AVFrameData& record, const QVFramePtr& recover)
{
    if (record.width <= 0 || record.height <= 0 || !record.plane0 || !record.plane1 || !record.plane2)
        return nullptr;
    if (record.stride0 != record.width || record.stride1 != record.stride0 / 2 ||
        record.stride2 != record.stride1)
        return nullptr;
    QVYUVFramePtr frame = std::dynamic_pointer_cast<QVYUVFrame>(recover);
    if (!frame || frame->width() != float(record.width) || frame->height() != float(record.height))
        frame = std::make_shared<QVYUVFrame>();
    // Planes the record borrows from a decoded picture it holds are shown
    // where they lie: copying a picture costs as much as drawing it.
    if (!(record.planesBorrowed && frame->sharePlanes(record.pixelBuffer)))
        copyPlanes(record, *frame);
    frame->setWidth(float(record.width));
    frame->setHeight(float(record.height));
    frame->setPosition(record.time);
    frame->setDuration(record.duration);
    frame->setOrientation(fetchOrientatationFromFrameData(record));
    return frame;
}

void QVAVFrameConvert::copyPlanes(const AVFrameData& record, QVYUVFrame& frame)
{
    const qsizetype lumaBytes = qsizetype(record.width) * record.height;
    const qsizetype chromaBytes = qsizetype(record.stride1) * record.height / 2;
    // Once the frame has let go of its planes, arrays of its own that nobody
    // else shares are written in place; a shared one is copied first, so
    // that what its other holder sees stays whole. Planes that lay in a
    // buffer are not the frame's to write.
    const bool ownArrays = !frame.sharesPlanes();
    QByteArray luma = ownArrays ? frame.luma() : QByteArray();
    QByteArray chromaB = ownArrays ? frame.chromaB() : QByteArray();
    QByteArray chromaR = ownArrays ? frame.chromaR() : QByteArray();
    frame.manualRelease();
    auto fill = [](QByteArray& plane, const std::uint8_t* source, qsizetype bytes) {
        plane.resize(bytes);
        std::memcpy(plane.data(), source, size_t(bytes));
    };
    fill(luma, record.plane0, lumaBytes);
    fill(chromaB, record.plane1, chromaBytes);
    fill(chromaR, record.plane2, chromaBytes);
    frame.setLuma(luma);
    frame.setChromaB(chromaB);
    frame.setChromaR(chromaR);
}

QVYUVFramePtr QVAVFrameConvert::convertYUVDataFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const int width = image.width();
    const int bufferWidth = width + 16 - width % 16;
    const int bufferHeight = image.height() / 2 * 2;
    if (bufferHeight <= 0)
        return nullptr;
    QImage bitmap(bufferWidth, bufferHeight, QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, bufferWidth, bufferHeight), image);
    painter.end();
    AVFrameData record = yuvFrameFromRGBA(bitmap.constBits(), bufferWidth, bufferHeight);
    QVYUVFramePtr frame = yuvFrameFromData(record);
    releaseFrame(record);
    return frame;
}

} // namespace engine

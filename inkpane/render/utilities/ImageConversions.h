#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Conversions between pictures and encoded image data. Pictures that come
// out of here are RGBA, 8 bits per channel, premultiplied alpha last
// (QImage::Format_RGBA8888_Premultiplied); a null QImage stands for "none".
// Reentrant: safe on any thread for different images.
namespace inkpane {

// The bitmap as a picture whose size in points equals its size in pixels.
QImage imageWithCGImage(const QImage& bitmap);

// The picture decoded from `data` / read from the file at `path`, or none.
QImage imageWithData(const QByteArray& data);
QImage imageWithContentsOfFile(const QString& path);

// The picture encoded in `format` ("PNG", "JPEG"): empty when it cannot be.
QByteArray dataOfImageType(const QImage& image, const char* format);
QByteArray dataOfPNGFile(const QImage& image);
QByteArray dataOfJPEGFile(const QImage& image);

// The picture's pixels in the library's bitmap format.
QImage CGImage(const QImage& image);

} // namespace inkpane

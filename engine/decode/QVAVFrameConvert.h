#pragma once

#include "engine/decode/AVFrameData.h"
#include "engine/decode/QVFrame.h"
#include "engine/decode/QVYUVFrame.h"

#include <QImage>

namespace engine {

// Turns the decoder's frame records into pictures and YUV frames, and
// pictures back into YUV frames. Stateless; thread-safe.
class QVAVFrameConvert
{
public:
    // The picture of a PackedRGB record with data, turned upright by its
    // rotation. The record's data belongs to this call, which frees it; any
    // other record gives a null image and keeps its data.
    static QImage imageFromFrameData(AVFrameData record);
    // The orientation code of the record's rotation: 90 degrees gives 3, 180
    // gives 2, 270 gives 4 (whole turns and the fraction left out), any other
    // angle 1.
    static int fetchOrientatationFromFrameData(const AVFrameData& record);
    // The same for a rotation in degrees.
    static int orientationForRotation(float rotation);
    // A frame holding copies of the record's YUV 4:2:0 planes, or null when
    // the rows are not packed (strides width, width / 2, width / 2). A record
    // that borrows its planes from a picture it holds (planesBorrowed with a
    // YUV 4:2:0 pixelBuffer) lends them instead: the frame shares that
    // buffer, no copy. The frame to `recover` is refilled when it is a
    // QVYUVFrame of the record's size, so that a player can convert every
    // picture into the same frame; else a new frame is made. The record's
    // planes stay the caller's.
    static QVYUVFramePtr yuvFrameFromData(const AVFrameData& record, const QVFramePtr& recover = nullptr);
    // The image stretched to a width grown to the next multiple of 16 above it
    // (1920 gives 1936) and a height cut to an even number, as a YUV frame.
    // Null for a null image or one less than two rows high.
    static QVYUVFramePtr convertYUVDataFromImage(const QImage& image);

private:
    // Copies the record's planes into the frame's own arrays.
    static void copyPlanes(const AVFrameData& record, QVYUVFrame& frame);
};

} // namespace engine

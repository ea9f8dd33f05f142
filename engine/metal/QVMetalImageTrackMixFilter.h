#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>

#include <cstdint>
#include <mutex>

namespace engine {

// The export's last node on the compute path: lays what arrives at slot 1
// (the canvas of annotations and subtitles) over what arrives at slot 0 (the
// composited tracks), both with premultiplied alpha, over the background
// colour, into one BGRA picture of the output size. An empty slot counts as
// transparent. Without a background colour the result is the premultiplied
// picture over transparent black, which reads as the picture over black once
// a writer drops the alpha.
//
// With YUV output on, the finished picture is also offered as three I420
// planes of the output size (BT.601 video range, chroma averaged over each
// 2 x 2 block), as the transcoder takes them. The planes are made from the
// picture's CPU copy on first request after each render and kept until the
// next one.
//
// The export turns auto size and auto render off: the node renders only when
// the export asks, after both slots are set for the step.
class QVMetalImageTrackMixFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    // Premultiplied over the tracks' transparent parts; an invalid colour
    // means none.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& colour);

    bool isYUVOutput() const { return m_isYUVOutput; }
    void setIsYUVOutput(bool yuv);

    // The output texture of the size; the planes follow it.
    void updateOutputSize(const QSizeF& size) override;

    // The planes of the last render with YUV output on: Y of width x height
    // bytes, U and V of ((width + 1) / 2) x ((height + 1) / 2), rows packed.
    // Empty with YUV output off or before a render.
    QByteArray yData() const override;
    QByteArray uData() const override;
    QByteArray vData() const override;
    // A new YUV 4:2:0 buffer holding the planes; none when there are none.
    platform::media::PixelBufferPtr YUVPixelBuffer() const;

    using QVMetalImageOutput::renderToTextureAtTime;
    MetalFences renderToTextureAtTime(const MediaTime& time, const MetalFences& fences,
                                      const MetalImageHander& hander) override;

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    struct Planes
    {
        QByteArray y;
        QByteArray u;
        QByteArray v;
    };
    // The planes of the current picture, made when missing.
    const Planes& planes() const;

    mutable std::mutex m_mutex;
    QColor m_backgroundColor;
    bool m_isYUVOutput = false;
    // The parameters bound for the next frame: background (4 floats,
    // premultiplied) and which slots are filled (two 32-bit integers).
    platform::metal::BufferPtr m_parameters;
    mutable Planes m_planes;
    mutable bool m_planesCurrent = false;
};

} // namespace engine

#pragma once

#include "render/ESLineRender.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace inkpane {

class TipPyramid;

// A stroke's line layer drawn in memory instead of by the driver, and the
// background it is composed over. A software driver shades a stamp's pixels
// several times slower than a loop written for the one case that most
// strokes are: upright stamps of one tip, one colour, no mask, composed with
// the normal blend. Such a layer is the colour times one coverage byte a
// pixel; its stamps blend into it and it composes onto the canvas as the
// line and normal programs do, within a step of 1/255.
//
// Buffer pixels, y downwards; pictures are premultiplied RGBA8888, as the
// canvas reads back. Used on the drawing view's thread.
class StrokeInMemory
{
public:
    using StampVertex = ESLineRender::StampVertex;

    explicit StrokeInMemory(QSize size);

    // Whether the layer holds the running stroke. It starts empty; stopping
    // clears it.
    bool isActive() const { return m_active; }
    // False when memory for it ran out.
    bool isUsable() const { return !m_background.isNull() && !m_coverage.empty(); }
    void start();
    void stop();

    // Takes `parts` of `canvas` (all of it when there are none) as the
    // background strokes compose over.
    void takeBackground(const QImage& canvas, const std::vector<QRect>& parts);

    // The stamps (whole stamps of six vertices) are upright and of the
    // stroke's colour, the first stamp's colour when the layer is empty.
    bool fits(const std::vector<StampVertex>& vertices) const;
    // Blends the stamps into the layer with the tip's alpha, as the line
    // program samples it, times each stamp's flow.
    void stamp(const std::vector<StampVertex>& vertices, const TipPyramid& tip);
    // The layer at `opacity` over the background, into `rect` of `canvas`.
    void compose(const QRect& rect, float opacity, QImage& canvas) const;
    // The part of the layer that stamps have touched, and its pixels as the
    // line program would have left them in a layer of its own: premultiplied
    // RGBA, bottom row first.
    QRect touched() const { return m_touched; }
    void readLayer(const QRect& rect, uchar* pixels) const;

private:
    // Where a stamp's pixels sample one level of the tip: per column (or
    // per row) the two texels, clamped to the edge, and the second's weight.
    struct Taps
    {
        std::vector<int> first;
        std::vector<int> second;
        std::vector<float> weight;
    };
    static void tapsAlong(Taps& taps, int begin, int end, float pixelOrigin, float texPerPixel,
                          float texOrigin, int texels);
    // One level's samples for a stamp: bilinear along its texel rows, and
    // which two of those rows each of the stamp's rows lies between.
    struct LevelSamples
    {
        Taps rows;
        std::vector<float> texelRows;
        int firstRow = 0;
        float share = 0;
    };
    void stampOne(const StampVertex* corners, const TipPyramid& tip);
    void sampleLevel(LevelSamples& samples, const TipPyramid& tip, int level, float share,
                     const QRect& pixels, QPointF place, QPointF texAtPlace, QPointF texPerPixel);
    // Blends the stamp's alpha (one or two levels' shares) times its flow
    // into the coverage.
    void blendRows(const QRect& pixels, int levels, float flow);
    void clear();

    QSize m_size;
    std::vector<uint8_t> m_coverage;
    QImage m_background;
    QRect m_touched;
    float m_colour[3] = {0, 0, 0};
    bool m_hasColour = false;
    bool m_active = false;
    // Scratch of one stamp, kept so that stamps allocate nothing.
    Taps m_columns;
    LevelSamples m_levels[2];
};

} // namespace inkpane

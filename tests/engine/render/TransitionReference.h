#pragma once

#include <QImage>
#include <QVector2D>
#include <QVector4D>

// What a clip's picture looks like through each transition type, worked out
// on the processor from the transitions' formulas, for a picture that fills
// its output at full opacity with no background, rotation or mirror (as a
// clip filling the frame is drawn). The picture's size is the output's.
struct SkewPoints;

class TransitionReference
{
public:
    // `mask` is the picture the fading types read at their second input.
    TransitionReference(const QImage& picture, const QImage& mask);

    // The output of `type` at `progress`: straight colours, each channel
    // rounded to 8 bits as the render paths store them. The motion blurs
    // take one sample pair per whole unit of their length, as the clip
    // filters set it.
    QImage render(int type, float progress) const;

private:
    QVector4D pixel(int type, float p, QVector2D gid) const;
    // The picture at a normalised position measured from the bottom left,
    // filtered and clamped at the edges as a texture is read.
    QVector4D sample(QVector2D position) const;
    QVector4D maskAt(QVector2D pos) const;

    QVector4D tone(int type, float p, QVector2D gid, QVector2D pos, QVector4D color) const;
    QVector4D blurred(int type, float p, QVector2D gid, QVector2D pos, QVector4D color) const;
    QVector4D ownPlacement(int type, float p, QVector2D pos) const;
    QVector4D stripesAndCells(int type, float p, QVector2D gid, QVector2D pos, QVector4D color) const;
    QVector4D movingRectangles(int type, float p, QVector2D pos, QVector4D color) const;
    QVector4D diagonals(int type, float p, QVector2D gid, QVector4D color) const;
    QVector4D pinwheel(float p, QVector2D gid, QVector4D color) const;
    QVector4D linearWipe(float p, QVector2D gid, QVector4D color) const;
    SkewPoints skewPoints(int type, float p) const;
    QVector4D skew(int type, float p, QVector2D gid, QVector4D color) const;
    QVector4D roll(int type, float p, QVector2D gid, QVector4D color) const;
    QVector4D bands(int type, float p, QVector2D pos, QVector4D color) const;

    QImage m_picture;
    QImage m_mask;
    float m_width;
    float m_height;
};

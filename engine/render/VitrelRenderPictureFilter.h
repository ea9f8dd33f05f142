#pragma once

#include "platform/gl/VitrelFilter.h"

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace engine {

// A clip's own filter on the OpenGL path: draws the clip's picture with its
// transition, placed in the output (centre aspect as the normalised bottom
// left origin, scale aspect as the normalised size), turned, mirrored, at
// its opacity, over a background colour or a blurred copy of itself. It runs
// the picture form of the transition shader of its type; the fading types 47
// to 49 read the bundle's mask picture "DuvivIDISource.bundle/Masks/08.png"
// as their second texture.
//
// The output takes the input's size unless a processing size is forced
// (the clip preview forces its own frame size and gives the same size as
// the coordinate size). Made and set from any thread, like every filter.
class VitrelRenderPictureFilter : public platform::gl::VitrelFilter
{
public:
    // What the filter reads: an RGB picture, or the planes of a decoded YUV
    // 4:2:0 frame that it converts as it samples them, as the decoder's movie
    // source would have drawn them, sparing that drawing.
    enum class PictureInput { Picture, Planes };

    explicit VitrelRenderPictureFilter(int transitionType, PictureInput input = PictureInput::Picture);

    // Whether the transition type can read planes: those that read the mask
    // take it as their second input.
    static bool canTakePlanes(int transitionType);

    int transitionType() const { return m_transitionType; }
    bool takesPlanes() const override { return m_takesPlanes; }

    // The transition's value: its progress, or the blur length of the motion
    // blurs (which then blur over that many sample pairs).
    void setAspect(float aspect);
    // The output size in pixels the shader places the picture in.
    void setCoordSize(QSizeF size);
    void setScaleAspect(QSizeF scale);
    void setCenterAspect(QPointF centre);
    // Kept for the preview's aspect lock of clips cropped to a free shape; no
    // shader reads it.
    void setCropedSize(QSizeF size) { m_cropedSize = size; }
    QSizeF cropedSize() const { return m_cropedSize; }
    void setOpacity(float opacity);
    // There is no picture: the output is the background colour.
    void setIsEmptyTexture(bool isEmpty);
    void setIsHorizontalMirror(bool isMirror);
    void setIsVerticalMirror(bool isMirror);
    // Fills where the picture is not when its alpha is above 0.01.
    void setBgColor(const QColor& colour);
    // Fills with a blurred copy of the picture instead, when above 0.01.
    void setBlurRadius(float radius);
    // In radians about the picture's centre; positive turns it clockwise on
    // the output (the clip preview negates its key frames' anticlockwise degrees).
    void setRotate(double radians);
    void setIsOnlyShowBG(bool isOnlyBackground);

protected:
    // The shader made for the settings now given, as the compute path's
    // placement kernel is (renderPictureFrameConstants).
    QString frameFragmentShader() const override;

private:
    void takeMaskPicture();

    int m_transitionType;
    bool m_takesPlanes;
    QSizeF m_cropedSize;
    QString m_fragmentShader;
    // Processing queue only: the variants made, by their constants.
    mutable QMap<QString, QString> m_variants;
};

} // namespace engine

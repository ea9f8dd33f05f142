#pragma once

#include "app/capture/BufferObject.h"
#include "platform/gl/PictureDrawer.h"
#include "platform/gl/OffscreenGLWidget.h"

#include <QRect>
#include <QSize>
#include <QSizeF>

namespace app {

// Shows live frames (the AirPlay recorder window's mirrored screen): each
// frame's BGRA pixel buffer is drawn through a texture in the program's GL
// share group, scaled to fit with its aspect kept and centred, on
// transparent black. A frame made from a decoded YUV picture is drawn from
// that picture, converted as it is drawn. It draws in device pixels: a view of 400 x 300 on a
// display of scale 2 draws 800 x 600.
//
// Created from its window's form (a promoted widget). Main thread only.
class PlayerView : public platform::gl::OffscreenGLWidget
{
    Q_OBJECT

public:
    explicit PlayerView(QWidget* parent = nullptr);
    ~PlayerView() override;

    // Keeps the frame and draws it at once (when the view is shown); a
    // frame without pixels clears the view.
    void display(const BufferObjectPtr& buffer);
    BufferObjectPtr displayBuffer() const { return m_displayBuffer; }
    // Keeps the frame for the next paint.
    void setDisplayBuffer(const BufferObjectPtr& buffer);

    // The view's size in device pixels.
    QSizeF drawableSize() const;

    // Where a picture of `picture` pixels goes in a drawable of `drawable`
    // pixels, origin bottom left: the side that limits keeps the drawable's
    // whole length, the other follows the picture's aspect (both cut to
    // whole pixels), and the bands left over are split evenly, rounded half
    // to even. Empty for a picture without height.
    static QRect fittedRect(QSize picture, QSizeF drawable);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    BufferObjectPtr m_displayBuffer;
    platform::gl::PictureDrawer m_drawer;
};

} // namespace app

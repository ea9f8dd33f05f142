#pragma once

#include "platform/gl/VitrelView.h"

#include <QPointF>

namespace engine {

// The engine's OpenGL preview view: the framework's view, with the picture's
// fitted rectangle scaled about its centre by `scaleAspect` (horizontal,
// vertical; (1, 1) by default), and the `aspect` value the preview sets
// (1 by default) kept for the view's drawing to read. Each view has a
// share-group context of its own for the chains that feed it
// (openGLContext(); none without OpenGL), so that chains of several views
// stay apart.
class PVVitrelView : public platform::gl::VitrelView
{
    Q_OBJECT

public:
    explicit PVVitrelView(QWidget* parent = nullptr);

    double aspect() const { return m_aspect; }
    void setAspect(double aspect);
    QPointF scaleAspect() const { return m_scaleAspect; }
    void setScaleAspect(QPointF scaleAspect);

protected:
    QRectF pictureRect(QSizeF picture, QSizeF widget) const override;

private:
    double m_aspect = 1.0;
    QPointF m_scaleAspect{1.0, 1.0};
};

} // namespace engine

#pragma once

#include "platform/gl/VitrelView.h"

#include <QPointF>

#include <atomic>
#include <cstdint>
#include <optional>

namespace engine {

// The engine's OpenGL preview view: the framework's view, with the picture's
// fitted rectangle scaled about its centre by `scaleAspect` (horizontal,
// vertical; (1, 1) by default), and the `aspect` value the preview sets
// (1 by default) kept for the view's drawing to read. Each view has a
// share-group context of its own for the chains that feed it
// (openGLContext(); none without OpenGL), so that chains of several views
// stay apart. The interface orientation and the input rotation are read by
// the chains that feed the view, from their queue; they may be set and read
// from any thread.
class PVVitrelView : public platform::gl::VitrelView
{
    Q_OBJECT

public:
    explicit PVVitrelView(QWidget* parent = nullptr);

    double aspect() const { return m_aspect; }
    void setAspect(double aspect);
    QPointF scaleAspect() const { return m_scaleAspect; }
    void setScaleAspect(QPointF scaleAspect);
    // Where the picture's lower-left corner sits, as fractions of the view's
    // width and height from its lower-left corner (y up), before the scale
    // aspect applies; unset, the fitted picture is centred.
    std::optional<QPointF> centerAspect() const { return m_centerAspect; }
    void setCenterAspect(QPointF centerAspect);

    // How the view is turned: 1 and 2 quarter turns, 4 a half turn, any
    // other value upright (0 by default). Chains map crop rectangles by it.
    std::int32_t interfaceOrientation() const { return m_interfaceOrientation; }
    void setInterfaceOrientation(std::int32_t orientation) { m_interfaceOrientation = orientation; }
    // The framework's rotation mode of the input at `index` (0: none, the
    // default). The view takes one input: other indices are ignored.
    int inputRotation() const { return m_inputRotation; }
    void setInputRotation(int mode, int index);

protected:
    QRectF pictureRect(QSizeF picture, QSizeF widget) const override;

private:
    double m_aspect = 1.0;
    QPointF m_scaleAspect{1.0, 1.0};
    std::optional<QPointF> m_centerAspect;
    std::atomic<std::int32_t> m_interfaceOrientation{0};
    std::atomic<int> m_inputRotation{0};
};

} // namespace engine

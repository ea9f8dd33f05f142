#pragma once

#include "platform/gl/OffscreenGLWidget.h"
#include "platform/gl/TextureQuad.h"
#include "platform/gl/VitrelInput.h"

#include <QColor>
#include <QRectF>

#include <memory>

namespace platform::gl {

// Shows the picture that reaches it, fitted into the widget with its aspect
// kept, over the background colour. Chains feed it through target(): the
// widget belongs to its Qt parent, the target to the chains, and a target
// whose view has gone takes pictures and drops them. The picture's texture
// is drawn directly (Qt's share group holds both contexts).
//
// Main thread, except what the target does on the processing queue.
class VitrelView : public OffscreenGLWidget
{
    Q_OBJECT

public:
    explicit VitrelView(QWidget* parent = nullptr);
    ~VitrelView() override;

    VitrelInputPtr target() const;
    // The share-group context the chains feeding this view draw in; none
    // unless a subclass gives the view one. Thread-safe.
    VitrelOpenGLContextPtr openGLContext() const;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour);
    // The size of the last picture; empty before the first.
    QSize inputSize() const;

protected:
    // Where the picture goes, in the widget's own coordinates: by default
    // the largest rectangle of the picture's aspect centred in the widget.
    virtual QRectF pictureRect(QSizeF picture, QSizeF widget) const;
    void setOpenGLContext(const VitrelOpenGLContextPtr& context);

    void initializeGL() override;
    void paintGL() override;

private:
    class Target;

    std::shared_ptr<Target> m_target;
    QColor m_backgroundColor = Qt::black;
    TextureQuad m_quad;
};

} // namespace platform::gl

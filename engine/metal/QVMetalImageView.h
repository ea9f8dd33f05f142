#pragma once

#include "engine/metal/QVMetalImageOutput.h"
#include "engine/metal/QVMetalImageViewTarget.h"
#include "platform/gl/OffscreenGLWidget.h"
#include "platform/metal/TexturePresenter.h"

#include <QColor>
#include <QRect>

#include <memory>

namespace engine {

// The compute path's preview view: shows the texture that a chain hands it,
// fitted into the view with its proportions kept, over its background colour
// (itself over the clear colour). A chain reaches it through target(): the
// last node adds that as its target, and each pass the view shows that
// node's output once the pass that produced it has completed. The textures
// come through Qt's share group; the view draws on the main thread.
//
// Main thread, like every widget; target() follows the node rules.
class QVMetalImageView : public platform::gl::OffscreenGLWidget
{
    Q_OBJECT

public:
    // A view with the geometry `frame`. Without a device it has no target
    // and shows its colours only.
    explicit QVMetalImageView(const QRect& frame, QWidget* parent = nullptr);
    ~QVMetalImageView() override;

    QColor clearColor() const { return m_clearColor; }
    void setClearColor(const QColor& colour);
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& colour);

    // The node a chain hands its output to; none without a device.
    std::shared_ptr<QVMetalImageViewTarget> target() const { return m_target; }
    // Drops the input the view was handed.
    void clearAllTextures();
    // Shows the current input (none after clearAllTextures) once the passes
    // before have completed, then calls the callback on the device's
    // completion thread.
    void processImageWithHander(const MetalImageHander& hander);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    std::shared_ptr<QVMetalImageViewTarget> m_target;
    platform::metal::TexturePresenter m_presenter;
    QColor m_clearColor{0, 0, 0, 0};
    QColor m_bgColor{0, 0, 0, 0};
};

} // namespace engine

#pragma once

#include "platform/gl/VitrelPicture.h"

#include <QPointer>
#include <QWidget>

namespace platform::gl {

// A source whose picture is a widget as drawn (its own painting and its
// children's, over transparency, at its size), or a picture painted by the
// caller. update() draws the widget again and sends the picture through the
// targets as a still picture, which a two-input filter keeps for every later
// frame of its other input.
//
// Widgets are drawn on the main thread: update() from another thread waits
// for the main thread, and from the processing queue, which the main thread
// may be waiting for, it sends the last drawing again (logged). Work on the
// processing queue uses the picture form.
class VitrelUIElement : public VitrelPicture
{
public:
    explicit VitrelUIElement(QWidget* view);
    explicit VitrelUIElement(const QImage& picture, const VitrelOpenGLContextPtr& context = nullptr);

    // False when there is no picture to send.
    bool update();

private:
    QPointer<QWidget> m_view;
    bool m_drawsWidget = false;
};

} // namespace platform::gl

#pragma once

#include <QRect>

class QWidget;

namespace engine {

// The preview surface of the path in use (QVVideoGeneral::gpuImageViewKind):
// a QVMetalImageView on the compute path, a PVVitrelView on the OpenGL path,
// with the geometry `frame`. Callers that need the path's own calls cast the
// widget (qobject_cast) to the class they expect.
QWidget* gpuImageViewWithFrame(const QRect& frame, QWidget* parent = nullptr);

} // namespace engine

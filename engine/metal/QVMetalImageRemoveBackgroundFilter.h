#pragma once

#include "engine/metal/QVMetalImageOutput.h"

#include <QColor>

namespace engine {

// Makes one background colour transparent (kernel
// "MetalImageRemoveBackgroundColor"). Its 16-byte buffer (buffer 0), made
// at load and rewritten by every set, holds the colour's red, green and blue
// (0 to 1) as floats at bytes 0 to 11 and the tolerance (-1 to 1: the
// larger, the more colours near the key go) at byte 12. Load values: pure
// green, tolerance 0.
class QVMetalImageRemoveBackgroundFilter : public QVMetalImageOutput
{
public:
    bool loadCPS() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    float tolerance() const { return m_tolerance; }
    void setTolerance(float tolerance);

    platform::metal::BufferPtr buffer() const { return m_buffer; }

protected:
    void bindParameters(platform::metal::ComputeCommandEncoder& encoder) override;

private:
    QColor m_color;
    float m_tolerance = 0;
    platform::metal::BufferPtr m_buffer;
};

} // namespace engine

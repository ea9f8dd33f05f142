#pragma once

#include <QRectF>

#include <cstdint>

namespace engine {

// How a clip is cropped: the crop type (0 none; the render chains use 1 and
// 2 for their two modes) and the kept rectangle in the unit square.
// Plain record held by a clip's render parameters; one caller at a time.
class QVCropFilter
{
public:
    std::int32_t cropType() const { return m_cropType; }
    void setCropType(std::int32_t type) { m_cropType = type; }
    QRectF cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& rect) { m_cropRect = rect; }
    QRectF cropBeforeBaseFrame() const { return m_cropBeforeBaseFrame; }
    void setCropBeforeBaseFrame(const QRectF& rect) { m_cropBeforeBaseFrame = rect; }

private:
    std::int32_t m_cropType = 0;
    QRectF m_cropRect{0, 0, 1, 1};
    QRectF m_cropBeforeBaseFrame;
};

} // namespace engine

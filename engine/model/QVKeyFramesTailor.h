#pragma once

#include <QRectF>
#include <QVariantMap>

#include <memory>

namespace engine {

// The crop rectangle of one key frame; zero when new.
// Main-thread model object, not thread-safe.
class QVKeyFramesTailor
{
public:
    QVKeyFramesTailor() = default;
    // Reads "tailor" in the "{x,y,w,h}" form; a text that is not exactly four
    // numbers, or a missing key, reads as the zero rectangle.
    explicit QVKeyFramesTailor(const QVariantMap& info);

    QVariantMap keyFramesTailorInfo() const;
    std::shared_ptr<QVKeyFramesTailor> copy() const;

    QRectF tailor() const { return m_tailor; }
    void setTailor(const QRectF& tailor) { m_tailor = tailor; }

private:
    QRectF m_tailor;
};

} // namespace engine

#pragma once

#include "engine/model/QVKeyFramesAudio.h"
#include "engine/model/QVKeyFramesTailor.h"
#include "engine/model/QVKeyFramesTransform.h"

#include <QPointF>
#include <QRectF>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

class QVSource;

// One key frame: a time and the values that hold at that time. A point lives
// in one list of a source's key-frame set; for speed points `time` counts
// seconds of media after the clip's trim point and `value` is the speed.
//
// The transform, crop and audio sub-records are shared objects: a copied
// point refers to the same sub-records as its original, so editing one edits
// both (the key-frame editor relies on this when it moves a point).
// Main-thread model object, not thread-safe.
class QVKeyFramesPoint
{
public:
    // Bits of `keyFramesPointType`: which sub-records the point carries.
    enum PointType : std::int64_t { TransformType = 1, TailorType = 2, AudioType = 4 };

    QVKeyFramesPoint();
    // Reads a point dictionary; the three sub-records are always made, from
    // their dictionaries or empty when those are missing.
    explicit QVKeyFramesPoint(const QVariantMap& info);

    QVariantMap keyFramesPointInfo() const;
    // Takes the scalar values and shares the sub-records; not the source.
    std::shared_ptr<QVKeyFramesPoint> copy() const;

    double time() const { return m_time; }
    void setTime(double time) { m_time = time; }
    QRectF valueRect() const { return m_valueRect; }
    void setValueRect(const QRectF& rect) { m_valueRect = rect; }
    QPointF valuePoint() const { return m_valuePoint; }
    void setValuePoint(const QPointF& point) { m_valuePoint = point; }
    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    std::int64_t keyFramesPointType() const { return m_keyFramesPointType; }
    void setKeyFramesPointType(std::int64_t type) { m_keyFramesPointType = type; }

    const std::shared_ptr<QVKeyFramesTransform>& transform() const { return m_transform; }
    void setTransform(std::shared_ptr<QVKeyFramesTransform> transform) { m_transform = std::move(transform); }
    const std::shared_ptr<QVKeyFramesTailor>& tailor() const { return m_tailor; }
    void setTailor(std::shared_ptr<QVKeyFramesTailor> tailor) { m_tailor = std::move(tailor); }
    const std::shared_ptr<QVKeyFramesAudio>& audio() const { return m_audio; }
    void setAudio(std::shared_ptr<QVKeyFramesAudio> audio) { m_audio = std::move(audio); }

    // The source the point belongs to; not owned, never saved or copied.
    std::shared_ptr<QVSource> source() const { return m_source.lock(); }
    void setSource(const std::shared_ptr<QVSource>& source) { m_source = source; }

private:
    double m_time = 0;
    QRectF m_valueRect;
    QPointF m_valuePoint;
    double m_value = 0;
    std::int64_t m_keyFramesPointType = 0;
    std::shared_ptr<QVKeyFramesTransform> m_transform;
    std::shared_ptr<QVKeyFramesTailor> m_tailor;
    std::shared_ptr<QVKeyFramesAudio> m_audio;
    std::weak_ptr<QVSource> m_source;
};

using QVKeyFramesPointPtr = std::shared_ptr<QVKeyFramesPoint>;

} // namespace engine

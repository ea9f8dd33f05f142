#include "engine/model/QVKeyFramesPoint.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {
const QString kTimeKey = QStringLiteral("time");
const QString kValueKey = QStringLiteral("value");
const QString kPointKey = QStringLiteral("point");
const QString kRectKey = QStringLiteral("rect");
const QString kTransformKey = QStringLiteral("transform");
const QString kPointTailorKey = QStringLiteral("tailor");
const QString kAudioKey = QStringLiteral("audio");
const QString kPointTypeKey = QStringLiteral("keyFramesPointType");
} // namespace

QVKeyFramesPoint::QVKeyFramesPoint()
    : m_transform(std::make_shared<QVKeyFramesTransform>()), m_tailor(std::make_shared<QVKeyFramesTailor>()),
      m_audio(std::make_shared<QVKeyFramesAudio>())
{}

QVKeyFramesPoint::QVKeyFramesPoint(const QVariantMap& info)
    : m_time(platform::storedDouble(info.value(kTimeKey))),
      m_valueRect(platform::rectFromString(info.value(kRectKey).toString())),
      m_valuePoint(platform::pointFromString(info.value(kPointKey).toString())),
      m_value(platform::storedDouble(info.value(kValueKey))),
      m_keyFramesPointType(std::int32_t(platform::storedInteger(info.value(kPointTypeKey)))),
      m_transform(std::make_shared<QVKeyFramesTransform>(info.value(kTransformKey).toMap())),
      m_tailor(std::make_shared<QVKeyFramesTailor>(info.value(kPointTailorKey).toMap())),
      m_audio(std::make_shared<QVKeyFramesAudio>(info.value(kAudioKey).toMap()))
{}

QVariantMap QVKeyFramesPoint::keyFramesPointInfo() const
{
    return {
        {kTimeKey, m_time},
        {kValueKey, m_value},
        {kPointKey, platform::stringFromPoint(m_valuePoint)},
        {kRectKey, platform::stringFromRect(m_valueRect)},
        {kTransformKey, m_transform ? m_transform->keyFramesTransformInfo() : QVariantMap()},
        {kPointTailorKey, m_tailor ? m_tailor->keyFramesTailorInfo() : QVariantMap()},
        {kAudioKey, m_audio ? m_audio->keyFramesAudioInfo() : QVariantMap()},
        {kPointTypeKey, qlonglong(m_keyFramesPointType)},
    };
}

std::shared_ptr<QVKeyFramesPoint> QVKeyFramesPoint::copy() const
{
    auto point = std::make_shared<QVKeyFramesPoint>(*this);
    point->m_source.reset();
    return point;
}

} // namespace engine

#include "engine/model/QVKeyFramesTransform.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {
const QString kAnchorKey = QStringLiteral("anchor");
const QString kPositionKey = QStringLiteral("position");
const QString kScaleKey = QStringLiteral("scale");
const QString kRotateKey = QStringLiteral("rotate");
const QString kOpacityKey = QStringLiteral("opacity");
} // namespace

QVKeyFramesTransform::QVKeyFramesTransform(const QVariantMap& info)
    : m_anchor(platform::pointFromString(info.value(kAnchorKey).toString())),
      m_position(platform::pointFromString(info.value(kPositionKey).toString())),
      m_scale(platform::pointFromString(info.value(kScaleKey).toString())),
      m_rotate(platform::storedDouble(info.value(kRotateKey))),
      m_opacity(platform::storedDouble(info.value(kOpacityKey)))
{}

QVariantMap QVKeyFramesTransform::keyFramesTransformInfo() const
{
    return {
        {kAnchorKey, platform::stringFromPoint(m_anchor)},
        {kPositionKey, platform::stringFromPoint(m_position)},
        {kScaleKey, platform::stringFromPoint(m_scale)},
        {kRotateKey, m_rotate},
        {kOpacityKey, m_opacity},
    };
}

std::shared_ptr<QVKeyFramesTransform> QVKeyFramesTransform::copy() const
{
    return std::make_shared<QVKeyFramesTransform>(*this);
}

} // namespace engine

#include "engine/model/QVSourceParameter.h"

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

QVSourceParameter::QVSourceParameter()
    : m_renderParameter(std::make_shared<QVRenderParameter>()),
      m_keyFramesParameter(std::make_shared<QVKeyFramesParameter>()),
      m_textParameter(std::make_shared<QVTextParameter>()),
      m_sketchParameter(std::make_shared<QVSketchParameter>()),
      m_audioRenderParameter(std::make_shared<QVAudioRenderParameter>()), m_opacity(1.0f), m_speed(1.0),
      m_volume(1.0f), m_isSupportFilter(true), m_isSupportTransform(true), m_isSupportAnimationText(true),
      m_isEffect(true)
{}

QVSourceParameter::QVSourceParameter(const QVariantMap& info) : QVSourceParameter(Bare{})
{
    m_renderParameter = std::make_shared<QVRenderParameter>(info);
    m_keyFramesParameter = std::make_shared<QVKeyFramesParameter>(info);
    m_textParameter = std::make_shared<QVTextParameter>(info);
    m_sketchParameter = std::make_shared<QVSketchParameter>(info);
    m_audioRenderParameter = std::make_shared<QVAudioRenderParameter>(info);

    m_anchorPoint = platform::pointFromString(info.value(kAnchorPointKey).toString());
    m_rotate = platform::storedFloat(info.value(kRotateKey));
    m_opacity = info.contains(kOpacityKey) ? platform::storedFloat(info.value(kOpacityKey)) : 1.0f;
    m_isSupportFilter = platform::storedBool(info.value(kIsSupportFilterKey));
    m_isSupportTransform = platform::storedBool(info.value(kIsSupportTransformKey));
    m_isSupportAnimationText = platform::storedBool(info.value(kIsSupportAnimationTextKey));
    m_isMute = platform::storedBool(info.value(kIsMuteKey));
    m_isEffect = platform::storedBool(info.value(kIsEffectKey));
    m_customParameter = info.value(kCustomParameterKey);

    // A speed that is missing or not above 0 would stop the clip or divide
    // its duration by zero; such a record plays at normal speed and keeps
    // the speed list it was read with.
    const double speed = platform::storedDouble(info.value(kSpeedKey));
    if (speed > 0)
        setSpeed(speed);
    else
        m_speed = 1.0;
    m_volume = info.contains(kVolumeKey) ? platform::storedFloat(info.value(kVolumeKey)) : 1.0f;
}

QVariantMap QVSourceParameter::parameterInfo() const
{
    QVariantMap info;
    for (const QVariantMap& part : {m_renderParameter->parameterInfo(), m_keyFramesParameter->parameterInfo(),
                                    m_textParameter->parameterInfo(), m_sketchParameter->parameterInfo(),
                                    m_audioRenderParameter->parameterInfo()})
        info.insert(part);
    info.insert(kAnchorPointKey, platform::stringFromPoint(m_anchorPoint));
    info.insert(kRotateKey, m_rotate);
    info.insert(kOpacityKey, m_opacity);
    info.insert(kIsSupportFilterKey, m_isSupportFilter);
    info.insert(kIsSupportTransformKey, m_isSupportTransform);
    info.insert(kIsSupportAnimationTextKey, m_isSupportAnimationText);
    info.insert(kIsMuteKey, m_isMute);
    info.insert(kIsEffectKey, m_isEffect);
    if (m_customParameter.isValid())
        info.insert(kCustomParameterKey, m_customParameter);
    info.insert(kSpeedKey, m_speed);
    info.insert(kVolumeKey, m_volume);
    return info;
}

std::shared_ptr<QVSourceParameter> QVSourceParameter::copy() const
{
    auto copy = std::make_shared<QVSourceParameter>();
    copy->m_renderParameter = m_renderParameter->copy();
    copy->m_keyFramesParameter = m_keyFramesParameter->copy();
    copy->m_textParameter = m_textParameter->copy();
    copy->m_sketchParameter = m_sketchParameter->copy();
    copy->m_audioRenderParameter = m_audioRenderParameter->copy();
    copy->m_anchorPoint = m_anchorPoint;
    copy->m_rotate = m_rotate;
    copy->m_opacity = m_opacity;
    copy->m_isSupportFilter = m_isSupportFilter;
    copy->m_isSupportTransform = m_isSupportTransform;
    copy->m_isSupportAnimationText = m_isSupportAnimationText;
    copy->m_isMute = m_isMute;
    copy->m_isEffect = m_isEffect;
    copy->m_customParameter = m_customParameter;
    copy->setSpeed(m_speed);
    copy->m_volume = m_volume;
    return copy;
}

void QVSourceParameter::setSpeed(double speed)
{
    const double old = m_speed;
    m_speed = speed;
    if (old != speed && m_changedSpeedHandler)
        m_changedSpeedHandler(float(old), float(speed));
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setValue(speed);
    m_keyFramesParameter->setSpeedArray({point});
}

} // namespace engine

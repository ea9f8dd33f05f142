#include "engine/model/QVAnimation.h"

#include "platform/foundation/StoredValues.h"

#include <algorithm>
#include <cmath>

namespace engine {

QVAnimation::QVAnimation()
    : m_inAnimationDuration(1.0), m_outAnimationDuration(1.0), m_cycleAnimationDuration(1.0),
      m_specialTextDuration(1.0)
{}

QVAnimation::QVAnimation(const QVariantMap& info)
{
    m_animationType = platform::storedInteger(info.value(kAnimationTypeKey));
    m_inAnimationTypeBaseType = platform::storedInteger(info.value(kInAnimationTypeBaseTypeKey));
    m_outAnimationTypeBaseType = platform::storedInteger(info.value(kOutAnimationTypeBaseTypeKey));
    m_animationTypeCycleType = platform::storedInteger(info.value(kAnimationTypeCycleTypeKey));
    m_specialTextType = platform::storedInteger(info.value(kSpecialTextTypeKey));
    m_isEntrance = platform::storedBool(info.value(kIsEntranceKey));
    m_cycleAnimationDuration = platform::storedDouble(info.value(kCycleAnimationDurationKey));
    m_inAnimationDuration = platform::storedDouble(info.value(kInAnimationDurationKey));
    m_outAnimationDuration = platform::storedDouble(info.value(kOutAnimationDurationKey));
    m_specialTextDuration = platform::storedDouble(info.value(kSpecialTextDurationKey));
    m_intervalDuration = platform::storedDouble(info.value(kIntervalDurationKey));
}

QVariantMap QVAnimation::animationInfo() const
{
    return {
        {kAnimationTypeKey, qlonglong(animationType())},
        {kInAnimationTypeBaseTypeKey, qlonglong(m_inAnimationTypeBaseType)},
        {kOutAnimationTypeBaseTypeKey, qlonglong(m_outAnimationTypeBaseType)},
        {kAnimationTypeCycleTypeKey, qlonglong(m_animationTypeCycleType)},
        {kSpecialTextTypeKey, qlonglong(m_specialTextType)},
        {kIsEntranceKey, m_isEntrance},
        {kCycleAnimationDurationKey, m_cycleAnimationDuration},
        {kInAnimationDurationKey, m_inAnimationDuration},
        {kOutAnimationDurationKey, m_outAnimationDuration},
        {kSpecialTextDurationKey, m_specialTextDuration},
        {kIntervalDurationKey, m_intervalDuration},
    };
}

std::shared_ptr<QVAnimation> QVAnimation::copy() const
{
    auto copy = std::make_shared<QVAnimation>();
    copy->setAnimationType(animationType());
    copy->setInAnimationTypeBaseType(inAnimationTypeBaseType());
    copy->setOutAnimationTypeBaseType(outAnimationTypeBaseType());
    copy->setAnimationTypeCycleType(animationTypeCycleType());
    copy->setSpecialTextType(specialTextType());
    copy->setIsEntrance(isEntrance());
    copy->setInAnimationDuration(inAnimationDuration());
    copy->setOutAnimationDuration(outAnimationDuration());
    copy->setCycleAnimationDuration(cycleAnimationDuration());
    copy->setIntervalDuration(intervalDuration());
    copy->setSpecialTextDuration(specialTextDuration());
    return copy;
}

std::int64_t QVAnimation::animationType() const
{
    const bool nothingChosen = m_animationTypeCycleType == 0 && m_inAnimationTypeBaseType == 0 &&
                               m_outAnimationTypeBaseType == 0 && m_specialTextType == kNoSpecialText;
    return nothingChosen ? None : m_animationType;
}

std::optional<double> QVAnimation::entranceProgress(double t) const
{
    if (t > m_inAnimationDuration)
        return std::nullopt;
    return m_inAnimationDuration > 0 ? t / m_inAnimationDuration : 1.0;
}

std::optional<double> QVAnimation::exitProgress(double t, double duration) const
{
    const double exitStart = duration - m_outAnimationDuration;
    if (t < exitStart)
        return std::nullopt;
    return m_outAnimationDuration > 0 ? (t - exitStart) / m_outAnimationDuration : 1.0;
}

double QVAnimation::cycleProgress(double t) const
{
    const double period = m_cycleAnimationDuration + m_intervalDuration;
    if (period != 0)
        t = std::fmod(t, period);
    if (m_cycleAnimationDuration <= 0 || t >= m_cycleAnimationDuration)
        return 1.0;
    return t / m_cycleAnimationDuration;
}

double QVAnimation::specialTextProgress(double t) const
{
    if (m_specialTextDuration <= 0)
        return 1.0;
    return std::min(t / m_specialTextDuration, 1.0);
}

void QVAnimation::setType(std::int64_t& field, const QString& key, std::int64_t type)
{
    const std::int64_t old = field;
    field = type;
    didChangeValueForKey(key, qlonglong(old), qlonglong(type));
}

void QVAnimation::setAnimationType(std::int64_t type)
{
    setType(m_animationType, kAnimationTypeKey, type);
}

void QVAnimation::setInAnimationTypeBaseType(std::int64_t type)
{
    setType(m_inAnimationTypeBaseType, kInAnimationTypeBaseTypeKey, type);
}

void QVAnimation::setOutAnimationTypeBaseType(std::int64_t type)
{
    setType(m_outAnimationTypeBaseType, kOutAnimationTypeBaseTypeKey, type);
}

void QVAnimation::setAnimationTypeCycleType(std::int64_t type)
{
    setType(m_animationTypeCycleType, kAnimationTypeCycleTypeKey, type);
}

void QVAnimation::setIntervalDuration(double seconds)
{
    const auto old = m_intervalDuration;
    m_intervalDuration = seconds;
    didChangeValueForKey(kIntervalDurationKey, double(old), double(seconds));
}

} // namespace engine

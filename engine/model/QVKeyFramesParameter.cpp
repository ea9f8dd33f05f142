#include "engine/model/QVKeyFramesParameter.h"

#include "engine/model/PVGeneral.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

const char* const kFrameFormat = "%02zi:%02zi:%02zi.%zi";

bool sameTenth(double a, double b)
{
    return PVGeneral::timeStringWithSeconds(a) == PVGeneral::timeStringWithSeconds(b);
}

// Removes the first entry whose time matches `time` to the tenth.
void removeFirstAt(QVKeyFramesPointList& list, double time)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (sameTenth(list[i]->time(), time)) {
            list.removeAt(i);
            return;
        }
    }
}

// Whether a master point has the sub-record that the composite kind names.
bool pointHasKind(const QVKeyFramesPoint& point, std::int64_t type)
{
    const std::int64_t mask = point.keyFramesPointType();
    switch (type) {
    case QVKeyFramesParameter::CompositeTransform:
        return mask & QVKeyFramesPoint::TransformType;
    case QVKeyFramesParameter::CompositeTailor:
        return mask & QVKeyFramesPoint::TailorType;
    case QVKeyFramesParameter::CompositeAudio:
        return mask & QVKeyFramesPoint::AudioType;
    case QVKeyFramesParameter::CompositeAny:
        return true;
    default:
        return false;
    }
}

} // namespace

QVKeyFramesParameter::QVKeyFramesParameter(const QVariantMap& info)
{
    const std::pair<const QString&, QVKeyFramesPointList&> lists[] = {
        {kKeyframePointsKey, m_keyframePoints},      {kAnchorPointKeyFrameKey, m_anchorPointArray},
        {kScaleKeyFrameKey, m_scaleArray},           {kPositionKeyFrameKey, m_positionArray},
        {kRotateKeyFrameKey, m_rotateArray},         {kOpacityKeyFrameKey, m_opacityArray},
        {kAudioLevelKeyFrameKey, m_audioLevelArray}, {kSpeedsKey, m_speedArray},
        {kTailorPointKeyFrameKey, m_tailorArray},
    };
    for (const auto& [key, list] : lists) {
        if (info.contains(key))
            list += convertStringToValue(info.value(key).toList());
    }
}

QVariantMap QVKeyFramesParameter::parameterInfo() const
{
    return {
        {kKeyframePointsKey, convertValueToString(m_keyframePoints)},
        {kAnchorPointKeyFrameKey, convertValueToString(m_anchorPointArray)},
        {kScaleKeyFrameKey, convertValueToString(m_scaleArray)},
        {kPositionKeyFrameKey, convertValueToString(m_positionArray)},
        {kRotateKeyFrameKey, convertValueToString(m_rotateArray)},
        {kOpacityKeyFrameKey, convertValueToString(m_opacityArray)},
        {kAudioLevelKeyFrameKey, convertValueToString(m_audioLevelArray)},
        {kSpeedsKey, convertValueToString(m_speedArray)},
        {kTailorPointKeyFrameKey, convertValueToString(m_tailorArray)},
    };
}

std::shared_ptr<QVKeyFramesParameter> QVKeyFramesParameter::copy() const
{
    auto copy = std::make_shared<QVKeyFramesParameter>();
    copy->m_keyframePoints = deepCopyArray(m_keyframePoints);
    copy->m_anchorPointArray = deepCopyArray(m_anchorPointArray);
    copy->m_positionArray = deepCopyArray(m_positionArray);
    copy->m_scaleArray = deepCopyArray(m_scaleArray);
    copy->m_rotateArray = deepCopyArray(m_rotateArray);
    copy->m_opacityArray = deepCopyArray(m_opacityArray);
    copy->m_audioLevelArray = deepCopyArray(m_audioLevelArray);
    copy->m_speedArray = deepCopyArray(m_speedArray);
    copy->m_tailorArray = deepCopyArray(m_tailorArray);
    return copy;
}

QVKeyFramesPointPtr QVKeyFramesParameter::currentParameterWithCurrentTime(double time,
                                                                          const QVKeyFramesPointList& list)
{
    const QString text = PVGeneral::timeStringWithSeconds(time);
    for (const QVKeyFramesPointPtr& point : list) {
        if (PVGeneral::timeStringWithSeconds(point->time()) == text)
            return point;
    }
    return nullptr;
}

QVKeyFramesPointPtr QVKeyFramesParameter::previousParameterWithCurrentTime(double time,
                                                                           const QVKeyFramesPointList& list)
{
    QVKeyFramesPointPtr found;
    double best = -1;
    for (const QVKeyFramesPointPtr& point : list) {
        if (time - point->time() > 0.001 && point->time() > best) {
            best = point->time();
            found = point;
        }
    }
    return found;
}

QVKeyFramesPointPtr QVKeyFramesParameter::nextParameterWithCurrentTime(double time,
                                                                       const QVKeyFramesPointList& list)
{
    QVKeyFramesPointPtr found;
    double best = std::numeric_limits<double>::infinity();
    for (const QVKeyFramesPointPtr& point : list) {
        if (point->time() - time > 0.001 && point->time() < best) {
            best = point->time();
            found = point;
        }
    }
    return found;
}

QVKeyFramesPointPtr QVKeyFramesParameter::fetchKeyframePointWithTime(double time, int fps,
                                                                     std::int64_t type) const
{
    const QString text = timeIntervalToString(float(time), kFrameFormat, fps);
    for (const QVKeyFramesPointPtr& point : m_keyframePoints) {
        if (pointHasKind(*point, type) &&
            timeIntervalToString(float(point->time()), kFrameFormat, fps) == text)
            return point;
    }
    return nullptr;
}

QString QVKeyFramesParameter::timeIntervalToString(float time, const char* format, int fps)
{
    const float whole = std::trunc(time);
    const auto seconds = static_cast<std::size_t>(std::int64_t(whole));
    const auto frame = static_cast<std::size_t>(std::lround((time - whole) * float(fps)));
    return QString::asprintf(format, seconds / 3600, (seconds % 3600) / 60, seconds % 60, frame);
}

bool QVKeyFramesParameter::removeKeyframePoint(const QVKeyFramesPointPtr& point, std::int64_t type)
{
    if (!point || !m_keyframePoints.contains(point))
        return false;
    const double time = point->time();
    const auto removeTransformEntries = [&] {
        for (QVKeyFramesPointList* list :
             {&m_anchorPointArray, &m_positionArray, &m_scaleArray, &m_opacityArray, &m_rotateArray})
            removeFirstAt(*list, time);
    };
    const auto clearBit = [&](std::int64_t bit) {
        point->setKeyFramesPointType(point->keyFramesPointType() & ~bit);
    };

    switch (type) {
    case CompositeTransform:
        clearBit(QVKeyFramesPoint::TransformType);
        removeTransformEntries();
        break;
    case CompositeTailor:
        clearBit(QVKeyFramesPoint::TailorType);
        removeFirstAt(m_tailorArray, time);
        break;
    case CompositeAudio:
        clearBit(QVKeyFramesPoint::AudioType);
        removeFirstAt(m_audioLevelArray, time);
        break;
    case CompositeAny:
        removeFirstAt(m_audioLevelArray, time);
        removeTransformEntries();
        removeFirstAt(m_tailorArray, time);
        m_keyframePoints.removeAll(point);
        return true;
    default:
        return true;
    }
    if (point->keyFramesPointType() == 0)
        m_keyframePoints.removeAll(point);
    return true;
}

void QVKeyFramesParameter::clearKeyFrames()
{
    for (QVKeyFramesPointList* list :
         {&m_anchorPointArray, &m_positionArray, &m_scaleArray, &m_rotateArray, &m_opacityArray,
          &m_audioLevelArray, &m_tailorArray, &m_keyframePoints})
        list->clear();
}

void QVKeyFramesParameter::removeAllKeyValue()
{
    for (QVKeyFramesPointList* list : {&m_positionArray, &m_rotateArray, &m_scaleArray, &m_anchorPointArray,
                                       &m_audioLevelArray, &m_tailorArray, &m_keyframePoints})
        list->clear();
}

QStringList QVKeyFramesParameter::markTimesOfKeyFrame() const
{
    QStringList texts;
    for (const QVKeyFramesPointList* list :
         {&m_anchorPointArray, &m_positionArray, &m_scaleArray, &m_rotateArray, &m_opacityArray,
          &m_audioLevelArray, &m_tailorArray}) {
        for (const QVKeyFramesPointPtr& point : *list) {
            const QString text = QString::asprintf("%.1f", point->time());
            if (!texts.contains(text))
                texts << text;
        }
    }
    return texts;
}

void QVKeyFramesParameter::updateKeyframePointWithTime(double offset)
{
    for (QVKeyFramesPointList* list :
         {&m_keyframePoints, &m_positionArray, &m_rotateArray, &m_scaleArray, &m_anchorPointArray,
          &m_opacityArray, &m_audioLevelArray, &m_tailorArray}) {
        QVKeyFramesPointList kept;
        for (const QVKeyFramesPointPtr& point : std::as_const(*list)) {
            if (point->time() >= offset) {
                point->setTime(point->time() - offset);
                kept << point;
            }
        }
        *list = kept;
    }
}

QVariantList QVKeyFramesParameter::convertValueToString(const QVKeyFramesPointList& list)
{
    QVariantList infos;
    for (const QVKeyFramesPointPtr& point : list)
        infos << point->keyFramesPointInfo();
    return infos;
}

QVKeyFramesPointList QVKeyFramesParameter::convertStringToValue(const QVariantList& list)
{
    QVKeyFramesPointList points;
    for (const QVariant& entry : list) {
        if (entry.typeId() == QMetaType::QVariantMap)
            points << std::make_shared<QVKeyFramesPoint>(entry.toMap());
    }
    return points;
}

QVKeyFramesPointList QVKeyFramesParameter::deepCopyArray(const QVKeyFramesPointList& list)
{
    QVKeyFramesPointList copies;
    for (const QVKeyFramesPointPtr& point : list)
        copies << point->copy();
    return copies;
}

QVKeyFramesPointList* QVKeyFramesParameter::listForType(std::int64_t type)
{
    return const_cast<QVKeyFramesPointList*>(std::as_const(*this).listForType(type));
}

const QVKeyFramesPointList* QVKeyFramesParameter::listForType(std::int64_t type) const
{
    switch (type) {
    case Anchor:
        return &m_anchorPointArray;
    case Position:
        return &m_positionArray;
    case Scale:
        return &m_scaleArray;
    case Rotate:
        return &m_rotateArray;
    case Opacity:
        return &m_opacityArray;
    case Volume:
        return &m_audioLevelArray;
    case Tailor:
        return &m_tailorArray;
    default:
        return nullptr;
    }
}

} // namespace engine

#include "engine/model/KeyValuesModel.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoSource.h"

#include <algorithm>

namespace engine {

namespace {

using Type = QVKeyFramesParameter::KeyFrameType;

// The value of one key frame for each kind of value.
double valueOf(const QVKeyFramesPoint& point, double)
{
    return point.value();
}

QPointF valueOf(const QVKeyFramesPoint& point, const QPointF&)
{
    return point.valuePoint();
}

QRectF valueOf(const QVKeyFramesPoint& point, const QRectF&)
{
    return point.valueRect();
}

double lerp(double a, double b, double f)
{
    return a + f * (b - a);
}

QPointF lerp(const QPointF& a, const QPointF& b, double f)
{
    return {lerp(a.x(), b.x(), f), lerp(a.y(), b.y(), f)};
}

QRectF lerp(const QRectF& a, const QRectF& b, double f)
{
    return {lerp(a.x(), b.x(), f), lerp(a.y(), b.y(), f), lerp(a.width(), b.width(), f),
            lerp(a.height(), b.height(), f)};
}

// The value of a non-empty list at time t: a key frame of the same tenth as
// it is stored (`exact` set), else the interpolated value.
template <typename T> T valueAt(const QVKeyFramesPointList& list, double t, bool* exact)
{
    *exact = false;
    if (const auto match = QVKeyFramesParameter::currentParameterWithCurrentTime(t, list)) {
        *exact = true;
        return valueOf(*match, T());
    }
    if (list.size() == 1)
        return valueOf(*list.first(), T());
    T result{};
    for (qsizetype i = 0; i < list.size(); ++i) {
        const double ti = list[i]->time();
        const bool hasNext = i + 1 < list.size();
        if (t > ti && hasNext) {
            const double next = list[i + 1]->time();
            if (t < next)
                result = lerp(valueOf(*list[i], T()), valueOf(*list[i + 1], T()), (t - ti) / (next - ti));
        } else if (i == 0 && t <= ti) {
            result = valueOf(*list[i], T());
        } else if (i == list.size() - 1 && t >= ti) {
            result = valueOf(*list[i], T());
        }
    }
    return result;
}

const QVKeyFramesParameter& keyFramesOf(QVSource& source)
{
    return *source.parameter()->keyFramesParameter();
}

} // namespace

double KeyValuesModel::fadeFactor(const QVSource& source, double t)
{
    float head = 0;
    float tail = 0;
    if (const auto* audio = dynamic_cast<const QVAudioSource*>(&source)) {
        head = audio->audioHeadTransitionDuration();
        tail = audio->audioTailTransitionDuration();
    } else if (const auto* video = dynamic_cast<const QVVideoSource*>(&source)) {
        head = video->audioHeadTransitionDuration();
        tail = video->audioTailTransitionDuration();
    } else {
        return 1;
    }
    const double remaining = source.duration() - t;
    if (head > 0 && t < head)
        return t / head;
    if (tail > 0 && remaining < tail)
        return remaining / tail;
    return 1;
}

double KeyValuesModel::fetchKeyValue(const SourcePtr& source, std::int64_t type, double t)
{
    if (!source || (type != Type::Rotate && type != Type::Opacity && type != Type::Volume))
        return 0;
    const QVSourceParameter& parameter = *source->parameter();
    if (type == Type::Rotate) {
        const auto project = source->project();
        if (project && project->viewState().isCropState)
            return 0;
    }
    const QVKeyFramesPointList& list = *keyFramesOf(*source).listForType(type);
    if (list.isEmpty()) {
        if (type == Type::Rotate)
            return parameter.rotate();
        if (type == Type::Opacity)
            return parameter.opacity();
        return parameter.volume() * fadeFactor(*source, t);
    }
    bool exact = false;
    const double value = valueAt<double>(list, t, &exact);
    if (type == Type::Volume && !exact)
        return value * fadeFactor(*source, t);
    return value;
}

QPointF KeyValuesModel::fetchKeyValuePoint(const SourcePtr& source, std::int64_t type, double t)
{
    if (!source || (type != Type::Anchor && type != Type::Position && type != Type::Scale))
        return {};
    const QVKeyFramesPointList& list = *keyFramesOf(*source).listForType(type);
    if (list.isEmpty()) {
        if (type == Type::Anchor)
            return source->parameter()->anchorPoint();
        if (type == Type::Position)
            return source->baseFrame().topLeft();
        return source->scalePoint();
    }
    bool exact = false;
    return valueAt<QPointF>(list, t, &exact);
}

QRectF KeyValuesModel::fetchKeyValueRect(const SourcePtr& source, std::int64_t type, double t)
{
    if (!source || type != Type::Tailor)
        return {};
    const QVKeyFramesPointList& list = keyFramesOf(*source).tailorArray();
    if (list.isEmpty()) {
        const auto& crop = source->parameter()->renderParameter()->cropFilter();
        return crop ? crop->cropRect() : QRectF();
    }
    bool exact = false;
    return valueAt<QRectF>(list, t, &exact);
}

QRectF KeyValuesModel::fetchBeforeRotatePointWithSource(const SourcePtr& source, double t,
                                                        bool isContainAnchor)
{
    if (!source)
        return {};
    QRectF r = source->baseFrame();
    const QVSourceParameter& parameter = *source->parameter();
    if (!parameter.isSupportTransform())
        return r;
    if (!keyFramesOf(*source).positionArray().isEmpty())
        r.moveTopLeft(fetchKeyValuePoint(source, Type::Position, t));
    if (isContainAnchor)
        r.moveTopLeft(r.topLeft() - fetchKeyValuePoint(source, Type::Anchor, t));
    const QPointF scale = fetchKeyValuePoint(source, Type::Scale, t);
    r.setSize(QSizeF(r.width() * scale.x(), r.height() * scale.y()));

    const auto& crop = parameter.renderParameter()->cropFilter();
    if (crop && crop->cropType() != 0) {
        // The crop lies in the unit square with its y axis running the other
        // way from the frame's.
        const QRectF k = keyFramesOf(*source).tailorArray().isEmpty()
                             ? crop->cropRect()
                             : fetchKeyValueRect(source, Type::Tailor, t);
        r = QRectF(r.x() + k.x() * r.width(), r.y() + (1 - k.y() - k.height()) * r.height(),
                   r.width() * k.width(), r.height() * k.height());
    }
    return r;
}

QVKeyFramesPointPtr KeyValuesModel::fetchKeyFramesWithSource(const SourcePtr& source, double t)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->transform()->setAnchor(fetchKeyValuePoint(source, Type::Anchor, t));
    point->transform()->setPosition(fetchKeyValuePoint(source, Type::Position, t));
    point->transform()->setScale(fetchKeyValuePoint(source, Type::Scale, t));
    point->transform()->setRotate(fetchKeyValue(source, Type::Rotate, t));
    point->transform()->setOpacity(fetchKeyValue(source, Type::Opacity, t));
    point->audio()->setVolume(fetchKeyValue(source, Type::Volume, t));
    point->tailor()->setTailor(fetchKeyValueRect(source, Type::Tailor, t));
    return point;
}

QVariantMap KeyValuesModel::fetchKeySource(const SourcePtr& source, double t)
{
    return {
        {QStringLiteral("anchorPoint"), fetchKeyValuePoint(source, Type::Anchor, t)},
        {QStringLiteral("position"), fetchKeyValuePoint(source, Type::Position, t)},
        {QStringLiteral("scale"), fetchKeyValuePoint(source, Type::Scale, t)},
        {QStringLiteral("rotation"), fetchKeyValue(source, Type::Rotate, t)},
        {QStringLiteral("opacity"), fetchKeyValue(source, Type::Opacity, t)},
        {QStringLiteral("volume"), fetchKeyValue(source, Type::Volume, t)},
    };
}

QVKeyFramesPointPtr KeyValuesModel::setKeyFrameParameterWithValue(const QVariant& value,
                                                                  const SourcePtr& source, std::int64_t type,
                                                                  double time, bool isForcedAdd)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    if (!source)
        return point;
    QVSourceParameter& parameter = *source->parameter();
    QVKeyFramesPointList* list = parameter.keyFramesParameter()->listForType(type);
    if (!parameter.isSupportTransform() || !list)
        return point;

    const bool isPoint = type == Type::Anchor || type == Type::Position || type == Type::Scale;
    if (isForcedAdd || !list->isEmpty()) {
        if (isPoint)
            point->setValuePoint(value.toPointF());
        else if (type == Type::Tailor)
            point->setValueRect(value.toRectF());
        else
            point->setValue(value.toFloat());
        point->setTime(time);
        if (const auto existing = QVKeyFramesParameter::currentParameterWithCurrentTime(time, *list))
            (*list)[list->indexOf(existing)] = point;
        else
            list->append(point);
        std::stable_sort(list->begin(), list->end(),
                         [](const auto& a, const auto& b) { return a->time() < b->time(); });
        return point;
    }

    // No key frames yet: the value becomes the source's static one.
    switch (type) {
    case Type::Anchor:
        parameter.setAnchorPoint(value.toPointF());
        break;
    case Type::Position: {
        QRectF frame = source->baseFrame();
        frame.moveTopLeft(value.toPointF());
        source->setBaseFrame(frame);
        break;
    }
    case Type::Scale:
        source->setScalePoint(value.toPointF());
        break;
    case Type::Rotate:
        parameter.setRotate(value.toFloat());
        break;
    case Type::Opacity:
        parameter.setOpacity(value.toFloat());
        break;
    case Type::Volume:
        parameter.setVolume(value.toFloat());
        break;
    case Type::Tailor:
        parameter.renderParameter()->cropFilter()->setCropRect(value.toRectF());
        break;
    default:
        break;
    }
    return point;
}

void KeyValuesModel::setKeyFrameParameterTime(double time, const SourcePtr& source, std::int64_t type,
                                              const QVKeyFramesPointPtr& point, bool isForcedAdd)
{
    if (!source || !point || !source->parameter()->isSupportTransform())
        return;
    const QVKeyFramesTransform& transform = *point->transform();
    const auto record = [&](std::int64_t component, const QVariant& value) {
        setKeyFrameParameterWithValue(value, source, component, time, isForcedAdd);
    };
    switch (type) {
    case Type::Anchor:
        record(Type::Anchor, transform.anchor());
        break;
    case Type::Position:
        record(Type::Position, transform.position());
        break;
    case Type::Scale:
        record(Type::Scale, transform.scale());
        break;
    case Type::Rotate:
        record(Type::Rotate, transform.rotate());
        break;
    case Type::Opacity:
        record(Type::Opacity, transform.opacity());
        break;
    case Type::Volume:
    case Type::CompositeAudio:
        record(Type::Volume, point->audio()->volume());
        break;
    case Type::CompositeTransform:
        record(Type::Anchor, transform.anchor());
        record(Type::Position, transform.position());
        record(Type::Rotate, transform.rotate());
        record(Type::Scale, transform.scale());
        record(Type::Opacity, transform.opacity());
        break;
    case Type::CompositeTailor:
        record(Type::Tailor, point->tailor()->tailor());
        break;
    default:
        record(type, QVariant());
        break;
    }

    QVKeyFramesPointList& master = source->parameter()->keyFramesParameter()->keyframePoints();
    if (!isForcedAdd && master.isEmpty())
        return;
    if (const auto existing = QVKeyFramesParameter::currentParameterWithCurrentTime(time, master)) {
        switch (type) {
        case Type::CompositeTransform:
            existing->setTransform(point->transform());
            existing->setKeyFramesPointType(existing->keyFramesPointType() | QVKeyFramesPoint::TransformType);
            break;
        case Type::CompositeTailor:
            existing->setTailor(point->tailor());
            existing->setKeyFramesPointType(existing->keyFramesPointType() | QVKeyFramesPoint::TailorType);
            break;
        case Type::CompositeAudio:
            existing->setAudio(point->audio());
            existing->setKeyFramesPointType(existing->keyFramesPointType() | QVKeyFramesPoint::AudioType);
            break;
        default:
            break;
        }
    } else {
        if (type == Type::CompositeTransform)
            point->setKeyFramesPointType(QVKeyFramesPoint::TransformType);
        else if (type == Type::CompositeTailor)
            point->setKeyFramesPointType(QVKeyFramesPoint::TailorType);
        else if (type == Type::CompositeAudio)
            point->setKeyFramesPointType(QVKeyFramesPoint::AudioType);
        point->setTime(time);
        master.append(point);
    }
    std::stable_sort(master.begin(), master.end(),
                     [](const auto& a, const auto& b) { return a->time() < b->time(); });
}

} // namespace engine

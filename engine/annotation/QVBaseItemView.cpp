#include "engine/annotation/QVBaseItemView.h"

#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

QVBaseItemView::QVBaseItemView(const QRectF& frame) : LayerView(frame)
{
    setup();
}

QVBaseItemView::~QVBaseItemView() = default;

void QVBaseItemView::setup()
{
    m_scale = 1.0f;
    if (m_contentView)
        return;
    m_contentView = std::make_unique<platform::LayerView>();
    m_contentView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    addSubview(m_contentView.get());
    refreshUI();
}

void QVBaseItemView::setSource(const SourcePtr& source)
{
    m_source = source;
    // A call from another thread lands later; the view may be gone by then.
    QPointer<QVBaseItemView> self(this);
    QVVideoGeneral::mainTheadHandler([self] {
        if (!self || !self->m_source)
            return;
        // Without an open project the preview scale stays as it is.
        if (const QVProjectPtr project = QVProjectManager::defaultManager().currentProject())
            self->m_scale = project->viewState().scale;
        self->setHidden(self->m_source->hidden());
        self->updateFrameWithKeyframe();
    });
}

void QVBaseItemView::setFrame(const QRectF& frame)
{
    if (QVVideoGeneral::isNormalRect(frame))
        LayerView::setFrame(frame);
}

void QVBaseItemView::setScale(float scale)
{
    m_scale = scale;
    updateFrameWithKeyframe();
}

void QVBaseItemView::setCurrentTime(double currentTime)
{
    m_currentTime = currentTime;
    updateFrameWithKeyframe();
}

QPointF QVBaseItemView::anchor() const
{
    // `currentTime` already counts from the source's start, which is the time
    // the key frames are kept in.
    return KeyValuesModel::fetchKeyValuePoint(m_source, QVKeyFramesParameter::Anchor, m_currentTime);
}

QPointF QVBaseItemView::anchorFraction(const QPointF& anchor) const
{
    const QSizeF size = m_source->baseFrame().size();
    return {anchor.x() / size.width(), anchor.y() / size.height()};
}

QRectF QVBaseItemView::baseFrameToViewFrame(const QRectF& baseFrame) const
{
    const double s = m_scale;
    const double b = borderWidth();
    const QPointF a = m_source ? anchor() : QPointF();
    return {s * (baseFrame.x() - a.x()) - b, s * (baseFrame.y() - a.y()) - b, s * baseFrame.width() + 2 * b,
            s * baseFrame.height() + 2 * b};
}

QRectF QVBaseItemView::viewFrameToBaseFrame(const QRectF& viewFrame) const
{
    const double s = m_scale;
    const double b = borderWidth();
    const QPointF f = m_source ? anchorFraction(anchor()) : QPointF();
    const double w = viewFrame.width() - 2 * b;
    const double h = viewFrame.height() - 2 * b;
    return {(viewFrame.x() + b + f.x() * w) / s, (viewFrame.y() + b + f.y() * h) / s, w / s, h / s};
}

QPointF QVBaseItemView::anchorTurnOffset(const QSizeF& size, double degrees) const
{
    // The pivot's offset from the unturned origin; turning about the frame
    // origin after moving the origin by p - rot(theta) p keeps the pivot
    // where it was.
    const QPointF f = anchorFraction(anchor());
    const double px = float(f.x() * size.width());
    const double py = float(f.y() * size.height());
    const double radians = degrees / 180.0 * std::numbers::pi;
    const double c = std::cos(radians);
    const double sn = std::sin(radians);
    return {px - (px * c - py * sn), py - (px * sn + py * c)};
}

void QVBaseItemView::updateFrameWithKeyframe()
{
    if (m_source) {
        const QRectF r = KeyValuesModel::fetchBeforeRotatePointWithSource(m_source, m_currentTime, false);
        const double theta =
            KeyValuesModel::fetchKeyValue(m_source, QVKeyFramesParameter::Rotate, m_currentTime);
        const double alpha =
            KeyValuesModel::fetchKeyValue(m_source, QVKeyFramesParameter::Opacity, m_currentTime);
        const QRectF v = baseFrameToViewFrame(r);
        const QRectF turned = v.translated(anchorTurnOffset(v.size(), theta));
        if (QVVideoGeneral::isNormalRect(turned) && std::isfinite(theta) && std::isfinite(turned.x()) &&
            std::isfinite(turned.y())) {
            setFrameRotation(0);
            setFrame(turned);
            setFrameRotation(theta);
            setAlphaValue(alpha);
        }
        m_angle = float(theta);
    }
    refreshUI();
}

QRectF QVBaseItemView::addBorder(const QRectF& rect) const
{
    const double b = borderWidth();
    return rect.adjusted(-b, -b, b, b);
}

QRectF QVBaseItemView::removeBorder(const QRectF& rect) const
{
    const double b = borderWidth();
    return rect.adjusted(b, b, -b, -b);
}

double QVBaseItemView::borderWidth() const
{
    if (m_state != StateAnimationPreview) {
        const QVSourceItemViewConfig& config = QVVideoCustomConfig::sourceItemViewConfig();
        return config.width() + config.lineWidth();
    }
    if (!m_source)
        return 0;
    const QVAnimation& animation = *m_source->animation();
    const QSizeF size = m_source->baseFrame().size();
    const double w = size.width();
    const double h = size.height();
    // Room for the item to travel in while the preview plays.
    switch (animation.animationType()) {
    case QVAnimation::EntranceAndExit:
        switch (m_animationTypeBaseType) {
        case 2:
        case 3:
            return 0.5 * w;
        case 4:
        case 5:
            return 0.5 * h;
        case 6:
        case 7:
            return 1.3 * std::max(w, h);
        default:
            return 0;
        }
    case QVAnimation::Cycle:
        switch (animation.animationTypeCycleType()) {
        case 1:
            return 0.5 * h;
        case 2:
        case 3:
            return 0.5 * std::max(w, h);
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void QVBaseItemView::refreshUI()
{
    QTransform mirror;
    if (m_source) {
        const QVRenderParameterPtr& render = m_source->parameter()->renderParameter();
        if (render && (render->isHorizontalMirror() || render->isVerticalMirror())) {
            const QRectF content = m_contentView->bounds();
            const bool horizontal = render->isHorizontalMirror();
            const bool vertical = render->isVerticalMirror();
            mirror.translate(horizontal ? content.width() : 0, vertical ? content.height() : 0);
            mirror.scale(horizontal ? -1 : 1, vertical ? -1 : 1);
        }
    }
    m_contentView->setSublayerTransform(mirror);
    m_contentView->setFrame(removeBorder(bounds()));
}

} // namespace engine

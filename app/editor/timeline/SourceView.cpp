#include "app/editor/timeline/SourceView.h"

#include "ui_SourceView.h"

#include "app/base/CursorManager.h"
#include "app/base/SnapwellModel.h"
#include "app/editor/EditorSourceKinds.h"
#include "app/editor/ClipEdits.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/ClipBorder.h"
#include "app/editor/timeline/ClipEdgeTrim.h"
#include "app/editor/timeline/ClipLabels.h"
#include "app/editor/timeline/SourceViewFactory.h"
#include "app/ui/HexColors.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr qreal kSpeedBadgeGap = 4;
constexpr QSize kTimeBoxSize(40, 16);
constexpr QSizeF kSpeedBadgeSize(50, 20);
constexpr qreal kTimeTextPadding = 10;
constexpr qreal kNameInset = 8;
constexpr qreal kIconSize = 16;
constexpr qreal kIconGap = 4;
// Widget geometry is whole pixels and at most this wide.
constexpr qreal kLargestWidgetWidth = QWIDGETSIZE_MAX;

const QString kHeadCursorKey = QStringLiteral("head");
const QString kTailCursorKey = QStringLiteral("tail");

// The plain view: the video kind's look, until a kind of its own draws it.
const SourceView::Look kPlainLook{HexColors::hex(SourceView::kSelectionColor), 0.15, 4};

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QCursor cursorFromImage(const QString& name, Qt::CursorShape fallback)
{
    const QPixmap image = UiImages::pixmap(name);
    if (image.isNull())
        return QCursor(fallback);
    return QCursor(image, image.width() / 2, image.height() / 2);
}

// One picture per cursor for all clip views: a long project has hundreds.
const QCursor& resizeCursor()
{
    // Kept past the application's end, as Qt's own cursors are.
    static const QCursor* cursor =
        new QCursor(cursorFromImage(QStringLiteral("cur_resizeeastwest.pdf"), Qt::SizeHorCursor));
    return *cursor;
}

const QCursor& moveCursor()
{
    static const QCursor* cursor = new QCursor(cursorFromImage(QStringLiteral("cur_move.pdf"), Qt::SizeAllCursor));
    return *cursor;
}

// The whole pixels nearest to a frame, within what a widget can be.
QRect pixelsOf(const QRectF& frame)
{
    const qreal left = std::clamp(frame.left(), -kLargestWidgetWidth, kLargestWidgetWidth);
    const qreal right = std::clamp(frame.right(), left, left + kLargestWidgetWidth);
    const qreal top = std::isfinite(frame.top()) ? frame.top() : 0;
    const qreal height = std::isfinite(frame.height()) ? std::clamp(frame.height(), 0.0, kLargestWidgetWidth) : 0;
    return QRect(QPoint(qRound(left), qRound(top)), QSize(qRound(right) - qRound(left), qRound(height)));
}

// Through the palette rather than a style sheet: a long project makes
// hundreds of clip views at once.
void setColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    if (role == QPalette::Window)
        widget->setAutoFillBackground(true);
}

QFont timeFont(const QLabel* label)
{
    return UiFonts::ownOr(label, UiFonts::named(QStringLiteral("Helvetica"), 11));
}

double speedOf(const engine::QVSource& source)
{
    return source.parameter() ? source.parameter()->speed() : 1.0;
}

} // namespace

std::int32_t SourceView::sourceTypeWithSource(const engine::QVSourcePtr& source)
{
    using engine::QVSource;
    if (!source)
        return OtherKind;
    const std::int32_t subType = source->subType();
    switch (source->sourceType()) {
    case QVSource::TextSource:
        return TextKind;
    case QVSource::ImageSource:
        // Shapes are saved as drawings too, marked apart by the shape canvas.
        if (EditorSourceKinds::isShape(*source))
            return ShapeKind;
        if (subType == QVSource::StickerSubType)
            return StickerKind;
        if (subType == QVSource::DrawingSubType)
            return DrawingKind;
        return subType == QVSource::ClipSubType ? PhotoKind : OtherKind;
    case QVSource::AudioSource:
        if (subType == QVSource::MusicSubType || subType == 0)
            return MusicKind;
        return subType == QVSource::VoiceSubType ? VoiceOverKind : OtherKind;
    case QVSource::VideoSource:
        return VideoKind;
    default:
        return OtherKind;
    }
}

std::unique_ptr<SourceView> SourceView::viewForSource(const engine::QVSourcePtr& source)
{
    return SourceViewFactory::viewForKind(sourceTypeWithSource(source), source);
}

std::int32_t SourceView::controlTypeForPress(float x, float width, const engine::QVSource& source)
{
    if (x <= kEdgeWidth && x >= width - kEdgeWidth) {
        // Too narrow to tell the edges apart: the nearer one, a tie to the
        // right, unless that edge is already at its media's end.
        std::int32_t type = std::abs(x - width) <= std::abs(x) ? RightEdge : LeftEdge;
        const float trimLocation = float(source.trimLocation());
        if (trimLocation < 1.0f && type == LeftEdge)
            return RightEdge;
        const float rest = source.originalDuration() - float(source.duration()) - trimLocation;
        if (std::abs(rest) < 1.0f && type == RightEdge)
            type = LeftEdge;
        return type;
    }
    if (x >= width - kEdgeWidth)
        return RightEdge;
    return x <= kEdgeWidth ? LeftEdge : Middle;
}

SourceView::SourceView(engine::QVSourcePtr source, QWidget* parent) : SourceView(kPlainLook, parent)
{
    setSource(std::move(source));
}

SourceView::SourceView(const Look& look, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::SourceView>()), m_look(look)
{
    ui->setupUi(this);
    m_frame = QRectF(geometry());
    m_border = new ClipBorder(this);
    showBorder();
    updateCursor();
    addMonitor();
}

SourceView::~SourceView()
{
    m_monitor.reset();
    if (m_pushedDragCursor)
        QGuiApplication::restoreOverrideCursor();
    // The registry keeps records of destroyed widgets until told.
    removeAllCursorRect(this);
}

void SourceView::setSource(const engine::QVSourcePtr& source)
{
    m_source = source;
    update();
}

std::uint32_t SourceView::layerIndex() const
{
    return m_source ? std::uint32_t(m_source->annotaionLayerIndex()) : 0;
}

void SourceView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    showBorder();
}

void SourceView::setIsEnter(bool enter)
{
    const bool changed = enter != m_isEnter;
    m_isEnter = enter;
    // Every view hears every press: only the one under the pointer, or one
    // the pointer just left, has anything to change.
    if (!changed && !enter)
        return;
    if (enter)
        timeView()->show();
    else if (m_timeBox)
        m_timeBox->timeView->hide();
    updateSpeedBadge();
    updateDuration();
    updateCursor();
}

void SourceView::updateSpeedBadge()
{
    const double speed = m_source ? speedOf(*m_source) : 1.0;
    const bool shown = m_isEnter && speed != 1.0;
    if (!shown) {
        if (m_timeBox)
            m_timeBox->speedView->hide();
        return;
    }
    speedLabel()->setText(ClipLabels::speedText(speed));
    speedView()->show();
    speedView()->raise();
}

void SourceView::setIsDraging(bool draging)
{
    if (draging == m_isDraging)
        return;
    m_isDraging = draging;
    if (draging) {
        QGuiApplication::setOverrideCursor(moveCursor());
        m_pushedDragCursor = true;
        return;
    }
    removeAllCursorRect(this);
    if (m_pushedDragCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_pushedDragCursor = false;
    }
    updateCursor();
}

void SourceView::setFrame(const QRectF& frame)
{
    QRectF exact = frame;
    if (!std::isfinite(exact.width()))
        exact.setWidth(1);
    m_frame = exact;
    // Set again unchanged, a widget still has its parents work out anew
    // what of them it covers.
    if (const QRect pixels = pixelsOf(exact); pixels != geometry())
        setGeometry(pixels);
    updateCursor();
}

void SourceView::syncFrameFromGeometry()
{
    // Someone moved or sized the widget itself: its whole pixels win.
    if (pixelsOf(m_frame) != geometry())
        m_frame = QRectF(geometry());
}

void SourceView::setEnableTouchRect(const QRectF& rect)
{
    const float w = float(m_frame.width());
    const float h = float(m_frame.height());
    const float left = std::clamp(float(rect.left()), 0.0f, w);
    const float right = std::clamp(float(rect.right()), 0.0f, w);
    const float top = std::clamp(float(rect.top()), 0.0f, h);
    const float bottom = std::clamp(float(rect.bottom()), 0.0f, h);
    m_enableTouchRect = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

void SourceView::refresh()
{
    updateDuration();
}

void SourceView::updateDuration()
{
    if (!m_source || !isTimeTextShown())
        return;
    showTimeText(ClipLabels::durationText(m_source->duration(), speedOf(*m_source)));
    placeSpeedBadge();
    if (isTimeBoxShown())
        m_timeBox->speedLabel->setText(ClipLabels::speedText(speedOf(*m_source)));
}

bool SourceView::isTimeTextShown() const
{
    // The box shows exactly while the pointer is in (setIsEnter).
    return m_isEnter;
}

void SourceView::showTimeText(const QString& text)
{
    // Shown only under the pointer, and laid out again as it comes: a long
    // project refreshes hundreds of clips on every scroll step.
    if (!isTimeBoxShown())
        return;
    const TimeBox& box = *m_timeBox;
    box.timeLbl->setText(text);
    const qreal height = box.timeView->height();
    const qreal width =
        boundingSizeForText(text, timeFont(box.timeLbl), QSizeF(kUnboundedLength, height)).width() + kTimeTextPadding;
    // The top-left corner of the clip.
    box.timeView->setGeometry(QRectF(0, 0, width, height).toAlignedRect());
    box.timeLbl->setGeometry(0, 0, box.timeView->width(), box.timeView->height());
    box.timeView->raise();
}

void SourceView::placeSpeedBadge()
{
    if (!isTimeBoxShown())
        return;
    const TimeBox& parts = *m_timeBox;
    const QRect box = parts.timeView->geometry();
    parts.speedView->setGeometry(
        QRectF(QPointF(box.x() + box.width() + kSpeedBadgeGap, box.y()), kSpeedBadgeSize).toAlignedRect());
    parts.speedLabel->setGeometry(0, 0, parts.speedView->width(), parts.speedView->height());
}

void SourceView::updateCursor()
{
    if ((m_isDraging && m_controlType == Middle) || !m_isEnter)
        return;
    const QCursor& resize = resizeCursor();
    removeAllCursorRect(this);
    const qreal w = m_frame.width();
    const qreal h = m_frame.height();
    addCursorRect(this, QRectF(0, 0, kEdgeWidth, h), resize, kHeadCursorKey);
    addCursorRect(this, QRectF(w - kEdgeWidth, 0, kEdgeWidth, h), resize, kTailCursorKey);
}

float SourceView::headLimit() const
{
    return m_relationHeadSV ? float(m_relationHeadSV->frame().right()) : 0.0f;
}

double SourceView::tailLimit() const
{
    return m_relationTailSV ? double(float(m_relationTailSV->frame().left())) : ClipEdgeTrim::kNoUpperLimit;
}

void SourceView::processControl(std::int32_t controlType, const QPointF& point)
{
    if (!m_source)
        return;
    const float left = float(m_frame.left());
    const float right = float(m_frame.right());
    const float shortest = float(kShortestTrim * m_pixPerSeconds);
    switch (controlType) {
    case Middle:
        if (m_previewView)
            m_previewView->setFrame(m_previewView->frame().translated(point - m_controlPoint));
        return;
    case LeftEdge: {
        const float step = float(point.x() - m_controlPoint.x());
        applyTrim(LeftEdge, ClipEdgeTrim::trimmedLeft(left, right, step, headTrimLimit(), shortest), right);
        return;
    }
    case RightEdge: {
        const float step = float(point.x() - (m_frame.width() - m_controlTailPoint.x()));
        applyTrim(RightEdge, left, ClipEdgeTrim::trimmedRight(left, right, step, tailTrimLimit(), shortest));
        return;
    }
    default:
        return;
    }
}

void SourceView::applyTrim(std::int32_t, float left, float right)
{
    setFrame(QRectF(left, m_frame.y(), right - left, m_frame.height()));
    m_source->setStartTime(left / m_pixPerSeconds);
    m_source->setDuration((right - left) / m_pixPerSeconds);
}

float SourceView::mediaHeadTrimLimit() const
{
    const float mediaStart = float(frame().left()) - float(pixPerSeconds() * source()->trimLocation());
    return std::max(headLimit(), mediaStart);
}

double SourceView::mediaTailTrimLimit() const
{
    const float rest = source()->originalDuration() - float(source()->trimLocation());
    const float mediaEnd = float(frame().left()) + float(pixPerSeconds() * rest);
    return std::min(tailLimit(), double(mediaEnd));
}

void SourceView::applyMediaTrim(std::int32_t controlType, float left, float right)
{
    const float out = float(source()->trimLocation() + source()->duration());
    SourceView::applyTrim(controlType, left, right);
    if (controlType == LeftEdge)
        source()->setTrimLocation(out - source()->duration());
    refresh();
}

std::unique_ptr<SourceView> SourceView::viewOfKind(std::int32_t kind, const engine::QVSourcePtr& source,
                                                   const std::function<SourceView*()>& make)
{
    if (sourceTypeWithSource(source) != kind)
        return nullptr;
    std::unique_ptr<SourceView> view(make());
    // Over whatever the kind's form put in the clip.
    view->m_border->raise();
    view->setSource(source);
    return view;
}

std::unique_ptr<SourceView> SourceView::copy() const
{
    std::unique_ptr<SourceView> copied = viewForSource(m_source);
    if (!copied)
        return copied;
    copied->setIsSelected(false);
    copied->setOriginTime(m_originTime);
    copied->setPixPerSeconds(m_pixPerSeconds);
    copied->setClipWidth(m_clipWidth);
    copied->setFrame(m_frame);
    return copied;
}

SourceView::TimeBox& SourceView::timeBox()
{
    if (m_timeBox)
        return *m_timeBox;
    TimeBox box;
    box.timeView = new QWidget(this);
    box.timeView->setGeometry(QRect(QPoint(0, 0), kTimeBoxSize));
    box.timeLbl = new QLabel(box.timeView);
    box.speedView = new QWidget(this);
    box.speedView->setGeometry(QRectF(QPointF(kTimeBoxSize.width() + kSpeedBadgeGap, 0), kSpeedBadgeSize).toRect());
    box.speedLabel = new QLabel(box.speedView);
    for (QWidget* part : {box.timeView, box.speedView}) {
        setColor(part, QPalette::Window, withAlpha(Qt::black, 0.3));
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->hide();
    }
    for (QLabel* label : {box.timeLbl, box.speedLabel}) {
        label->setGeometry(label->parentWidget()->rect());
        label->setAlignment(Qt::AlignCenter);
        label->setFont(timeFont(label));
        setColor(label, QPalette::WindowText, Qt::white);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_timeBox.emplace(box);
}

bool SourceView::isTimeBoxShown() const
{
    return m_timeBox && !m_timeBox->timeView->isHidden();
}

QWidget* SourceView::timeView()
{
    return timeBox().timeView;
}

QLabel* SourceView::timeLbl()
{
    return timeBox().timeLbl;
}

QWidget* SourceView::speedView()
{
    return timeBox().speedView;
}

QLabel* SourceView::speedLabel()
{
    return timeBox().speedLabel;
}

void SourceView::setNameViews(QLabel* label, QLabel* icon)
{
    m_nameLabel = label;
    m_nameIcon = icon;
    for (QLabel* part : {label, icon}) {
        if (!part)
            continue;
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        setColor(part, QPalette::WindowText, Qt::white);
    }
    layoutNameViews();
}

void SourceView::layoutNameViews()
{
    qreal x = kNameInset;
    if (m_nameIcon) {
        m_nameIcon->setGeometry(QRectF(x, (height() - kIconSize) / 2, kIconSize, kIconSize).toRect());
        x += kIconSize + kIconGap;
    }
    if (m_nameLabel)
        m_nameLabel->setGeometry(QRectF(x, 0, std::max<qreal>(0, width() - x - kNameInset), height()).toRect());
}

void SourceView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_look.color, m_look.backgroundAlpha));
    painter.drawRoundedRect(QRectF(rect()), ClipBorder::kCornerRadius, ClipBorder::kCornerRadius);
}

void SourceView::showBorder()
{
    if (m_isSelected)
        m_border->setBorder(HexColors::hex(kSelectionColor), m_look.selectedBorderWidth);
    else
        m_border->setBorder(m_look.color, 1);
}

void SourceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncFrameFromGeometry();
    frameChanged();
}

void SourceView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    syncFrameFromGeometry();
    frameChanged();
}

void SourceView::frameChanged()
{
    if (m_inVisibleRange)
        layoutContents();
    else
        m_contentsAwaitLayout = true;
}

void SourceView::setInVisibleRange(bool inRange)
{
    m_inVisibleRange = inRange;
    if (inRange && m_contentsAwaitLayout) {
        m_contentsAwaitLayout = false;
        layoutContents();
    }
}

void SourceView::layoutContents()
{
    m_border->setGeometry(rect());
    layoutNameViews();
    updateCursor();
}

void SourceView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_disableMonitorEvent)
        setIsEnter(rect().contains(event->position().toPoint()));
}

void SourceView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_disableMonitorEvent)
        setIsEnter(false);
}

void SourceView::addMonitor()
{
    const QPointer<SourceView> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown | platform::MouseEventKind::LeftUp | platform::MouseEventKind::LeftDragged,
        [self](const platform::MouseEvent& event) {
            if (self)
                self->mouseEvent(event);
            return false;
        });
}

void SourceView::setWatchedByRow(bool watched)
{
    if (watched)
        m_monitor.reset();
    else if (!m_monitor.isActive())
        addMonitor();
}

bool SourceView::concernsPointerAt(const QPointF& point) const
{
    return m_isEnter || m_canResponserEvent || QRectF(geometry()).contains(point);
}

void SourceView::mouseEvent(const platform::MouseEvent& event)
{
    if (m_disableMonitorEvent || !event.widget || event.widget != window() || !isVisible())
        return;
    const QPointF point = mapFrom(window(), event.windowPos);
    setIsEnter(QRectF(rect()).contains(point));
    if (SnapwellModel::shareModel().isEditWindowPreview())
        return;
    switch (event.kind) {
    case platform::MouseEventKind::LeftDown:
        if (m_enableTouchRect.contains(point))
            press(point);
        return;
    case platform::MouseEventKind::LeftDragged:
        if (m_canResponserEvent)
            drag(event);
        return;
    case platform::MouseEventKind::LeftUp:
        if (m_canResponserEvent)
            release(point);
        return;
    default:
        return;
    }
}

void SourceView::press(const QPointF& point)
{
    m_canResponserEvent = true;
    m_controlPoint = point;
    m_controlTailPoint = QPointF(m_frame.width() - point.x(), point.y());
    if (!m_source)
        return;
    m_originBeginTime = m_showStartTime = m_previewStartTime = float(m_source->startTime());
    m_originDuration = m_showDuration = m_previewDuration = float(m_source->duration());
    m_showTrimLocation = m_previewTrimLocation = float(m_source->trimLocation());
    m_controlType = controlTypeForPress(float(point.x()), float(m_frame.width()), *m_source);
    m_timingBeforeTrim = m_controlType != Middle ? UndoClipRecord::timingOf(m_source) : QVariantMap();
}

void SourceView::drag(const platform::MouseEvent& event)
{
    const bool was = m_isDraging;
    // A handler may take this view away.
    const QPointer<SourceView> self(this);
    if (m_controlType == Middle) {
        if (!was && parentWidget()) {
            std::unique_ptr<SourceView> preview = copy();
            if (preview) {
                preview->setDisableMonitorEvent(true);
                preview->setParent(parentWidget());
                preview->setFrame(m_frame);
                preview->show();
                m_previewView = preview.release();
            }
        }
        if (m_dragHander && !was)
            m_dragHander(this, DragBegan);
    } else if (m_clipHander && !was) {
        m_clipHander(this, DragBegan);
    }
    if (!self)
        return;
    setIsDraging(true);
    QPointF point = mapFrom(window(), event.windowPos);
    if (m_controlType == Middle && m_previewView)
        point = m_previewView->mapFrom(window(), event.windowPos);
    processControl(m_controlType, point);
    // A copy: a drop that moves this view to another row gives it new handlers.
    const DragHander hander = m_controlType == Middle ? m_dragHander : m_clipHander;
    if (hander)
        hander(this, DragMoved);
}

void SourceView::release(const QPointF& point)
{
    const QPointer<SourceView> self(this);
    if (m_isDraging) {
        const DragHander hander = m_controlType == Middle ? m_dragHander : m_clipHander;
        const engine::QVSourcePtr source = m_source;
        const QVariantMap before = std::exchange(m_timingBeforeTrim, {});
        if (hander)
            hander(this, DragEnded);
        // Once the row has snapped the edge for the last time.
        ClipEdits::fileTimingChange(source, before);
        if (!self)
            return;
    }
    const bool unmoved = m_source && std::abs(m_originBeginTime - m_source->startTime()) < kClickTolerance &&
                         std::abs(m_originDuration - m_source->duration()) < kClickTolerance;
    if (!m_isDraging || unmoved) {
        setIsSelected(true);
        if (m_selectHander)
            m_selectHander(this, m_pixPerSeconds > 0 ? float(m_originBeginTime + point.x() / m_pixPerSeconds)
                                                     : m_originBeginTime);
        if (!self)
            return;
    }
    setIsDraging(false);
    m_canResponserEvent = false;
}

} // namespace app

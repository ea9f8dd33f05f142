#include "engine/annotation/QVSketchView.h"

#include "engine/annotation/AnnotationLog.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVSketchParameter.h"
#include "engine/model/QVSourceParameter.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayerViewHost.h"

#include <QMouseEvent>

#include <array>

namespace engine {

namespace {

// How long the editor's colour and opacity wait before they reach the brush.
constexpr double kSketchViewDelayedBrushSeconds = 0.2;

const std::array<QString, 5> kSketchViewPresetNames{
    QStringLiteral("brush02"), QStringLiteral("brush03"), QStringLiteral("brush01"),
    QStringLiteral("pen"),     QStringLiteral("eraser"),
};

std::shared_ptr<QVSketchParameter> sketchParameterOf(const std::shared_ptr<QVSource>& source)
{
    if (!source || !source->parameter())
        return nullptr;
    return source->parameter()->sketchParameter();
}

bool sketchViewIsDrawing(const std::shared_ptr<QVSource>& source)
{
    return source && source->sourceType() == QVSource::ImageSource && source->subType() == QVSource::DrawingSubType;
}

} // namespace

QVSketchView::QVSketchView(QWidget* parent) : QVDrawView(parent) {}

QString QVSketchView::brushPresetName(std::int64_t brushType)
{
    if (brushType < 0 || brushType >= std::int64_t(kSketchViewPresetNames.size()))
        return {};
    return kSketchViewPresetNames[std::size_t(brushType)];
}

void QVSketchView::setSource(const std::shared_ptr<QVSource>& source)
{
    m_source = source;
    if (!sketchViewIsDrawing(source))
        return;
    applyBrush();
    // New strokes add to the stored drawing.
    const QImage picture = std::static_pointer_cast<QVImageSource>(source)->image();
    if (!picture.isNull())
        drawImage(picture, QRectF(QPointF(0, 0), QSizeF(size())));
    addNotification();
}

void QVSketchView::setCurrentBrushType(std::int64_t brushType)
{
    const QString name = brushPresetName(brushType);
    if (name.isEmpty())
        return;
    const QString path = platform::Bundle::mainBundle().pathForResource(
        QStringLiteral("brush_parameters"), QStringLiteral("qbr"), QStringLiteral("BrushConfig/") + name);
    if (!resetWithQBRPath(path))
        qCWarning(lcAnnotation) << "The brush preset" << name << "could not be loaded from" << path;
}

void QVSketchView::addNotification()
{
    const std::shared_ptr<QVSketchParameter> parameter = sketchParameterOf(m_source);
    if (!parameter)
        return;
    for (const QString& key : {QVSketchParameter::kBrushSizeKey, QVSketchParameter::kBrushTypeKey,
                               QVSketchParameter::kBrushColorKey, QVSketchParameter::kBrushOpacityKey})
        parameter->rk_addObserver(this, key);
}

void QVSketchView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                          const QVariantMap& change, void* context)
{
    Q_UNUSED(keyPath)
    Q_UNUSED(change)
    Q_UNUSED(context)
    if (dynamic_cast<QVSketchParameter*>(object))
        applyBrush();
}

void QVSketchView::applyBrush()
{
    const std::shared_ptr<QVSketchParameter> parameter = sketchParameterOf(m_source);
    if (!parameter)
        return;
    setCurrentBrushType(parameter->brushType());
    setRadius(float(parameter->brushSize()));
    // The settings are read again when the delay ends: the latest ones win.
    platform::Dispatch::main()->after(kSketchViewDelayedBrushSeconds, [self = QPointer<QVSketchView>(this)] {
        if (!self)
            return;
        const std::shared_ptr<QVSketchParameter> current = sketchParameterOf(self->m_source);
        if (!current)
            return;
        self->setRenderColor(current->brushColor());
        self->setOpacity(float(current->brushOpacity()));
    });
}

void QVSketchView::setState(std::int64_t state)
{
    m_state = state;
    m_enabled = state == 2;
}

void QVSketchView::mousePressEvent(QMouseEvent* event)
{
    if (m_state == 2 && event->button() == Qt::LeftButton)
        QVDrawView::mousePressEvent(event);
    else
        passToNextResponder(event);
}

void QVSketchView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_enabled && (event->buttons() & Qt::LeftButton))
        QVDrawView::mouseMoveEvent(event);
    else
        passToNextResponder(event);
}

void QVSketchView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_enabled && event->button() == Qt::LeftButton)
        QVDrawView::mouseReleaseEvent(event);
    else
        passToNextResponder(event);
}

void QVSketchView::passToNextResponder(QMouseEvent* event)
{
    using Type = platform::LayerEvent::Type;
    // A drag is the left button's when it is held, else the right one's.
    const bool right = event->type() == QEvent::MouseMove
                           ? !(event->buttons() & Qt::LeftButton) && (event->buttons() & Qt::RightButton)
                           : event->button() == Qt::RightButton;
    if (!m_nextResponder || (event->type() == QEvent::MouseMove && !(event->buttons() & (Qt::LeftButton | Qt::RightButton)))) {
        event->ignore();
        return;
    }
    Type type = right ? Type::RightMouseDragged : Type::MouseDragged;
    int clickCount = 0;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        type = right ? Type::RightMouseDown : Type::MouseDown;
        clickCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        type = right ? Type::RightMouseUp : Type::MouseUp;
    }
    const platform::LayerViewHost* host = m_nextResponder->host();
    const QPointF location = host ? host->windowPoint(host->mapFromGlobal(event->globalPosition()))
                                  : QPointF(event->position().x(), height() - event->position().y());
    platform::LayerEvent layerEvent = platform::LayerEvent::mouse(type, location, event->modifiers(), clickCount,
                                                                  double(event->timestamp()) / 1000.0);
    m_nextResponder->dispatchEvent(layerEvent);
}

} // namespace engine

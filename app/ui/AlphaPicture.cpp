#include "app/ui/AlphaPicture.h"

#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace app {

AlphaPicture::AlphaPicture(QWidget* view) : QObject(view), m_view(view)
{
    watch(view);
}

void AlphaPicture::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QObject* child : widget->children()) {
        if (child->isWidgetType())
            watch(static_cast<QWidget*>(child));
    }
}

void AlphaPicture::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    if (m_opacity < 1)
        holdBackBackgrounds();
    else
        restoreBackgrounds();
    // The parts painted on their own until now: the picture may be old.
    pictureChanged();
}

void AlphaPicture::pictureChanged()
{
    // Taken after the event at hand, outside any paint: a view cannot be
    // rendered from inside its own paint.
    if (m_retakePending)
        return;
    m_retakePending = true;
    QMetaObject::invokeMethod(this, &AlphaPicture::retake, Qt::QueuedConnection);
}

void AlphaPicture::retake()
{
    m_retakePending = false;
    if (m_opacity < 1)
        takePicture();
    m_view->update();
}

bool AlphaPicture::eventFilter(QObject* watched, QEvent* event)
{
    // Taking the picture delivers pending moves and sizes, and paints.
    if (m_taking)
        return false;
    const bool isView = watched == m_view;
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
            watch(static_cast<QWidget*>(child));
            pictureChanged();
        }
        return false;
    case QEvent::ChildRemoved:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
        pictureChanged();
        return false;
    case QEvent::Move:
        if (isView)
            m_moved = true;
        else
            pictureChanged();
        return false;
    case QEvent::Paint:
        if (m_opacity >= 1)
            return false;
        if (isView)
            viewPainted();
        else
            partPainted();
        return true;
    default:
        return false;
    }
}

void AlphaPicture::viewPainted()
{
    m_passAfterMove = m_moved;
    m_moved = false;
    m_passAfterPicture = m_pictureTaken;
    m_pictureTaken = false;
    if (m_picture.isNull())
        return;
    QPainter painter(m_view);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

void AlphaPicture::takePicture()
{
    m_pictureTaken = true;
    m_picture = QPixmap();
    if (m_view->size().isEmpty())
        return;
    // What an opacity effect draws: the view and its parts on nothing, not
    // on the window's background.
    const qreal ratio = m_view->devicePixelRatioF();
    QPixmap picture(m_view->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    m_taking = true;
    restoreBackgrounds();
    m_view->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    holdBackBackgrounds();
    m_taking = false;
    m_picture = picture;
}

void AlphaPicture::holdBackBackgrounds()
{
    QList<QWidget*> widgets = m_view->findChildren<QWidget*>();
    widgets.prepend(m_view);
    for (QWidget* widget : widgets) {
        // An opaque part would also keep Qt from painting what lies under it.
        HeldBackground held{widget, widget->autoFillBackground(), widget->testAttribute(Qt::WA_OpaquePaintEvent),
                            widget->testAttribute(Qt::WA_StyledBackground) &&
                                !widget->testAttribute(Qt::WA_NoSystemBackground)};
        if (!held.filled && !held.opaque && !held.styled)
            continue;
        if (held.filled)
            widget->setAutoFillBackground(false);
        if (held.opaque)
            widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        if (held.styled)
            widget->setAttribute(Qt::WA_NoSystemBackground);
        m_heldBackgrounds.append(held);
    }
}

void AlphaPicture::restoreBackgrounds()
{
    for (const HeldBackground& held : std::as_const(m_heldBackgrounds)) {
        if (!held.widget)
            continue;
        if (held.filled)
            held.widget->setAutoFillBackground(true);
        if (held.opaque)
            held.widget->setAttribute(Qt::WA_OpaquePaintEvent);
        if (held.styled)
            held.widget->setAttribute(Qt::WA_NoSystemBackground, false);
    }
    m_heldBackgrounds.clear();
}

void AlphaPicture::partPainted()
{
    // A part that repaints because the view just moved or took a new
    // picture shows nothing new; otherwise its own look changed.
    if (!m_passAfterMove && !m_passAfterPicture)
        pictureChanged();
}

} // namespace app

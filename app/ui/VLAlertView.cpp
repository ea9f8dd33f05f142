#include "app/ui/VLAlertView.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace app {

namespace {
constexpr int kShownMs = 3500;
constexpr qreal kHeight = 60;
} // namespace

VLAlertView* VLAlertView::alertView()
{
    return new VLAlertView;
}

VLAlertView::VLAlertView()
{
    m_titleField = new QLabel(this);
    m_titleField->setGeometry(0, kHeight - 16 - 18, 190, 18);
    m_titleField->setFont(UiFonts::system(18));
    m_titleField->setAlignment(Qt::AlignCenter);
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setTextColor(m_titleField, text);
    setAttribute(Qt::WA_TranslucentBackground);
}

QRectF VLAlertView::frameInHost(const QSizeF& hostSize, qreal fieldWidth)
{
    const qreal width = std::max<qreal>(200, fieldWidth + 10);
    return QRectF((hostSize.width() - width) / 2, (hostSize.height() - kHeight) / 2, width, kHeight);
}

void VLAlertView::showFromView(QWidget* view, const QString& title)
{
    if (!view)
        return;
    m_titleField->setText(title);
    m_titleField->adjustSize();
    QWidget* host = view->window();
    setParent(host);
    const QRectF frame = frameInHost(QSizeF(host->size()), m_titleField->width());
    setViewFrame(this, frame);
    const int fieldHeight = m_titleField->height();
    setViewFrame(m_titleField, QRectF(0, 30 - fieldHeight / 2.0, frame.width(), fieldHeight));
    show();
    raise();
    ++m_pendingRemovals;
    QTimer::singleShot(kShownMs, this, [this] {
        hide();
        setParent(nullptr);
        if (--m_pendingRemovals == 0)
            deleteLater();
    });
}

void VLAlertView::paintEvent(QPaintEvent*)
{
    // A layer of black at 80 % with rounded corners, clipping its text.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.8f));
}

} // namespace app

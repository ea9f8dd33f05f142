#include "app/home/DeviceScrubber.h"

#include "app/home/DeviceScrubberItemView.h"
#include "app/ui/UiFonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace app {

namespace {
constexpr qreal kScrubberTitleFontSize = 15;
constexpr qreal kScrubberUnboundedLength = 1e7;
constexpr int kScrubberItemSpacing = 8;
} // namespace

DeviceScrubber::DeviceScrubber(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kScrubberItemSpacing);
    m_row->addStretch();
}

QSizeF DeviceScrubber::itemSize(const QString& title)
{
    const QFontMetricsF metrics(UiFonts::named(QStringLiteral("Helvetica Neue"), kScrubberTitleFontSize));
    const QRectF unbounded(0, 0, kScrubberUnboundedLength, kScrubberUnboundedLength);
    const qreal titleWidth =
        title.isEmpty() ? 0 : metrics.boundingRect(unbounded, Qt::AlignLeft, title).width();
    return {titleWidth + kItemExtraWidth, kItemHeight};
}

void DeviceScrubber::reloadWithEntries(const QList<Entry>& entries)
{
    // The old views go later: this may run from a click on one of them.
    for (DeviceScrubberItemView* item : std::as_const(m_items)) {
        m_row->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_items.clear();
    for (const Entry& entry : entries) {
        DeviceScrubberItemView* item = DeviceScrubberItemView::item().release();
        item->setIsAirplay(entry.isAirplay);
        item->setTitle(entry.title);
        const QSizeF size = itemSize(entry.title);
        item->setFixedSize(int(std::ceil(size.width())), int(size.height()));
        item->contentView()->setGeometry(item->rect());
        item->titleLbl()->resize(item->width() - item->titleLbl()->x(), item->titleLbl()->height());
        item->installEventFilter(this);
        m_row->insertWidget(m_items.size(), item);
        m_items.append(item);
    }
}

bool DeviceScrubber::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int index = m_items.indexOf(static_cast<DeviceScrubberItemView*>(watched));
        if (index >= 0) {
            emit didSelectItemAtIndex(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app

#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace app {

class DeviceScrubberItemView;

// The touch bar's row of devices to record: one DeviceScrubberItemView per
// entry, each as wide as its title needs, in the order given. A click on an
// entry reports its index. Main thread only.
class DeviceScrubber : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString title;
        bool isAirplay = false;
    };

    static constexpr qreal kItemHeight = 30;
    // Room beside the title for the icon and the plate's margins.
    static constexpr qreal kItemExtraWidth = 35;

    explicit DeviceScrubber(QWidget* parent = nullptr);

    // Replaces the entries and rebuilds the row.
    void reloadWithEntries(const QList<Entry>& entries);
    int numberOfItems() const { return m_items.size(); }
    DeviceScrubberItemView* itemAt(int index) const { return m_items.value(index); }
    // The title drawn in "Helvetica Neue" 15 (the system font when missing)
    // plus the extra width, by the fixed height.
    static QSizeF itemSize(const QString& title);

signals:
    void didSelectItemAtIndex(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* m_row;
    QList<DeviceScrubberItemView*> m_items;
};

} // namespace app

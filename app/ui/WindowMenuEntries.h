#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace app {

// The windows that appear by title in the application's Window menu (windows
// that are not documents, such as the user guide). The menu lists
// `entries()` and rebuilds when `changed` is emitted. A window appears once;
// adding it again changes its title. Main thread only.
class WindowMenuEntries : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QPointer<QWidget> window;
        QString title;
    };

    static WindowMenuEntries& shared();

    void addWindowsItem(QWidget* window, const QString& title);
    void removeWindowsItem(QWidget* window);
    QList<Entry> entries() const;

signals:
    void changed();

private:
    WindowMenuEntries() = default;
    QList<Entry> m_entries;
};

} // namespace app

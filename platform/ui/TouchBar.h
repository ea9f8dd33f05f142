#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

namespace platform {

class TouchBar;

// One item of a touch bar: its identifier and the view it shows. The view
// is not owned: it belongs to the window that declared the item.
class TouchBarItem
{
public:
    TouchBarItem(const QString& identifier, QWidget* view) : m_identifier(identifier), m_view(view) {}

    const QString& identifier() const { return m_identifier; }
    QWidget* view() const { return m_view; }

private:
    QString m_identifier;
    QPointer<QWidget> m_view;
};

// Makes the item for an identifier the touch bar asks for; null for an
// identifier it does not know.
class TouchBarDelegate
{
public:
    virtual ~TouchBarDelegate() = default;
    virtual std::unique_ptr<TouchBarItem> makeItemForIdentifier(TouchBar& touchBar, const QString& identifier) = 0;
};

// The items a window declares for a keyboard touch bar. There is no such
// hardware here: the bar keeps what the window declares, so that the code
// that fills it runs and can be checked, and nothing is shown.
//
// The delegate is not owned; the window that makes a bar is usually its
// delegate and outlives it. Main thread only.
class TouchBar
{
public:
    void setDelegate(TouchBarDelegate* delegate) { m_delegate = delegate; }
    TouchBarDelegate* delegate() const { return m_delegate; }

    void setDefaultItemIdentifiers(const QStringList& identifiers) { m_defaultItemIdentifiers = identifiers; }
    const QStringList& defaultItemIdentifiers() const { return m_defaultItemIdentifiers; }

    // The item for an identifier, made by the delegate the first time it is
    // asked for and kept; null when the delegate makes none (or there is no
    // delegate).
    TouchBarItem* itemForIdentifier(const QString& identifier);
    // The items of the default identifiers, in order, leaving out those the
    // delegate does not make: what the bar would show.
    QList<TouchBarItem*> items();

private:
    TouchBarDelegate* m_delegate = nullptr;
    QStringList m_defaultItemIdentifiers;
    std::map<QString, std::unique_ptr<TouchBarItem>> m_items;
};

} // namespace platform

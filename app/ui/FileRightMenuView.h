#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QPushButton;
namespace Ui {
class FileRightMenuView;
}

namespace app {

// Posted by the row under the pointer (and by the menu about to highlight
// another item): the user info is that row's dictionary, or empty when no
// enabled row is under the pointer.
inline const QString kFileRightMenuViewSelectedChanged = QStringLiteral("fileRightMenuViewSelectedChanged");

// Keys of a row's dictionary. Values are texts ("YES", "NO", decimal
// numbers) or numbers, read as the stored-value helpers read them.
inline const QString kFileRightMenuTextKey = QStringLiteral("text");
inline const QString kFileRightMenuEnabledKey = QStringLiteral("enabled");
inline const QString kFileRightMenuSubMenuKey = QStringLiteral("subMenu");
// The submenu's row dictionaries; the row reads only their "text".
inline const QString kFileRightMenuSubMenuInfoKey = QStringLiteral("subMenuInfo");
inline const QString kFileRightMenuActionKey = QStringLiteral("FileMenuAction");

class FileRightMenuView;

// Receives the action code of a chosen row.
class FileRightMenuViewDelegate
{
public:
    virtual ~FileRightMenuViewDelegate() = default;
    virtual void fileRightMenuView(FileRightMenuView* view, quint64 didClick)
    {
        Q_UNUSED(view);
        Q_UNUSED(didClick);
    }
};

// One row of the recordings list's context menu, shown through a
// QWidgetAction: a title, an arrow when the row opens a submenu, and a
// transparent button over the whole row that takes the click. A widget in a
// menu draws its own selection, so the row highlights itself while the
// pointer is over it; rows tell each other through
// kFileRightMenuViewSelectedChanged which one is under the pointer, so that
// the row whose submenu holds the pointer stays highlighted too.
//
// The row passes the menu's pointer moves on to the menu, so that the menu
// still tracks its current item and opens submenus. Main thread only; the
// action that shows the row owns it.
class FileRightMenuView : public QWidget
{
    Q_OBJECT

public:
    // A new row from its layout.
    static std::unique_ptr<FileRightMenuView> view();
    ~FileRightMenuView() override;

    // Stores the dictionary and applies it: the arrow shows only for a
    // submenu row, and the enabled state, title and width follow.
    void setDict(const QVariantMap& dict);
    const QVariantMap& dict() const { return m_dict; }

    // Styles the title for the state and widens the row when the title
    // needs more room; the row never gets narrower here.
    void setEditEnabled(bool enabled);
    bool editEnabled() const { return m_editEnabled; }

    // Not owned; it must outlive the row or be reset first.
    void setDelegate(FileRightMenuViewDelegate* delegate) { m_delegate = delegate; }
    FileRightMenuViewDelegate* delegate() const { return m_delegate; }

    // The row's click: reaches the delegate only while the row is enabled.
    void clickAction();

    QSize sizeHint() const override;

    QPushButton* titleBtn() const;
    QPushButton* arrowBtn() const;
    QPushButton* selectBtn() const;
    QWidget* contendView() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FileRightMenuView();
    void mouseChanged(const platform::Notification& notification);
    void setBackground(const QColor& color);
    void placeParts();

    std::unique_ptr<Ui::FileRightMenuView> ui;
    QVariantMap m_dict;
    bool m_editEnabled = false;
    FileRightMenuViewDelegate* m_delegate = nullptr;
    int m_arrowRightMargin = 0;
    platform::ObserverToken m_selectionObserver;
};

} // namespace app

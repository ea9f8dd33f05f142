#pragma once

#include "app/ui/PopMenuEntry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MouseEventMonitor.h"

#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

class QScrollArea;

namespace app {

class BasePopMenuCell;
class BasePopMenuTopCell;

// Posted (no sender) to close every open pop-up menu.
inline const QString kHiddenBasePopViewNoti = QStringLiteral("KHiddenBasePopViewNoti");

// The program's own drop-down menu: a small window attached above the window
// of an anchor view, listing entries (PopMenuEntry) as item rows and group
// header rows. It opens below the anchor when the screen has room and above
// it otherwise, sizes itself to its rows within a maximum size, and reports a
// choice through `complention` without closing itself. It closes on a click
// anywhere outside it (in this program, or a switch to another one), on
// "KHiddenBasePopViewNoti", and when another menu of its class opens: each
// class has at most one open menu.
//
// This class is the shared implementation; PopMenu and PopMenuNew differ in
// their layout file and their open-menu slot. A menu is owned by its caller.
// Main thread only.
class PopMenuWindow : public QWidget, public PopMenuItems
{
    Q_OBJECT

public:
    using Complention =
        std::function<void(PopMenuWindow* menu, qint64 groupIndex, const std::optional<QString>& title)>;
    using HiddenHander = std::function<void(PopMenuWindow* menu)>;
    // The "no index" value of `frameWithGroupIndex`.
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    ~PopMenuWindow() override;

    // The offset that puts the first row over the anchor in cover mode.
    static float coverOffsetFor(bool needCover, qreal firstRowHeight, qreal anchorHeight);
    // The menu's frame for an anchor rectangle R and visible area V (bottom-
    // left screen terms): below the anchor when there is room, else above it,
    // pulled back to the anchor's right edge when it would pass the area.
    static QRectF placementFor(const QRectF& anchor, const QRectF& visible, const QSizeF& anchorSize,
                               float showWidth, float showHeight, float coverOffset, qreal currentHeight);

    void setItems(const PopMenuEntryList& items);
    const PopMenuEntryList& items() const { return m_items; }
    void showInView(QWidget* anchor);
    // Closes the menu: detaches it from its parent window and hides it.
    void hidden();
    // Hiding calls `hiddenHander` every time, also on a hidden menu.
    void setVisible(bool visible) override;

    void setEditEnable(bool enable);
    bool editEnable() const { return m_editEnable; }
    // Enables or disables the built item rows of that title whose entry is
    // enabled; the entries stay as they are.
    void setItemWithTitle(const QString& title, bool enabled);
    quint64 indexOfSelectedForGroup(quint64 group) const;
    qint64 groupIndexForItem(const PopMenuEntry& entry) const;
    // The screen rectangle (bottom-left terms) of a row: the group's header
    // or the item `cell` of group `groupIndex`; either may be kNotFound.
    QRectF frameWithGroupIndex(qint64 groupIndex, qint64 cell) const;
    QSizeF sizeForItem(const PopMenuEntry& entry) const;

    void setComplention(Complention complention) { m_complention = std::move(complention); }
    void setHiddenHander(HiddenHander hander) { m_hiddenHander = std::move(hander); }
    float maxWidth() const { return m_maxWidth; }
    void setMaxWidth(float width) { m_maxWidth = width; }
    float maxHeight() const { return m_maxHeight; }
    void setMaxHeight(float height) { m_maxHeight = height; }
    bool needCover() const { return m_needCover; }
    void setNeedCover(bool cover) { m_needCover = cover; }
    bool disableEvents() const { return m_disableEvents; }
    void setDisableEvents(bool disable) { m_disableEvents = disable; }
    bool isOnlyColor() const { return m_isOnlyColor; }
    void setIsOnlyColor(bool onlyColor) { m_isOnlyColor = onlyColor; }
    QWidget* parentView() const { return m_parentView; }
    void setParentView(QWidget* view) { m_parentView = view; }
    float showWidth() const { return m_showWidth; }
    float showHeight() const { return m_showHeight; }
    const PopMenuEntryList& showItems() const { return m_showItems; }
    void setShowItems(const PopMenuEntryList& rows);
    // The row view of row `row`, built when the rows were last loaded.
    QWidget* rowView(int row) const { return m_showViews.value(row); }
    qreal rowHeight(int row) const;

protected:
    PopMenuWindow();
    // Called by a subclass once its layout file is loaded.
    void setUpLoaded(QWidget* bgView, QScrollArea* tableView, QWidget* effectView);
    // The class's slot for its open menu.
    virtual QPointer<PopMenuWindow>& currentMenu() const = 0;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLook();
    void reloadRows();
    QWidget* buildRow(int row);
    void chooseItem(BasePopMenuCell* cell);
    void tapGroup(BasePopMenuTopCell* header);
    void layoutTable();

    QWidget* m_bgView = nullptr;
    QScrollArea* m_tableView = nullptr;
    QWidget* m_effectView = nullptr;
    QWidget* m_rowsView = nullptr;
    PopMenuEntryList m_items;
    PopMenuEntryList m_showItems;
    QMap<int, QWidget*> m_showViews;
    float m_showWidth = 0;
    float m_showHeight = 0;
    QPointer<QWidget> m_parentView;
    float m_maxWidth = 400;
    float m_maxHeight = 400;
    bool m_needCover = false;
    bool m_editEnable = true;
    bool m_disableEvents = false;
    bool m_isOnlyColor = false;
    bool m_tearingDown = false;
    Complention m_complention;
    HiddenHander m_hiddenHander;
    platform::MouseMonitorToken m_localMonitor;
    platform::MouseMonitorToken m_globalMonitor;
    platform::ObserverToken m_hideObserver;
};

} // namespace app

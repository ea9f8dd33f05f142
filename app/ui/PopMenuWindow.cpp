#include "app/ui/PopMenuWindow.h"

#include "app/ui/BasePopMenuCell.h"
#include "app/ui/BasePopMenuTopCell.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"

#include <QScrollArea>
#include <QScrollBar>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

namespace {

// The table sits inset in the window: this much height beyond its rows.
constexpr qreal kTableChrome = 11;
constexpr int kTableTop = 5;
constexpr qreal kGroupHeight = 34;
constexpr qreal kGroupOverlap = 4;

QString scrollBarStyle()
{
    return QStringLiteral("QScrollBar:vertical{background:transparent;width:6px;margin:0;}"
                          "QScrollBar::handle:vertical{background:rgba(255,255,255,0.25);border-radius:3px;"
                          "min-height:20px;}"
                          "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                          "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}");
}

} // namespace

PopMenuWindow::PopMenuWindow() = default;

PopMenuWindow::~PopMenuWindow()
{
    m_tearingDown = true;
    m_hiddenHander = nullptr;
    if (QWidget* parent = ChildWindows::parentWindow(this))
        ChildWindows::removeChildWindow(parent, this);
}

void PopMenuWindow::setUpLoaded(QWidget* bgView, QScrollArea* tableView, QWidget* effectView)
{
    m_bgView = bgView;
    m_tableView = tableView;
    m_effectView = effectView;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setLayer(m_effectView, Layer{QColor(Qt::transparent), 6, 0, {}});

    m_rowsView = new QWidget;
    setLayer(m_rowsView, Layer{QColor(Qt::transparent), 0, 0, {}});
    m_tableView->setWidget(m_rowsView);
    setLayer(m_tableView, Layer{QColor(Qt::transparent), 0, 0, {}});
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableView->verticalScrollBar()->setStyleSheet(scrollBarStyle());

    QWidget::setVisible(false);
    setWindowLevel(this, kMainMenuWindowLevel);
    m_maxHeight = 400;
    m_maxWidth = 400;
    setEditEnable(true);
    applyLook();

    QPointer<PopMenuWindow> self(this);
    auto outside = [self](const MouseEvent& event) {
        if (self && self->isVisible() && !self->m_disableEvents && event.widget != self)
            self->hidden();
    };
    m_localMonitor = platform::MouseEventMonitor::addLocalMonitor(
        MouseEventKind::LeftDown | MouseEventKind::LeftUp, [outside](const MouseEvent& event) {
            outside(event);
            return false;
        });
    m_globalMonitor = platform::MouseEventMonitor::addGlobalMonitor(MouseEventKind::LeftDown, outside);
    m_hideObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        kHiddenBasePopViewNoti, nullptr, [self](const platform::Notification&) {
            if (self)
                self->hidden();
        });
    resize(0, int(kTableChrome));
}

void PopMenuWindow::applyLook()
{
    setLayer(m_bgView, Layer{HexColors::hex("#3F3D47"), 4, 1, QColor(26, 26, 26)});
}

float PopMenuWindow::coverOffsetFor(bool needCover, qreal firstRowHeight, qreal anchorHeight)
{
    if (!needCover)
        return 0;
    return float(-(firstRowHeight + 15) * 0.5 - anchorHeight * 0.5);
}

QRectF PopMenuWindow::placementFor(const QRectF& anchor, const QRectF& visible, const QSizeF& anchorSize,
                                   float showWidth, float showHeight, float coverOffset, qreal currentHeight)
{
    const qreal width = std::max<qreal>(showWidth, anchorSize.width());
    if (anchor.y() - visible.y() > showHeight + coverOffset)
        return QRectF(anchor.x(), anchor.y() - currentHeight - coverOffset, width + 1, showHeight);
    QRectF frame(anchor.x(), anchor.y() + anchor.height() + coverOffset, width + 1, showHeight);
    if (frame.right() > visible.width())
        frame.moveLeft(anchor.right() - (width + 1));
    return frame;
}

QSizeF PopMenuWindow::sizeForItem(const PopMenuEntry& entry) const
{
    if (entry.isGroup()) {
        const float width = BasePopMenuTopCell::widthForTitle(entry.g_title().value_or(QString()), m_maxWidth,
                                                              entry.contains(kMenuGroupBtnImageKey));
        return QSizeF(width + 10, kGroupHeight);
    }
    const QSizeF size = BasePopMenuCell::sizeForTitle(
        entry.i_title().value_or(QString()), entry.i_subTitle().value_or(QString()),
        !entry.i_image().value_or(QString()).isEmpty(), m_maxWidth);
    return QSizeF(size.width() + 10, size.height());
}

qreal PopMenuWindow::rowHeight(int row) const
{
    if (row < 0 || row >= m_showItems.size())
        return 0;
    const PopMenuEntry& entry = *m_showItems[row];
    return sizeForItem(entry).height() - (entry.isGroup() && row != 0 ? kGroupOverlap : 0);
}

void PopMenuWindow::setItems(const PopMenuEntryList& items)
{
    m_items = items;
    float width = 0;
    float height = float(kTableChrome);
    PopMenuEntryList rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PopMenuEntryPtr& entry = items[i];
        rows.append(entry);
        const QSizeF size = sizeForItem(*entry);
        width = std::max(width, float(size.width()));
        height += float(size.height());
        if (!entry->isGroup())
            continue;
        if (i != 0)
            height -= float(kGroupOverlap);
        for (const PopMenuEntryPtr& item : entry->g_subItems().value_or(PopMenuEntryList())) {
            rows.append(item);
            const QSizeF itemSize = sizeForItem(*item);
            width = std::max(width, float(itemSize.width()));
            height += float(itemSize.height());
        }
    }
    m_showWidth = std::min(m_maxWidth, width);
    m_showHeight = std::min(m_maxHeight, height);
    if (isVisible())
        showInView(m_parentView);
    else
        setWindowFrame(this, QRectF(0, 0, m_showWidth, m_showHeight));
    setShowItems(rows);
}

void PopMenuWindow::setShowItems(const PopMenuEntryList& rows)
{
    m_showItems = rows;
    reloadRows();
}

void PopMenuWindow::reloadRows()
{
    // A row may be replaced from inside its own click (a caller that sets new
    // entries from the completion), so old rows go once that click is over.
    for (QWidget* view : std::as_const(m_showViews)) {
        view->hide();
        view->deleteLater();
    }
    m_showViews.clear();
    int y = 0;
    for (int row = 0; row < m_showItems.size(); ++row) {
        QWidget* view = buildRow(row);
        const int height = qRound(rowHeight(row));
        view->setGeometry(0, y, m_rowsView->width(), height);
        view->show();
        y += height;
    }
    m_rowsView->resize(m_tableView->viewport()->width(), y);
}

QWidget* PopMenuWindow::buildRow(int row)
{
    const PopMenuEntryPtr& entry = m_showItems[row];
    QPointer<PopMenuWindow> self(this);
    if (entry->isGroup()) {
        BasePopMenuTopCell* header = BasePopMenuTopCell::cell().release();
        header->setParent(m_rowsView);
        header->resize(m_rowsView->width(), int(kGroupHeight));
        header->setMaxWidth(m_maxWidth);
        header->setEditEnable(m_editEnable);
        header->setDisableSepLine(groupIndexForItem(*entry) == 0);
        header->setData(entry);
        header->setTitle(entry->g_title().value_or(QString()));
        header->setBtnImage(entry->g_btnImage().value_or(QString()));
        header->setTapHander([self](BasePopMenuTopCell* tapped) {
            if (self)
                self->tapGroup(tapped);
        });
        m_showViews.insert(row, header);
        return header;
    }
    BasePopMenuCell* cell = BasePopMenuCell::cell().release();
    cell->setParent(m_rowsView);
    cell->resize(m_rowsView->width(), cell->height());
    cell->setMaxWidth(m_maxWidth);
    cell->setData(entry);
    cell->setEditEnable(m_editEnable && entry->value(kMenuItemEnabledKey).toBool());
    cell->setGroupIndex(groupIndexForItem(*entry));
    cell->setMarkImage(entry->i_image().value_or(QString()));
    cell->loadCheckMark();
    cell->setTitle(entry->i_title().value_or(QString()));
    cell->setSubTitle(entry->i_subTitle().value_or(QString()));
    cell->setSelected(entry->i_isCheck());
    cell->setIsonlyColor(m_isOnlyColor);
    cell->setHander([self](BasePopMenuCell* chosen) {
        if (self)
            self->chooseItem(chosen);
    });
    m_showViews.insert(row, cell);
    return cell;
}

void PopMenuWindow::chooseItem(BasePopMenuCell* cell)
{
    const PopMenuEntryPtr chosen = cell->data();
    if (!chosen)
        return;
    PopMenuItems::markChosen(m_items, *chosen, cell->groupIndex());
    for (QWidget* view : std::as_const(m_showViews)) {
        if (auto* row = qobject_cast<BasePopMenuCell*>(view); row && row->groupIndex() == cell->groupIndex())
            row->setSelected(row->data() == chosen);
    }
    if (m_complention) {
        const Complention complention = m_complention;
        complention(this, cell->groupIndex(), cell->title());
    }
}

void PopMenuWindow::tapGroup(BasePopMenuTopCell* header)
{
    if (!m_complention || !header->data())
        return;
    const Complention complention = m_complention;
    complention(this, groupIndexForItem(*header->data()), std::nullopt);
}

void PopMenuWindow::showInView(QWidget* anchor)
{
    if (PopMenuWindow* open = currentMenu(); open && open != this)
        open->hidden();
    // The anchor of the last opening is where a menu whose entries change
    // while it is open goes again.
    m_parentView = anchor;
    const QRectF r = viewRectInScreen(anchor);
    const QRectF v = anchor ? visibleFrameOfScreen(anchor) : QRectF();
    const QSizeF anchorSize = anchor ? QSizeF(anchor->size()) : QSizeF(0, 0);
    const qreal firstRow = m_showItems.isEmpty() ? 0 : sizeForItem(*m_showItems.first()).height();
    const float cover = coverOffsetFor(m_needCover, firstRow, anchorSize.height());
    setWindowFrame(this, placementFor(r, v, anchorSize, m_showWidth, m_showHeight, cover, height()));
    layoutTable();
    // Attached before it shows: the window system learns whose child it is
    // when it maps, and stacks it above that window only then.
    if (anchor)
        ChildWindows::addChildWindow(anchor->window(), this);
    QWidget::setVisible(true);
    applyLook();
    raise();
    currentMenu() = this;
}

void PopMenuWindow::hidden()
{
    if (QWidget* parent = ChildWindows::parentWindow(this))
        ChildWindows::removeChildWindow(parent, this);
    setVisible(false);
    if (currentMenu() == this)
        currentMenu() = nullptr;
}

void PopMenuWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible) {
        applyLook();
    } else if (m_hiddenHander && !m_tearingDown) {
        const HiddenHander hander = m_hiddenHander;
        hander(this);
    }
}

void PopMenuWindow::setEditEnable(bool enable)
{
    m_editEnable = enable;
    for (QWidget* view : std::as_const(m_showViews)) {
        if (auto* cell = qobject_cast<BasePopMenuCell*>(view))
            cell->setEditEnable(enable && cell->data() && cell->data()->value(kMenuItemEnabledKey).toBool());
        else if (auto* header = qobject_cast<BasePopMenuTopCell*>(view))
            header->setEditEnable(enable);
    }
}

void PopMenuWindow::setItemWithTitle(const QString& title, bool enabled)
{
    for (QWidget* view : std::as_const(m_showViews)) {
        auto* cell = qobject_cast<BasePopMenuCell*>(view);
        if (!cell || !cell->data() || !cell->data()->value(kMenuItemEnabledKey).toBool())
            continue;
        if (cell->data()->i_title().value_or(QString()) == title)
            cell->setEditEnable(enabled);
    }
}

quint64 PopMenuWindow::indexOfSelectedForGroup(quint64 group) const
{
    return PopMenuItems::indexOfSelectedForGroup(m_items, group);
}

qint64 PopMenuWindow::groupIndexForItem(const PopMenuEntry& entry) const
{
    return PopMenuItems::groupIndexForItem(m_items, entry);
}

QRectF PopMenuWindow::frameWithGroupIndex(qint64 groupIndex, qint64 cell) const
{
    qint64 row = 0;
    if (groupIndex == kNotFound) {
        row = cell;
    } else {
        for (qint64 i = 0; i < groupIndex && i < m_items.size(); ++i) {
            const PopMenuEntryPtr& entry = m_items[qsizetype(i)];
            row += 1 + (entry->isGroup() ? entry->g_subItems().value_or(PopMenuEntryList()).size() : 0);
        }
        if (groupIndex < m_items.size() && cell != kNotFound)
            row += cell + (m_items[qsizetype(groupIndex)]->isGroup() ? 1 : 0);
    }
    const QRectF menu = windowFrame(this);
    QWidget* view =
        row >= 0 && row <= std::numeric_limits<int>::max() ? m_showViews.value(int(row)) : nullptr;
    if (!view)
        return QRectF(menu.topLeft(), QSizeF(0, 0));
    // The bounds in the window's bottom-left terms; a header loses its top 8.
    QRect bounds = view->rect();
    if (qobject_cast<BasePopMenuTopCell*>(view))
        bounds.setTop(bounds.top() + 8);
    const QRect inWindow(view->mapTo(this, bounds.topLeft()), bounds.size());
    const QRectF local(inWindow.x(), height() - inWindow.y() - inWindow.height(), inWindow.width(),
                       inWindow.height());
    return local.translated(menu.topLeft());
}

void PopMenuWindow::layoutTable()
{
    m_bgView->setGeometry(rect());
    m_effectView->setGeometry(rect());
    m_tableView->setGeometry(1, kTableTop, std::max(0, width() - 2),
                             std::max(0, height() - int(kTableChrome)));
    // Worked out from the table's own size: a hidden menu's table moves its
    // viewport only when it shows, after the menu has laid out its rows.
    const QSize viewport = m_tableView->maximumViewportSize();
    const bool scrolls = m_rowsView->height() > viewport.height();
    const int rowsWidth =
        std::max(0, viewport.width() - (scrolls ? m_tableView->verticalScrollBar()->sizeHint().width() : 0));
    m_rowsView->resize(rowsWidth, m_rowsView->height());
    for (QWidget* view : std::as_const(m_showViews))
        view->resize(rowsWidth, view->height());
}

void PopMenuWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTable();
}

} // namespace app

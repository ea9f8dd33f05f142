#include "app/library/RecordFileMenuBuilder.h"

#include "app/ui/FileRightMenuView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/StoredValues.h"

#include <QMenu>
#include <QWidgetAction>

namespace app {

namespace {

QColor fileMenuBackground()
{
    return HexColors::hex("#36353D");
}

// A disabled entry showing `view`, which the menu then owns.
QWidgetAction* fileMenuFillerAction(QMenu* menu, QWidget* view)
{
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(view);
    action->setEnabled(false);
    return action;
}

} // namespace

QMenu* RecordFileMenuBuilder::newMenu(const QString& title, QWidget* parent)
{
    auto* menu = new QMenu(title, parent);
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: #36353D; border: none; padding: 0px; margin: 0px; }"
                                       "QMenu::item { padding: 0px; margin: 0px; }"));
    return menu;
}

QAction* RecordFileMenuBuilder::addEntry(QMenu* menu, const QVariantMap& item, FileRightMenuViewDelegate* delegate,
                                         QMenu* subMenu)
{
    std::unique_ptr<FileRightMenuView> view = FileRightMenuView::view();
    view->resize(kEntrySize);
    setLayer(view.get(), Layer{fileMenuBackground(), 0, 0, {}});
    view->setDict(item);
    view->setDelegate(delegate);

    auto* action = new QWidgetAction(menu);
    action->setText(platform::storedString(item.value(kFileRightMenuTextKey)));
    action->setDefaultWidget(view.release());
    if (subMenu) {
        action->setMenu(subMenu);
    } else if (platform::storedBool(item.value(kFileRightMenuSubMenuKey))) {
        subMenu = newMenu(QString(), menu);
        for (const QVariant& subItem : item.value(kFileRightMenuSubMenuInfoKey).toList())
            addEntry(subMenu, subItem.toMap(), delegate);
        addTopAndBottomItem(subMenu, QRect(0, 0, kMenuWidth, kSpacerHeight));
        action->setMenu(subMenu);
    }
    menu->addAction(action);
    return action;
}

void RecordFileMenuBuilder::addSeparator(QMenu* menu, int width)
{
    auto* view = new QWidget;
    view->setFixedSize(width, kSeparatorHeight);
    setLayer(view, Layer{fileMenuBackground(), 0, 0, {}});
    auto* line = new QWidget(view);
    line->setGeometry(0, kSeparatorHeight / 2, width, 1);
    setLayer(line, Layer{QColor(0, 0, 0, 128), 0, 0, {}});
    menu->addAction(fileMenuFillerAction(menu, view));
}

void RecordFileMenuBuilder::addTopAndBottomItem(QMenu* menu, const QRect& frame)
{
    auto spacer = [&] {
        auto* view = new QWidget;
        view->setFixedSize(frame.size());
        setLayer(view, Layer{fileMenuBackground(), 0, 0, {}});
        return fileMenuFillerAction(menu, view);
    };
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), spacer());
    menu->addAction(spacer());
}

FileRightMenuView* RecordFileMenuBuilder::entryView(const QAction* action)
{
    const auto* widgetAction = qobject_cast<const QWidgetAction*>(action);
    return widgetAction ? qobject_cast<FileRightMenuView*>(widgetAction->defaultWidget()) : nullptr;
}

QVariantList RecordFileMenuBuilder::entryItems(const QMenu* menu)
{
    QVariantList items;
    for (const QAction* action : menu->actions()) {
        if (const FileRightMenuView* view = entryView(action))
            items << view->dict();
    }
    return items;
}

} // namespace app

#pragma once

#include <QRect>
#include <QSize>
#include <QVariantList>
#include <QVariantMap>

class QAction;
class QMenu;
class QWidget;

namespace app {

class FileRightMenuView;
class FileRightMenuViewDelegate;

// Builds the recordings list's menus: platform menus whose entries are menu
// rows (FileRightMenuView) made from item dictionaries, on the rows' dark
// background without the menu's own frame or padding, with thin spacers at
// top and bottom and drawn separator lines. Main thread only; a menu owns
// what is added to it.
class RecordFileMenuBuilder
{
public:
    static constexpr QSize kEntrySize{153, 32};
    static constexpr int kMenuWidth = 153;
    // French titles need the wider menu.
    static constexpr int kFrenchMenuWidth = 185;
    static constexpr int kSpacerHeight = 8;
    static constexpr int kSeparatorHeight = 10;

    // An empty menu in the rows' look.
    static QMenu* newMenu(const QString& title, QWidget* parent);
    // Appends one entry for the dictionary; an entry that opens a sub-menu
    // gets one built from its "subMenuInfo", nested sub-menus alike, each
    // with its spacers (only the spacers when it lists nothing), unless
    // `subMenu` is given to be opened instead.
    static QAction* addEntry(QMenu* menu, const QVariantMap& item, FileRightMenuViewDelegate* delegate,
                             QMenu* subMenu = nullptr);
    // A disabled line across `width`.
    static void addSeparator(QMenu* menu, int width);
    // Disabled spacers of the frame's size at the top and the end.
    static void addTopAndBottomItem(QMenu* menu, const QRect& frame);

    // The row an entry shows; null for spacers and separators.
    static FileRightMenuView* entryView(const QAction* action);
    // The entries' dictionaries in order, spacers and separators left out.
    static QVariantList entryItems(const QMenu* menu);
};

} // namespace app

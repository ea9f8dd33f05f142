#include "app/ui/FileRightMenuView.h"

#include "UiTestSupport.h"
#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace app {

namespace {

struct RecordingRowDelegate : FileRightMenuViewDelegate
{
    void fileRightMenuView(FileRightMenuView* view, quint64 didClick) override
    {
        clicks.emplace_back(view, didClick);
    }
    std::vector<std::pair<FileRightMenuView*, quint64>> clicks;
};

QVariantMap rowDict(const QString& text, const QVariant& enabled, const QVariantList& subMenuInfo = {},
                    int action = 0)
{
    QVariantMap dict{{kFileRightMenuTextKey, text},
                     {kFileRightMenuEnabledKey, enabled},
                     {kFileRightMenuActionKey, action}};
    if (!subMenuInfo.isEmpty()) {
        dict.insert(kFileRightMenuSubMenuKey, QStringLiteral("YES"));
        dict.insert(kFileRightMenuSubMenuInfoKey, subMenuInfo);
    }
    return dict;
}

// The menus' own background, which shows through a row that paints none.
const char* const kFileRowTestMenuBackground = "#2A2A2E";

// The colour shown behind the row's title, read at its left margin from
// what its menu paints.
QColor shownBehindTitle(FileRightMenuView* row)
{
    QWidget* menu = row->window();
    const QPoint margin = row->mapTo(menu, QPoint(3, row->height() / 2));
    return menu->grab(QRect(margin, QSize(1, 1))).toImage().pixelColor(0, 0);
}

::testing::AssertionResult rowPaints(FileRightMenuView* row, const char* hex)
{
    const QColor shown = shownBehindTitle(row);
    if (vdtest::sameColor(shown, HexColors::hex(hex)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << row->titleBtn()->text().toStdString() << " shows "
                                         << shown.name().toStdString() << ", not " << hex;
}

::testing::AssertionResult rowPaintsNothing(FileRightMenuView* row)
{
    return rowPaints(row, kFileRowTestMenuBackground);
}

TEST(FileRightMenuView, ReadsItsDictionaryAsStoredValues)
{
    struct Case
    {
        const char* name;
        QVariantMap dict;
        QString title;
        bool enabled;
        bool arrow;
        quint64 action;
    };
    const QString t = QStringLiteral("Rename");
    const std::vector<Case> cases = {
        {"texts YES",
         {{"text", t}, {"enabled", "YES"}, {"subMenu", "YES"}, {"FileMenuAction", "7"}},
         t,
         true,
         true,
         7},
        {"texts 1",
         {{"text", t}, {"enabled", "1"}, {"subMenu", "1"}, {"FileMenuAction", "12abc"}},
         t,
         true,
         true,
         12},
        {"texts NO",
         {{"text", t}, {"enabled", "NO"}, {"subMenu", "NO"}, {"FileMenuAction", "3"}},
         t,
         false,
         false,
         3},
        {"texts 0", {{"text", t}, {"enabled", "0"}, {"subMenu", "0"}}, t, false, false, 0},
        {"lower-case yes", {{"text", t}, {"enabled", "yes"}, {"FileMenuAction", 4}}, t, true, false, 4},
        {"numbers",
         {{"text", t}, {"enabled", 1}, {"subMenu", 0}, {"FileMenuAction", 5.9}},
         t,
         true,
         false,
         5},
        {"booleans",
         {{"text", t}, {"enabled", true}, {"subMenu", true}, {"FileMenuAction", 2}},
         t,
         true,
         true,
         2},
        {"nothing but enabled", {{"enabled", "YES"}}, QString(), true, false, 0},
        {"empty", {}, QString(), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = FileRightMenuView::view();
        RecordingRowDelegate delegate;
        row->setDelegate(&delegate);
        row->setDict(c.dict);
        EXPECT_EQ(row->dict(), c.dict);
        EXPECT_EQ(row->titleBtn()->text(), c.title);
        EXPECT_EQ(row->editEnabled(), c.enabled);
        EXPECT_EQ(row->selectBtn()->isEnabled(), c.enabled);
        EXPECT_EQ(row->arrowBtn()->isHidden(), !c.arrow);
        if (!c.title.isEmpty()) {
            const auto color = attributedTitle(row->titleBtn())->attributesAt(0).foregroundColor;
            ASSERT_TRUE(color.has_value());
            EXPECT_NEAR(color->alphaF(), c.enabled ? 0.87 : 0.4, 0.01);
        }
        row->clickAction();
        if (c.enabled) {
            ASSERT_EQ(delegate.clicks.size(), 1u);
            EXPECT_EQ(delegate.clicks[0], std::make_pair(row.get(), c.action));
        } else {
            EXPECT_TRUE(delegate.clicks.empty());
        }
    }
}

TEST(FileRightMenuView, TitlesOnlyEverWidenTheRow)
{
    const auto row = FileRightMenuView::view();
    const int rowWidth = row->width();
    const int arrowMargin = rowWidth - row->arrowBtn()->geometry().right();

    row->setDict(rowDict(QStringLiteral("Open"), "YES"));
    EXPECT_EQ(row->width(), rowWidth);

    // The row grows by what the title button lacks.
    const int titleWidth = row->titleBtn()->width();
    const QString longTitle = QStringLiteral("Export the recording as an animated picture for sharing");
    row->setDict(rowDict(longTitle, "NO", {QVariantMap{{kFileRightMenuTextKey, QStringLiteral("GIF")}}}));
    const int fitted = row->titleBtn()->width();
    ASSERT_GT(fitted, titleWidth);
    EXPECT_GE(fitted, QFontMetrics(row->titleBtn()->font()).horizontalAdvance(longTitle));
    EXPECT_EQ(row->width(), rowWidth + fitted - titleWidth);
    // The arrow keeps to the right edge and the click target covers the row.
    EXPECT_EQ(row->width() - row->arrowBtn()->geometry().right(), arrowMargin);
    EXPECT_EQ(row->selectBtn()->geometry(), row->rect());

    const int wide = row->width();
    row->setDict(rowDict(QStringLiteral("Open"), "YES"));
    EXPECT_EQ(row->width(), wide);
    EXPECT_LT(row->titleBtn()->width(), fitted);
}

// A real pop-up menu of rows, each in a QWidgetAction; "Share" and "Move"
// open submenus that both list "Copy Link".
class FileRightMenuInMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs an X display";
        menu.setStyleSheet(
            QStringLiteral("QMenu{background-color:%1;padding:6px 0px;}").arg(kFileRowTestMenuBackground));
        shareMenu.setStyleSheet(menu.styleSheet());
        moveMenu.setStyleSheet(menu.styleSheet());
        const QVariantMap mail = rowDict(QStringLiteral("Mail"), "YES", {}, 21);
        const QVariantMap copyLink = rowDict(QStringLiteral("Copy Link"), "YES", {}, 22);
        const QVariantMap trash = rowDict(QStringLiteral("Trash"), "YES", {}, 31);
        const QVariantMap messages = rowDict(QStringLiteral("Messages"), "NO", {}, 23);
        shareMail = addRow(&shareMenu, mail);
        shareCopyLink = addRow(&shareMenu, copyLink);
        shareLocked = addRow(&shareMenu, messages);
        addRow(&moveMenu, copyLink);
        addRow(&moveMenu, trash);
        open = addRow(&menu, rowDict(QStringLiteral("Open"), "YES", {}, 1));
        share =
            addRow(&menu, rowDict(QStringLiteral("Share"), "YES", {mail, copyLink, messages}, 2), &shareMenu);
        move = addRow(&menu, rowDict(QStringLiteral("Move"), "1", {copyLink, trash}, 3), &moveMenu);
        locked = addRow(&menu, rowDict(QStringLiteral("Delete"), "NO", {}, 4));
        for (FileRightMenuView* row : {open, share, move, locked})
            row->setDelegate(&delegate);

        // Away from the display's real pointer: the menu grabs the pointer,
        // so the real one would otherwise hover rows of its own.
        const QPoint pointer = QCursor::pos();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        menu.popup(QPoint(pointer.x() < screen.center().x() ? screen.right() - 600 : screen.left() + 40,
                          pointer.y() < screen.center().y() ? screen.bottom() - 300 : screen.top() + 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    }

    void TearDown() override
    {
        if (menu.isVisible())
            menu.hide();
    }

    static FileRightMenuView* addRow(QMenu* owner, const QVariantMap& dict, QMenu* subMenu = nullptr)
    {
        auto* action = new QWidgetAction(owner);
        auto row = FileRightMenuView::view();
        row->setDict(dict);
        FileRightMenuView* shown = row.get();
        action->setDefaultWidget(row.release());
        action->setMenu(subMenu);
        owner->addAction(action);
        return shown;
    }

    // Pointer moves onto the row, as the window system delivers them to the
    // menu that holds it. Two of them, a pixel apart: a move to where the
    // pointer already is (an earlier test's last spot) is dropped.
    static void hover(FileRightMenuView* row, int dx = 0)
    {
        QWidget* owner = row->window();
        const QPoint spot = row->mapTo(owner, row->rect().center() + QPoint(dx, 0));
        QTest::mouseMove(owner->windowHandle(), spot + QPoint(1, 0));
        QTest::mouseMove(owner->windowHandle(), spot);
    }

    // Hovers until `done`, pausing between moves: a menu whose submenu is
    // open keeps the moves over its own rows to itself until it closes the
    // submenu, which it does only once the pointer rests.
    static bool hoverUntil(FileRightMenuView* row, const std::function<bool()>& done)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            hover(row, attempt % 2);
            if (vdtest::waitUntil(done, 1500))
                return true;
        }
        return false;
    }

    QMenu menu;
    QMenu shareMenu;
    QMenu moveMenu;
    RecordingRowDelegate delegate;
    FileRightMenuView* open = nullptr;
    FileRightMenuView* share = nullptr;
    FileRightMenuView* move = nullptr;
    FileRightMenuView* locked = nullptr;
    FileRightMenuView* shareMail = nullptr;
    FileRightMenuView* shareCopyLink = nullptr;
    FileRightMenuView* shareLocked = nullptr;
};

TEST_F(FileRightMenuInMenu, TheRowUnderThePointerIsHighlighted)
{
    for (FileRightMenuView* row : {open, share, move, locked})
        EXPECT_TRUE(rowPaints(row, "#36353D"));

    hover(open);
    EXPECT_TRUE(rowPaints(open, "#3B99FC"));
    EXPECT_TRUE(rowPaints(share, "#36353D"));

    // The row it left takes the normal background from the row now under
    // the pointer.
    hover(move);
    EXPECT_TRUE(rowPaints(move, "#3B99FC"));
    EXPECT_TRUE(rowPaints(open, "#36353D"));
    EXPECT_TRUE(rowPaints(share, "#36353D"));

    // A disabled row is not highlighted, and clears the others.
    hover(locked);
    EXPECT_TRUE(rowPaints(locked, "#36353d"));
    EXPECT_TRUE(rowPaints(move, "#36353D"));

    // Leaving for somewhere no row reports (the menu's own margin) clears
    // the background instead of restoring the normal one.
    hover(open);
    QTest::mouseMove(menu.windowHandle(), QPoint(open->mapTo(&menu, QPoint(5, 0)).x(), 2));
    EXPECT_TRUE(rowPaintsNothing(open));
    EXPECT_TRUE(rowPaints(share, "#36353D"));
}

TEST_F(FileRightMenuInMenu, ParentsOfTheHoveredSubmenuEntryStayHighlighted)
{
    ASSERT_TRUE(hoverUntil(share, [&] { return shareMenu.isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shareMenu));

    const char* const blue = "#3B99FC";
    const char* const normal = "#36353D";
    struct Step
    {
        FileRightMenuView* hovered;
        std::vector<std::pair<FileRightMenuView*, const char*>> shown;
    };
    const std::vector<Step> steps = {
        {shareMail, {{shareMail, blue}, {share, blue}, {move, normal}, {open, normal}}},
        // Both parents list "Copy Link", so both stay blue.
        {shareCopyLink, {{shareCopyLink, blue}, {share, blue}, {move, blue}, {shareMail, normal}}},
        // A disabled row takes the highlight from every other row, the
        // parents included.
        {shareLocked,
         {{shareLocked, "#36353d"},
          {share, normal},
          {move, normal},
          {open, normal},
          {shareMail, normal},
          {shareCopyLink, normal}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.hovered->titleBtn()->text().toStdString());
        hover(step.hovered);
        for (const auto& [row, hex] : step.shown)
            EXPECT_TRUE(rowPaints(row, hex));
    }
}

TEST_F(FileRightMenuInMenu, ClicksReachTheDelegateOnlyFromEnabledRows)
{
    const auto clickRow = [&](FileRightMenuView* row) {
        hover(row);
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, row->mapTo(&menu, row->rect().center()));
    };
    clickRow(locked);
    EXPECT_TRUE(delegate.clicks.empty());
    // The click is the row's alone: the menu does not take it as choosing
    // an item and stays open.
    EXPECT_TRUE(menu.isVisible());

    clickRow(open);
    ASSERT_EQ(delegate.clicks.size(), 1u);
    EXPECT_EQ(delegate.clicks[0], std::make_pair(open, quint64(1)));

    // A row without a delegate reports to no one, and an unset one is
    // forgotten.
    open->setDelegate(nullptr);
    clickRow(open);
    EXPECT_EQ(delegate.clicks.size(), 1u);
}

} // namespace

} // namespace app

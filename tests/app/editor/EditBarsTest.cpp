#include "app/base/CursorManager.h"
#include "app/base/SnapwellModel.h"
#include "app/base/ViewCursorRects.h"
#include "app/editor/DragView.h"
#include "app/editor/EditToolView.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/TopToolBarView.h"
#include "engine/model/QVTextSource.h"
#include "platform/foundation/NotificationCenter.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace vdtest;

namespace {

// Runs `moved` each time a widget it filters is moved.
class MoveWatch : public QObject
{
public:
    explicit MoveWatch(std::function<void()> moved) : m_moved(std::move(moved)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move)
            m_moved();
        return false;
    }

private:
    std::function<void()> m_moved;
};

struct Operation
{
    int operation;
    bool fromKey;
    bool operator==(const Operation&) const = default;
};

// Keeps the key presses that reach it.
class KeyTarget : public QWidget
{
public:
    using QWidget::QWidget;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// An edit tool bar in an active window of its own, over a widget that has
// the keyboard, recording the operations it hands on.
class EditToolViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs the X display";
        history().clearActions();
        auto* layout = new QVBoxLayout(&window);
        bar = new app::EditToolView(&window);
        target = new KeyTarget(&window);
        target->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(bar);
        layout->addWidget(target);
        window.resize(400, 120);
        bar->setOperateHander([this](app::EditToolView* view, int operation, bool fromKey) {
            EXPECT_EQ(view, bar);
            operations.push_back({operation, fromKey});
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        target->setFocus();
    }
    void TearDown() override
    {
        history().clearActions();
        app::SnapwellModel::shareModel().setIsTextEditing(false);
        app::SnapwellModel::shareModel().setColorPanelEnabled(false);
    }
    static app::QVUndoManager& history() { return app::QVUndoManager::defaultManager(); }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
    QPushButton* button(int index) const { return bar->buttons()[index]; }

    QWidget window;
    app::EditToolView* bar = nullptr;
    KeyTarget* target = nullptr;
    std::vector<Operation> operations;
};

TEST_F(EditToolViewTest, UndoAndRedoWaitForTheHistorysReportAndFollowItAtOnce)
{
    history().addSource(engine::QVTextSource::create());
    spin(0);
    ASSERT_TRUE(history().canUndo());
    EXPECT_FALSE(button(0)->isEnabled()) << "not before the report";
    EXPECT_FALSE(button(1)->isEnabled());

    platform::NotificationCenter::defaultCenter().postNotificationName(
        app::QVUndoManager::kUndoManagerStatusChangeNotification);
    EXPECT_TRUE(button(0)->isEnabled()) << "at once on the report";
    EXPECT_FALSE(button(1)->isEnabled());
    EXPECT_EQ(bar->enableType(), 0) << "the editor sets the bits itself";

    history().undo();
    EXPECT_TRUE(waitUntil([&] { return !button(0)->isEnabled() && button(1)->isEnabled(); }))
        << "the report after the undo";
}

TEST_F(EditToolViewTest, TheEnableBitsGoverDeleteAndSplitOnlyAndEachButtonHandsOnItsBit)
{
    history().addSource(engine::QVTextSource::create());
    ASSERT_TRUE(waitUntil([&] { return button(0)->isEnabled(); })) << "the history's report";

    bar->setEnableType(12);
    EXPECT_TRUE(button(2)->isEnabled());
    EXPECT_TRUE(button(3)->isEnabled());
    EXPECT_TRUE(button(0)->isEnabled()) << "Undo is left as it was";
    EXPECT_FALSE(button(1)->isEnabled()) << "Redo is left as it was";
    bar->setEnableType(3);
    EXPECT_FALSE(button(2)->isEnabled());
    EXPECT_FALSE(button(3)->isEnabled());
    EXPECT_TRUE(button(0)->isEnabled());

    bar->setEnableType(15);
    history().undo();
    ASSERT_TRUE(waitUntil([&] { return !button(0)->isEnabled() && button(1)->isEnabled(); }));
    for (int i = 0; i < 4; ++i)
        click(button(i));
    QPushButton stranger;
    bar->itemAction(&stranger);
    EXPECT_EQ(operations, (std::vector<Operation>{{2, false}, {4, false}, {8, false}}))
        << "Undo was disabled; a stranger is nothing";
}

TEST_F(EditToolViewTest, TheDeleteKeyIsADeleteOnlyWithoutModifiersWhileAllowedAndNothingIsTyped)
{
    auto& model = app::SnapwellModel::shareModel();
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int enableType;
        bool textEditing;
        bool colorPanel;
        bool deletes;
    } cases[] = {
        {"Backspace", Qt::Key_Backspace, {}, 4, false, false, true},
        {"Delete", Qt::Key_Delete, {}, 4, false, false, true},
        {"on the keypad", Qt::Key_Delete, Qt::KeypadModifier, 4, false, false, true},
        {"with Shift", Qt::Key_Backspace, Qt::ShiftModifier, 4, false, false, false},
        {"with Control", Qt::Key_Backspace, Qt::ControlModifier, 4, false, false, false},
        {"with Alt", Qt::Key_Backspace, Qt::AltModifier, 4, false, false, false},
        {"with Meta", Qt::Key_Backspace, Qt::MetaModifier, 4, false, false, false},
        {"Delete disabled", Qt::Key_Backspace, {}, 8, false, false, false},
        {"while a text is typed", Qt::Key_Backspace, {}, 4, true, false, false},
        {"while the colour panel is open", Qt::Key_Backspace, {}, 4, false, true, false},
        {"another key", Qt::Key_X, {}, 4, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        operations.clear();
        target->keys.clear();
        bar->setEnableType(c.enableType);
        model.setIsTextEditing(c.textEditing);
        model.setColorPanelEnabled(c.colorPanel);
        pressKey(c.key, c.modifiers);
        EXPECT_EQ(operations.size(), c.deletes ? 1u : 0u);
        if (c.deletes) {
            EXPECT_EQ(operations.front(), (Operation{4, true}));
        }
        ASSERT_FALSE(target->keys.isEmpty());
        EXPECT_EQ(target->keys.last(), c.key) << "the key goes on to the window";
    }
}

TEST_F(EditToolViewTest, TheDeleteKeyLeavesFieldsAndOtherWindowsAlone)
{
    bar->setEnableType(4);
    auto* field = new QLineEdit(&window);
    window.layout()->addWidget(field);
    field->setText(QStringLiteral("ab"));
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    pressKey(Qt::Key_Backspace);
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(field->text(), QStringLiteral("a")) << "the field took its Backspace";

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(other.windowHandle(), Qt::Key_Backspace);
    EXPECT_TRUE(operations.empty()) << "another window is the active one";
}

// The top tool bar on its own, laid out in a window, recording its reports.
class TopToolBarViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs the X display";
        bar = new app::TopToolBarView(&window);
        bar->setGeometry(0, 0, 1200, 48);
        window.resize(1200, 48);
        ASSERT_TRUE(showPassive(&window));
        bar->setOperateHander([this](app::TopToolBarView*, int type) { reported << type; });
    }
    QList<int> checked() const
    {
        QList<int> on;
        for (int i = 0; i < bar->toolButtons().size(); ++i) {
            if (bar->toolButtons()[i]->isChecked())
                on << i + 1;
        }
        return on;
    }
    int markerCentre() const
    {
        return bar->markIV()->mapTo(bar, bar->markIV()->rect().center()).x();
    }
    int buttonCentre(int type) const { return bar->toolButtons()[type - 1]->geometry().center().x(); }
    bool markerSettled(int type) const { return std::abs(markerCentre() - buttonCentre(type)) <= 1; }

    QWidget window;
    app::TopToolBarView* bar = nullptr;
    QList<int> reported;
};

TEST_F(TopToolBarViewTest, ClickingAToolTurnsItOnAndClickingItAgainTurnsItOff)
{
    bar->setOperateType(1);
    click(bar->toolButtons()[1]);
    EXPECT_EQ(bar->operateType(), 2);
    EXPECT_EQ(checked(), QList<int>{2});
    click(bar->toolButtons()[1]);
    EXPECT_EQ(bar->operateType(), 0);
    EXPECT_EQ(checked(), QList<int>{});
    EXPECT_EQ(reported, (QList<int>{2, 0}));

    QPushButton stranger;
    bar->itemAction(&stranger);
    bar->itemAction(bar->exportBtn());
    EXPECT_EQ(bar->operateType(), 0);
    EXPECT_EQ(reported, (QList<int>{2, 0})) << "other buttons change nothing";
}

TEST_F(TopToolBarViewTest, TheMarkerSlidesUnderTheActiveToolAndStaysWhenNoneIs)
{
    bar->setOperateType(1);
    EXPECT_TRUE(bar->markIV()->isVisible());
    EXPECT_TRUE(markerSettled(1)) << "the first tool shows it in place";

    // Where the marker stands each time it moves.
    QList<int> path;
    MoveWatch watch([&] { path << markerCentre(); });
    bar->markIV()->installEventFilter(&watch);
    bar->setOperateType(4);
    EXPECT_EQ(checked(), QList<int>{4});
    ASSERT_TRUE(waitUntil([&] { return markerSettled(4); })) << markerCentre() << " " << buttonCentre(4);
    bar->markIV()->removeEventFilter(&watch);
    EXPECT_TRUE(std::any_of(path.begin(), path.end(), [&](int centre) {
        return buttonCentre(1) < centre && centre < buttonCentre(4);
    })) << "it slides";
    const QImage underMusic = bar->grab().toImage();

    bar->setOperateType(0);
    EXPECT_EQ(checked(), QList<int>{});
    spin(app::TopToolBarView::kMarkerMilliseconds + 50);
    EXPECT_TRUE(markerSettled(4)) << "the marker stays where it was";
    EXPECT_TRUE(bar->markIV()->isVisible());
    EXPECT_EQ(bar->grab().toImage().pixelColor(buttonCentre(4), bar->height() - 2),
              underMusic.pixelColor(buttonCentre(4), bar->height() - 2));
    EXPECT_EQ(underMusic.pixelColor(buttonCentre(4), bar->height() - 2), QColor(0x1A, 0x71, 0xCE))
        << "the marker is drawn under the music button";
}

TEST_F(TopToolBarViewTest, ToolTipsReadAsWrittenAndExportAndTheEditorLinkReportWhenHandled)
{
    QStringList tips;
    for (const QPushButton* button : bar->toolButtons())
        tips << button->toolTip();
    EXPECT_EQ(tips, (QStringList{"Text box", "Add shapes", "Add freehand drawing by hand writing like you do with a pen",
                                 "Insert music from your Music folder or add more music", "Record voiceover"}));
    EXPECT_EQ(bar->exportBtn()->toolTip(), "Export the file as MP4, MOV, MP3 and more other formats");
    const auto* label = bar->findChild<QLabel*>(QStringLiteral("editorLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Open in Video Editor");

    // Without handlers nothing happens.
    click(bar->exportBtn());
    click(bar->jumpToEditorBtn());
    int exports = 0;
    int links = 0;
    bar->setExportHander([&](app::TopToolBarView* view) {
        EXPECT_EQ(view, bar);
        ++exports;
    });
    bar->setEditorBlock([&] { ++links; });
    click(bar->exportBtn());
    bar->tbExportBtn()->click();
    click(bar->jumpToEditorBtn());
    EXPECT_EQ(exports, 2) << "the bar's button and the touch bar's";
    EXPECT_EQ(links, 1);
    EXPECT_FALSE(bar->exportBarView()->isVisible()) << "the touch bar's view stays out of the strip";
    EXPECT_TRUE(reported.isEmpty());
}

// A splitter across the middle of a window, its left half the drag area,
// recording what it reports; events reach the window as the window system
// hands them over.
class DragViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs the X display";
        window.resize(400, 300);
        splitter = new app::DragView(&window);
        splitter->setGeometry(0, 100, 400, 10);
        below = new QPushButton(&window);
        below->setGeometry(0, 200, 400, 50);
        ASSERT_TRUE(showPassive(&window));
    }
    void record()
    {
        splitter->setDragHander([this](app::DragView* view, int state, const platform::MouseEvent&,
                                       const QPointF& location) {
            EXPECT_EQ(view, splitter);
            reports.push_back({state, location.toPoint()});
        });
    }
    struct Report
    {
        int state;
        QPoint location;
        bool operator==(const Report&) const = default;
    };

    QWidget window;
    app::DragView* splitter = nullptr;
    QPushButton* below = nullptr;
    std::vector<Report> reports;
};

TEST_F(DragViewTest, APressInTheDragAreaBeginsADragThatReportsInTheViewsCoordinatesUntilTheRelease)
{
    record();
    splitter->setDragRect(QRectF(0, 0, 0.5, 1));
    press(splitter, QPoint(50, 5));
    EXPECT_TRUE(splitter->isDraging());
    EXPECT_EQ(splitter->dragPoint(), QPointF(50, 5));
    move(splitter, QPoint(60, 45));
    release(splitter, QPoint(60, 45));
    EXPECT_FALSE(splitter->isDraging());
    EXPECT_EQ(reports, (std::vector<Report>{{1, {50, 5}}, {2, {60, 45}}, {3, {60, 45}}}));

    reports.clear();
    press(splitter, QPoint(300, 5));
    move(splitter, QPoint(300, 50));
    release(splitter, QPoint(300, 50));
    EXPECT_FALSE(splitter->isDraging());
    EXPECT_TRUE(reports.empty()) << "outside the drag area nothing begins";

    // A click elsewhere in the window still reaches its button.
    int clicks = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++clicks; });
    click(below);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(DragViewTest, OtherWindowsAndAViewWithoutHandlerBeginNothing)
{
    QWidget other;
    other.resize(400, 300);
    auto* otherSplitter = new app::DragView(&other);
    otherSplitter->setGeometry(0, 100, 400, 10);
    ASSERT_TRUE(showPassive(&other));

    press(otherSplitter, QPoint(50, 5));
    EXPECT_FALSE(otherSplitter->isDraging()) << "no handler";
    release(otherSplitter, QPoint(50, 5));

    record();
    QTest::mousePress(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 105));
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 105));
    EXPECT_FALSE(splitter->isDraging());
    EXPECT_TRUE(reports.empty()) << "another window's press";
}

TEST_F(DragViewTest, TheDragCursorHoldsForTheWholeWindowWhileTheDragLasts)
{
    record();
    const QCursor cursor(Qt::SplitVCursor);
    splitter->setDragCursor(cursor);
    EXPECT_EQ(splitter->cursor().shape(), Qt::SplitVCursor) << "over the strip";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    press(splitter);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitVCursor);
    const QList<app::ViewCursorRects::Entry> rects = app::ViewCursorRects::entries(&window);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(rects.front().rect, QRectF(window.rect()));
    move(below);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitVCursor) << "kept off the strip";

    release(below);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(app::ViewCursorRects::entries(&window).isEmpty());

    // A splitter that goes in the middle of a drag lets the cursor go.
    press(splitter);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    delete splitter;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(app::ViewCursorRects::entries(&window).isEmpty());
    release(below);
}

} // namespace

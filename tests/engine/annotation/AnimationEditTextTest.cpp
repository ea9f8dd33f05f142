#include "engine/annotation/AnimationEditText.h"

#include "support/Widgets.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts the presses that reach it.
class EditTextPressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(AnimationEditText, LeavesPressesToTheWidgetBelowUntilEditingStarts)
{
    EditTextPressCounter window;
    window.resize(300, 200);
    auto* editor = new AnimationEditText(&window);
    editor->setGeometry(0, 0, 200, 100);
    editor->setPlainText(QStringLiteral("Hello"));
    ASSERT_TRUE(vdtest::showPassive(&window));

    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(window.presses, 1);
    editor->setIsEdit(true);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(window.presses, 1);
}

TEST(AnimationEditText, EndsEditingWhenAnotherWidgetTakesTheFocus)
{
    QWidget window;
    window.resize(300, 200);
    auto* editor = new AnimationEditText(&window);
    editor->setGeometry(0, 0, 200, 100);
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 150, 100, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy ended(editor, &AnimationEditText::editingEnded);

    editor->setFocus();
    ASSERT_TRUE(vdtest::waitUntil([&] { return editor->hasFocus(); }));
    EXPECT_EQ(ended.count(), 0);
    other->setFocus();
    ASSERT_TRUE(vdtest::waitUntil([&] { return other->hasFocus(); }));
    EXPECT_EQ(ended.count(), 1);
}

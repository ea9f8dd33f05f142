#include "EditorFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/panels/CustomTextView.h"
#include "app/editor/panels/InputTextView.h"
#include "engine/annotation/AnimationEditText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>

using namespace vdtest;
using app::EditWindow;

namespace {

class InputTextViewLiveTest : public LiveEditorTest
{
protected:
    app::InputTextView* openTextTool()
    {
        waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
        editor->setOperateType(EditWindow::TextTool);
        spin(300);
        return editor->inputTextView();
    }

    // Clicks the overlay at a widget point and waits until the new text is
    // open for typing.
    engine::QVTextSourcePtr clickNewText(app::InputTextView* overlay, const QPoint& at)
    {
        SyntheticInput::click(overlay->mapToGlobal(at));
        if (!waitUntil([&] { return overlay->isEditing(); }))
            return nullptr;
        return std::dynamic_pointer_cast<engine::QVTextSource>(overlay->source());
    }

    static void saveShot(QWidget* widget, const QString& name)
    {
        widget->grab().save(QStringLiteral("%1/ovtext-%2.png").arg(QDir::tempPath(), name));
    }
};

} // namespace

TEST_F(InputTextViewLiveTest, AClickMakesATextThatTypingFillsAndAnEmptiedTextGoes)
{
    app::InputTextView* overlay = openTextTool();
    ASSERT_TRUE(overlay && overlay->isVisible());
    const double scale = overlay->projectScale();
    const QPoint at(60, 80);
    const engine::QVTextSourcePtr text = clickNewText(overlay, at);
    ASSERT_TRUE(text) << "a click on empty canvas opens a new text for typing";
    // y up: the click lies on the new box's top edge, 10 pixels in.
    const double y = overlay->height() - at.y();
    EXPECT_NEAR(text->baseFrame().x(), at.x() / scale - 10, 1.0);
    EXPECT_NEAR(text->baseFrame().y(), y / scale - 50, 1.0);
    EXPECT_EQ(text->baseFrame().size(), QSizeF(300, 50));
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(app::SnapwellModel::shareModel().isTextEditing());
    saveShot(editor, QStringLiteral("new-text"));

    const double top = text->baseFrame().y() + text->baseFrame().height();
    SyntheticInput::key(QStringLiteral("H"));
    SyntheticInput::key(QStringLiteral("i"));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("Hi"); })) << text->text().toStdString();
    EXPECT_NE(text->baseFrame().height(), 50.0) << "the height fits the text";
    EXPECT_NEAR(text->baseFrame().y() + text->baseFrame().height(), top, 0.01) << "the top edge stays";
    EXPECT_DOUBLE_EQ(text->baseFrame().width(), 300.0);
    saveShot(editor, QStringLiteral("typing"));

    // Return types a new line; Escape ends typing and keeps the text.
    SyntheticInput::key(QStringLiteral("Return"));
    SyntheticInput::key(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("Hi\nx"); }));
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !overlay->isEditing(); }));
    EXPECT_FALSE(app::SnapwellModel::shareModel().isTextEditing());
    EXPECT_EQ(overlay->source(), text) << "the typed text stays selected";
    saveShot(editor, QStringLiteral("selected"));

    // Return opens it again; emptying it and ending the typing deletes it.
    SyntheticInput::key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return overlay->isEditing(); }));
    SyntheticInput::key(QStringLiteral("ctrl+a"));
    SyntheticInput::key(QStringLiteral("BackSpace"));
    ASSERT_TRUE(waitUntil([&] { return text->text().isEmpty(); }));
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !overlay->textViewSources().contains(text); }));
    EXPECT_FALSE(editor->project()->annotations().contains(text)) << "an emptied text goes";

    // Undo brings it back.
    app::QVUndoManager::defaultManager().undo();
    EXPECT_TRUE(waitUntil([&] { return editor->project()->annotations().contains(text); }));
}

TEST_F(InputTextViewLiveTest, DeleteRemovesTheSelectedText)
{
    app::InputTextView* overlay = openTextTool();
    ASSERT_TRUE(overlay);
    const engine::QVTextSourcePtr text = clickNewText(overlay, QPoint(50, 60));
    ASSERT_TRUE(text);
    SyntheticInput::key(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("a"); }));
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !overlay->isEditing(); }));
    SyntheticInput::key(QStringLiteral("Delete"));
    EXPECT_TRUE(waitUntil([&] { return !editor->project()->annotations().contains(text); }));
    EXPECT_FALSE(overlay->source());
}

TEST_F(InputTextViewLiveTest, PreEditIsShownButNotTheTextsUntilCommitted)
{
    app::InputTextView* overlay = openTextTool();
    ASSERT_TRUE(overlay);
    const engine::QVTextSourcePtr text = clickNewText(overlay, QPoint(70, 90));
    ASSERT_TRUE(text);
    QTextEdit* edit = overlay->customTextView()->textView();

    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(edit, &preedit);
    spin(100);
    EXPECT_TRUE(overlay->customTextView()->hasMarkedText());
    EXPECT_TRUE(text->text().isEmpty()) << "pre-edit is not yet the text's";
    EXPECT_TRUE(overlay->placeholderLabel()->isHidden()) << "the hint gives way to the pre-edit";
    saveShot(editor, QStringLiteral("pre-edit"));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("你"); }));
    EXPECT_FALSE(overlay->customTextView()->hasMarkedText());
}

TEST_F(InputTextViewLiveTest, CtrlCutCopyAndPasteActOnce)
{
    app::InputTextView* overlay = openTextTool();
    ASSERT_TRUE(overlay);
    const engine::QVTextSourcePtr text = clickNewText(overlay, QPoint(70, 90));
    ASSERT_TRUE(text);
    for (const char* key : {"a", "b", "c"})
        SyntheticInput::key(QString::fromLatin1(key));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("abc"); }));

    SyntheticInput::key(QStringLiteral("shift+Left"));
    SyntheticInput::key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::clipboard()->text() == QStringLiteral("c"); }));
    EXPECT_EQ(text->text(), QStringLiteral("abc"));

    SyntheticInput::key(QStringLiteral("End"));
    SyntheticInput::key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(waitUntil([&] { return text->text() != QStringLiteral("abc"); }));
    spin(200);
    EXPECT_EQ(text->text(), QStringLiteral("abcc")) << "one paste, not two";

    SyntheticInput::key(QStringLiteral("shift+Home"));
    SyntheticInput::key(QStringLiteral("ctrl+x"));
    ASSERT_TRUE(waitUntil([&] { return text->text().isEmpty(); }));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abcc")) << "cut once to the clipboard";
    saveShot(editor, QStringLiteral("after-cut"));
}

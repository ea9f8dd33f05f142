#include "EditorFixture.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/panels/CustomTextView.h"
#include "app/editor/panels/InputTextView.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/views/QVProjectEditView.h"

#include "support/Images.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTextEdit>

#include <limits>

using namespace vdtest;
using app::EditWindow;

namespace {

// The text colour a new text takes from the style panel's defaults.
const QColor kDefaultTextColour(0x3B, 0x99, 0xFC);

// The text tool of a real editor on a 2 s 1920x1080 recording, driven
// through the display's pointer and keyboard.
class InputTextViewLiveTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
        editor->setOperateType(EditWindow::TextTool);
        ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->isVisible(); }));
    }
    void TearDown() override
    {
        app::SnapwellModel::shareModel().setIsTextEditing(false);
        LiveEditorTest::TearDown();
    }

    app::InputTextView* overlay() const { return editor->inputTextView(); }
    app::CustomTextView* typing() const { return overlay()->customTextView(); }

    // Clicks the text canvas at a point of its own and waits until the new
    // text is open for typing. The window manager may hold back the first
    // press on a window just shown, so the click is tried again until the
    // canvas takes it.
    engine::QVTextSourcePtr clickNewText(const QPoint& at)
    {
        const int textsBefore = int(editor->project()->annotations().size());
        const auto made = [&] { return int(editor->project()->annotations().size()) > textsBefore; };
        for (int attempt = 0; attempt < 5 && !made(); ++attempt) {
            SyntheticInput::click(overlay()->mapToGlobal(at));
            waitUntil(made, 1000);
        }
        if (!made() || !waitUntil([&] { return overlay()->isEditing(); }))
            return nullptr;
        return std::dynamic_pointer_cast<engine::QVTextSource>(overlay()->source());
    }
    // A new text with `keys` typed into it, typing ended with Escape.
    engine::QVTextSourcePtr typedText(const QPoint& at, const QStringList& keys, const QString& expected)
    {
        const engine::QVTextSourcePtr text = clickNewText(at);
        if (!text)
            return nullptr;
        for (const QString& key : keys)
            SyntheticInput::key(key);
        if (!waitUntil([&] { return text->text() == expected; }))
            return nullptr;
        SyntheticInput::key(QStringLiteral("Escape"));
        return waitUntil([&] { return !overlay()->isEditing(); }) ? text : nullptr;
    }
    bool inProject(const engine::QVSourcePtr& source) const
    {
        return editor->project()->annotations().contains(source);
    }
    // The height typing gives a text: its text measured at its width, one
    // line when it is empty.
    static double fittedHeight(const engine::QVTextSourcePtr& text)
    {
        const QSizeF unbounded(text->baseFrame().width(), double(std::numeric_limits<float>::max()));
        const QString measured = text->text().isEmpty() ? QStringLiteral(" ") : text->text();
        return engine::QVTextSource::calculateRowHeight(measured, text->fetchAtttribute(), unbounded).height();
    }
    // How many pixels of the window's picture inside the text view of
    // `source` are near `colour`.
    int pixelsNear(const engine::QVSourcePtr& source, const QColor& colour) const
    {
        const engine::QVAnimationTextView* view = overlay()->isAnitextViewExitWithSource(source);
        if (!view)
            return 0;
        const QRect area = overlay()->unturnedRect(view).toAlignedRect().translated(overlay()->mapTo(editor, QPoint()));
        const QImage shot = editor->grab(area).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += closeColour(shot.pixelColor(x, y), colour, 40);
        return count;
    }
};

} // namespace

TEST_F(InputTextViewLiveTest, AClickAddsATextAtThePlayHeadThatTypingFillsAndFits)
{
    editor->seekToTime(1.0f, true, true);
    ASSERT_TRUE(waitUntil([&] { return std::abs(editor->projectEditView()->currentTime() - 1.0) < 0.05; }));
    const double scale = overlay()->projectScale();
    ASSERT_GT(scale, 0);
    const QPoint at(120, 160);
    const engine::QVTextSourcePtr text = clickNewText(at);
    ASSERT_TRUE(text) << "a click on empty canvas opens a new text for typing";
    EXPECT_TRUE(inProject(text));
    EXPECT_NEAR(text->startTime(), 0.99, 0.05) << "it starts at the play head";
    // y up: the click lies on the new box's top edge, 10 project pixels in.
    const double y = overlay()->height() - at.y();
    EXPECT_NEAR(text->baseFrame().x(), at.x() / scale - 10, 1 / scale);
    EXPECT_NEAR(text->baseFrame().y(), y / scale - 50, 1 / scale);
    EXPECT_EQ(text->baseFrame().size(), QSizeF(300, 50));
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(app::SnapwellModel::shareModel().isTextEditing());
    EXPECT_TRUE(typing()->isFirstResponder());
    EXPECT_TRUE(overlay()->textBGView()->isVisible());
    EXPECT_TRUE(overlay()->placeholderLabel()->isVisible()) << "an empty text shows the hint";

    const double top = text->baseFrame().y() + text->baseFrame().height();
    SyntheticInput::key(QStringLiteral("shift+h"));
    SyntheticInput::key(QStringLiteral("i"));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("Hi"); })) << text->text().toStdString();
    EXPECT_FALSE(overlay()->placeholderLabel()->isVisible());
    EXPECT_DOUBLE_EQ(text->baseFrame().height(), fittedHeight(text)) << "the height fits the text";
    EXPECT_DOUBLE_EQ(text->baseFrame().y() + text->baseFrame().height(), top) << "the top edge stays";
    EXPECT_DOUBLE_EQ(text->baseFrame().width(), 300.0);
    EXPECT_GT(pixelsNear(text, kDefaultTextColour), 20) << "the typed text shows in its colour";
    const double oneLine = text->baseFrame().height();

    // Return while typing starts a new line, which the height follows.
    SyntheticInput::key(QStringLiteral("Return"));
    SyntheticInput::key(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("Hi\nx"); }));
    EXPECT_GT(text->baseFrame().height(), oneLine * 1.5);
    EXPECT_DOUBLE_EQ(text->baseFrame().y() + text->baseFrame().height(), top);

    // Escape ends the typing; the text stays, selected and drawn by its view.
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !overlay()->isEditing(); }));
    EXPECT_FALSE(app::SnapwellModel::shareModel().isTextEditing());
    EXPECT_EQ(overlay()->source(), text);
    EXPECT_EQ(text->text(), QStringLiteral("Hi\nx"));
    EXPECT_FALSE(overlay()->textBGView()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return pixelsNear(text, kDefaultTextColour) > 20; })) << "the text view draws it";

    // Escape again lets it go.
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !overlay()->source(); }));
    EXPECT_TRUE(inProject(text));
}

TEST_F(InputTextViewLiveTest, ReturnReopensDeleteRemovesAndUndoBringsBack)
{
    const engine::QVTextSourcePtr text = typedText(QPoint(100, 120), {QStringLiteral("a")}, QStringLiteral("a"));
    ASSERT_TRUE(text);

    SyntheticInput::key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return overlay()->isEditing(); })) << "Return opens the selected text";
    SyntheticInput::key(QStringLiteral("b"));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("ab"); })) << "typing goes on at its end";
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !overlay()->isEditing(); }));

    SyntheticInput::key(QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([&] { return !inProject(text); }));
    EXPECT_FALSE(overlay()->source());
    EXPECT_FALSE(overlay()->textViewSources().contains(text));
    EXPECT_TRUE(waitUntil([&] { return !overlay()->aniTextView(); })) << "no reference to the removed view is left";

    editor->file_UndoAction();
    ASSERT_TRUE(waitUntil([&] { return inProject(text); }));
    EXPECT_EQ(text->text(), QStringLiteral("ab"));
    EXPECT_TRUE(waitUntil([&] { return overlay()->textViewSources().contains(text); })) << "the text canvas shows it";
}

TEST_F(InputTextViewLiveTest, ATextLeftEmptyGoes)
{
    // Emptied while typing, then typing ended.
    const engine::QVTextSourcePtr emptied = clickNewText(QPoint(100, 120));
    ASSERT_TRUE(emptied);
    const QRectF frame = emptied->baseFrame();
    SyntheticInput::key(QStringLiteral("a"));
    SyntheticInput::key(QStringLiteral("b"));
    ASSERT_TRUE(waitUntil([&] { return emptied->text() == QStringLiteral("ab"); }));
    SyntheticInput::key(QStringLiteral("ctrl+a"));
    SyntheticInput::key(QStringLiteral("BackSpace"));
    ASSERT_TRUE(waitUntil([&] { return emptied->text().isEmpty(); }));
    EXPECT_TRUE(overlay()->placeholderLabel()->isVisible()) << "the hint is back";
    EXPECT_DOUBLE_EQ(emptied->baseFrame().height(), fittedHeight(emptied)) << "one line high";
    EXPECT_DOUBLE_EQ(emptied->baseFrame().x(), frame.x()) << "where it was";
    EXPECT_DOUBLE_EQ(emptied->baseFrame().y() + emptied->baseFrame().height(), frame.y() + frame.height());
    EXPECT_TRUE(inProject(emptied)) << "BackSpace is the typing's, not the canvas's";
    SyntheticInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !inProject(emptied); }));
    EXPECT_FALSE(overlay()->textViewSources().contains(emptied));
    EXPECT_FALSE(overlay()->textBGView()->isVisible());

    // Never typed into: a click elsewhere ends the typing and it goes.
    const engine::QVTextSourcePtr untouched = clickNewText(QPoint(300, 200));
    ASSERT_TRUE(untouched);
    SyntheticInput::click(overlay()->mapToGlobal(QPoint(500, 300)));
    ASSERT_TRUE(waitUntil([&] { return !inProject(untouched); }));
    EXPECT_FALSE(app::SnapwellModel::shareModel().isTextEditing());
    spin(700);
    EXPECT_EQ(editor->project()->annotations().size(), 0) << "that click only ended the typing";
}

TEST_F(InputTextViewLiveTest, PreEditShowsButIsNotTheTextsUntilCommitted)
{
    const engine::QVTextSourcePtr text = clickNewText(QPoint(120, 140));
    ASSERT_TRUE(text);
    QTextEdit* edit = typing()->textView();
    const int blueBefore = pixelsNear(text, kDefaultTextColour);

    // The display's keyboard has no input method here: the pre-edit comes as
    // the input method would send it.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(edit, &preedit);
    ASSERT_TRUE(waitUntil([&] { return typing()->hasMarkedText(); }));
    eventually([&] {
        EXPECT_FALSE(overlay()->placeholderLabel()->isVisible()) << "the hint gives way to the pre-edit";
        EXPECT_GT(pixelsNear(text, kDefaultTextColour), blueBefore) << "the pre-edit shows";
        EXPECT_DOUBLE_EQ(text->baseFrame().height(), fittedHeight(text));
    });
    EXPECT_TRUE(text->text().isEmpty()) << "pre-edit is not yet the text's";

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("你"); }));
    EXPECT_FALSE(typing()->hasMarkedText());
    EXPECT_DOUBLE_EQ(text->baseFrame().height(), fittedHeight(text));
}

TEST_F(InputTextViewLiveTest, CtrlCutCopyAndPasteActOnce)
{
    const engine::QVTextSourcePtr text = clickNewText(QPoint(120, 140));
    ASSERT_TRUE(text);
    for (const char* key : {"a", "b", "c"})
        SyntheticInput::key(QString::fromLatin1(key));
    ASSERT_TRUE(waitUntil([&] { return text->text() == QStringLiteral("abc"); }));
    QApplication::clipboard()->clear();

    SyntheticInput::key(QStringLiteral("shift+Left"));
    SyntheticInput::key(QStringLiteral("ctrl+c"));
    ASSERT_TRUE(waitUntil([&] { return QApplication::clipboard()->text() == QStringLiteral("c"); }));
    EXPECT_EQ(text->text(), QStringLiteral("abc"));
    EXPECT_FALSE(typing()->textView()->textCursor().hasSelection()) << "the caret sits at the selection's start";
    EXPECT_EQ(typing()->textView()->textCursor().position(), 2);

    // The selection is kept: the clipboard goes in before it.
    SyntheticInput::key(QStringLiteral("shift+Right"));
    SyntheticInput::key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(waitUntil([&] { return text->text() != QStringLiteral("abc"); }));
    spin(200);
    EXPECT_EQ(text->text(), QStringLiteral("abcc")) << "one paste, not two";

    SyntheticInput::key(QStringLiteral("End"));
    SyntheticInput::key(QStringLiteral("shift+Home"));
    SyntheticInput::key(QStringLiteral("ctrl+x"));
    ASSERT_TRUE(waitUntil([&] { return text->text().isEmpty(); }));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abcc")) << "cut once to the clipboard";
    EXPECT_TRUE(overlay()->isEditing()) << "an emptied text stays while it is typed into";
    EXPECT_TRUE(inProject(text));
}

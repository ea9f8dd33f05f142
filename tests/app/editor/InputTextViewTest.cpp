#include "app/editor/panels/InputTextView.h"

#include "EditorModelState.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/panels/CustomTextView.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using app::CustomTextView;
using app::InputTextView;

namespace {

// The editor's side: new texts where it is asked, 300 x 50 with the click on
// their top edge, and a canvas that shows every text at once.
class FakeTextEditor : public app::InputTextViewDelegate
{
public:
    engine::QVTextSourcePtr inputTextViewRequestNewSourceWithPoint(const QPointF& point) override
    {
        requests << point;
        auto text = engine::QVTextSource::create();
        text->setBaseFrame(QRectF(point.x() - 10, point.y() - 50, 300, 50));
        return text;
    }
    void inputTextViewFetchViewWithSource(const engine::QVSourcePtr&, ViewCompletion completed) override
    {
        completed(nullptr);
    }

    QList<QPointF> requests;
};

// A text style: a font of `points` (a font with no point size for 0), a
// text colour, a thickness and the clear outline colour "None" gives.
engine::QVTextSourcePtr styledText(const QString& content, double points, double thickness)
{
    auto text = engine::QVTextSource::create();
    text->setText(content);
    text->setBaseFrame(QRectF(100, 200, 300, 50));
    engine::QVTextParameter& look = *text->parameter()->textParameter();
    QFont font(QStringLiteral("Liberation Sans"));
    if (points > 0)
        font.setPointSizeF(points);
    else
        font.setPixelSize(12);
    look.setTextFont(font);
    look.setOutlineColor(Qt::transparent);
    look.setTextColor(QColor(0x3B, 0x99, 0xFC));
    look.setThickness(thickness);
    return text;
}

// The text canvas alone over an 800 x 600 window, with the editor's side
// faked and every handler call recorded.
class InputTextViewTest : public vdtest::TempHomeTest
{
protected:
    // The model's editing defaults as the case found them, put back after it.
    vdtest::EditorModelState modelState;

    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        window.resize(800, 600);
        overlay = new InputTextView(&window);
        overlay->setGeometry(0, 0, 800, 600);
        overlay->setDelegate(&editor);
        overlay->setSelectHandle([this](const engine::QVSourcePtr& s) { calls << "select" << name(s); });
        overlay->setCancelSelectHandle([this](const engine::QVSourcePtr& s) { calls << "cancel" << name(s); });
        overlay->setCreateHandle([this](const engine::QVSourcePtr& s) { calls << "create" << name(s); });
        window.show();
        vdtest::waitUntil([this] { return window.isVisible(); });
        m_stopObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            app::EditorNotices::kProjectStopPlayNoti, nullptr,
            [this](const platform::Notification&) { calls << "stop"; });
    }
    void TearDown() override { app::SnapwellModel::shareModel().setIsTextEditing(false); }

    static QString name(const engine::QVSourcePtr& source)
    {
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
        return !source ? QStringLiteral("none") : text && !text->text().isEmpty() ? text->text() : QStringLiteral("new");
    }
    void trackDeletes()
    {
        overlay->setDeleteHandle([this](const engine::QVSourcePtr& s) { calls << "delete" << name(s); });
    }
    engine::QVTextSourcePtr shown(const QString& content)
    {
        const auto text = styledText(content, 40, 2);
        overlay->createNewTextViewWithSource(text);
        return text;
    }
    void click(const QPoint& at) { QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, at); }

    QWidget window;
    InputTextView* overlay = nullptr;
    FakeTextEditor editor;
    QStringList calls;

private:
    platform::ObserverToken m_stopObserver;
};

} // namespace

TEST_F(InputTextViewTest, ScaleChangesOfATenThousandthOrLessAreRounding)
{
    const struct
    {
        double scale;
        double kept;
    } cases[] = {{1.00005, 1.0}, {1.0001, 1.0}, {1.0002, 1.0002}, {0.5, 0.5}, {0.50009, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        overlay->setProjectScale(c.scale);
        EXPECT_DOUBLE_EQ(overlay->projectScale(), c.kept);
        EXPECT_DOUBLE_EQ(overlay->customTextView()->projectScale(), overlay->projectScale())
            << "the editor types at the canvas's scale";
    }
}

TEST_F(InputTextViewTest, AClickEndsTypingOrDeselectsBeforeItMakesAText)
{
    const auto text = shown(QStringLiteral("Hi"));
    overlay->selectSource(text);
    overlay->clickKeyboardWithType(InputTextView::EditKey);
    ASSERT_TRUE(overlay->isEditing());
    calls.clear();

    click(QPoint(600, 500));
    EXPECT_FALSE(overlay->isEditing()) << "the first click ends the typing";
    EXPECT_EQ(overlay->source(), text);
    click(QPoint(600, 500));
    EXPECT_FALSE(overlay->source()) << "the second lets the text go";
    EXPECT_TRUE(editor.requests.isEmpty());
    EXPECT_EQ(calls, (QStringList{"stop", "stop", "cancel", "Hi"}));

    calls.clear();
    click(QPoint(600, 500));
    ASSERT_EQ(editor.requests.size(), 1) << "the third makes a text";
    EXPECT_EQ(editor.requests.front(), QPointF(600, 100)) << "asked at the point, y up";
    EXPECT_EQ(calls, (QStringList{"stop", "create", "new", "select", "new"}));
    EXPECT_FALSE(overlay->isEditing());
    EXPECT_TRUE(vdtest::waitUntil([&] { return overlay->isEditing(); }, 1000)) << "it opens half a second later";
}

TEST_F(InputTextViewTest, KeysActOnlyOnASelectedText)
{
    const auto text = shown(QStringLiteral("Hi"));
    for (int key : {0, 1, 2, 3, 4})
        overlay->clickKeyboardWithType(key);
    EXPECT_TRUE(calls.isEmpty()) << "nothing is selected";
    EXPECT_FALSE(overlay->isEditing());

    const struct
    {
        const char* name;
        int key;
        bool withDeleteHandle;
        QStringList calls;
        bool selectedAfter;
        bool shownAfter;
        bool editingAfter;
    } cases[] = {
        {"Space", 4, true, {}, true, true, false},
        {"another key", 0, true, {}, true, true, false},
        // The editor's answer to the deselection puts the view back.
        {"Escape", InputTextView::DeselectKey, true, {"cancel", "Hi"}, false, false, false},
        {"Delete without a delete handler", InputTextView::DeleteKey, false, {}, true, true, false},
        {"Delete", InputTextView::DeleteKey, true, {"delete", "Hi"}, false, false, false},
        {"Return", InputTextView::EditKey, true, {}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        overlay->removeAllAnitextView();
        overlay->setDeleteHandle({});
        if (c.withDeleteHandle)
            trackDeletes();
        overlay->createNewTextViewWithSource(text);
        overlay->selectSource(text);
        calls.clear();

        overlay->clickKeyboardWithType(c.key);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(overlay->source() == text, c.selectedAfter);
        EXPECT_EQ(overlay->textViewSources().contains(text), c.shownAfter);
        EXPECT_EQ(overlay->isEditing(), c.editingAfter);
        overlay->finishEdit();
    }
}

TEST_F(InputTextViewTest, NoReferenceToADeletedTextsViewIsLeft)
{
    trackDeletes();
    const auto text = shown(QStringLiteral("Hi"));
    overlay->selectSource(text);
    ASSERT_TRUE(overlay->aniTextView());
    overlay->clickKeyboardWithType(InputTextView::DeleteKey);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(overlay->aniTextView());
    // What follows a deletion in the editor finds no view to act on.
    overlay->refreshView(true);
    overlay->finishEdit();
    overlay->clickKeyboardWithType(InputTextView::EditKey);
    vdtest::spin(50);
    EXPECT_FALSE(overlay->isEditing());
    EXPECT_EQ(text->baseFrame(), QRectF(100, 200, 300, 50)) << "the deleted text is left alone";
}

TEST_F(InputTextViewTest, ATextLeftEmptyGoesWhenItLosesTheSelection)
{
    trackDeletes();
    const auto kept = shown(QStringLiteral("Hi"));
    const auto empty = shown(QString());
    overlay->selectSource(empty);
    overlay->selectSource(kept);
    EXPECT_EQ(calls, (QStringList{"select", "new", "cancel", "new", "delete", "new", "select", "Hi"}));
    EXPECT_EQ(overlay->textViewSources(), QList<engine::QVSourcePtr>{kept});
}

TEST_F(InputTextViewTest, AStyleRefreshWithResizeMeasuresInsideTheMarginAndKeepsTheBottomLeft)
{
    const struct
    {
        double width;
        double measuredAt;
    } cases[] = {{300, 280}, {51, 31}, {50, 50}, {30, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const auto text = shown(QStringLiteral("Some words"));
        text->setBaseFrame(QRectF(100, 200, c.width, 50));
        overlay->selectSource(text);
        const QSizeF size = overlay->aniTextView()->textSizeWhenScaledAndWidth(float(c.measuredAt));
        overlay->refreshView(true);
        ASSERT_TRUE(vdtest::waitUntil([&] { return text->baseFrame().width() != c.width; }, 500));
        EXPECT_EQ(text->baseFrame(), QRectF(100, 200, size.width() + 20, size.height() + 20));
        overlay->removeAllAnitextView();
    }
}

// The in-canvas editor on its own.
class CustomTextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.resize(300, 80);
        editor.setEditHandle([this](int kind, const QString& text) { reports << qMakePair(kind, text); });
    }
    void TearDown() override { app::SnapwellModel::shareModel().setIsTextEditing(false); }
    QTextCharFormat format() const { return editor.textView()->currentCharFormat(); }

    CustomTextView editor;
    QList<QPair<int, QString>> reports;
};

TEST_F(CustomTextViewTest, TheFontIsTheStylesAtTheCanvasScaleOrTheModelsDefault)
{
    const int defaultSize = app::SnapwellModel::shareModel().textFontSize();
    const struct
    {
        double points;
        double scale;
        double shown;
    } cases[] = {{40, 0.5, 20}, {40, 1, 40}, {0, 0.5, defaultSize * 0.5}, {30, 2, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        editor.setProjectScale(c.scale);
        editor.setTextSource(styledText(QStringLiteral("Hi"), c.points, 0));
        EXPECT_DOUBLE_EQ(format().font().pointSizeF(), c.shown);
    }
}

TEST_F(CustomTextViewTest, APositiveThicknessOutlinesWithoutFillUntilTheTextIsTypedInto)
{
    const auto text = styledText(QStringLiteral("Hi"), 40, 2);
    const QColor textColour(0x3B, 0x99, 0xFC);
    editor.setTextSource(text);
    EXPECT_EQ(format().foreground().style(), Qt::NoBrush) << "shown: hollow";
    EXPECT_EQ(format().textOutline().color().alpha(), 0) << "with no outline colour, none";

    editor.updateWithString(QStringLiteral("Hi"));
    EXPECT_EQ(format().foreground().style(), Qt::NoBrush);
    EXPECT_EQ(format().textOutline().color(), QColor(Qt::black)) << "another text shown: a black outline";

    editor.refreshUI();
    EXPECT_EQ(format().foreground().color(), textColour) << "typed into: filled as the canvas draws it";
    EXPECT_EQ(format().foreground().style(), Qt::SolidPattern);

    editor.updateWithString(QString());
    EXPECT_TRUE(editor.textView()->toPlainText().isEmpty());
}

TEST_F(CustomTextViewTest, EachChangeIsReportedTwiceAndTheFirstCharacterTakesTheLook)
{
    const auto text = styledText(QString(), 40, 2);
    editor.setTextSource(text);
    EXPECT_TRUE(editor.needRefrushUI());
    editor.beginEdit();
    EXPECT_TRUE(app::SnapwellModel::shareModel().isTextEditing());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.front(), qMakePair(int(CustomTextView::EditBegan), QString()));
    EXPECT_EQ(format().foreground().style(), Qt::SolidPattern) << "typing starts in the look";

    QTest::keyClicks(editor.textView(), QStringLiteral("a"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(reports[1], qMakePair(int(CustomTextView::TextChanged), QStringLiteral("a")));
    EXPECT_EQ(reports[2], reports[1]);
    EXPECT_EQ(text->text(), QStringLiteral("a"));
    EXPECT_FALSE(editor.needRefrushUI());

    QTest::keyClicks(editor.textView(), QStringLiteral("b"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return reports.size() == 5; }));
    EXPECT_EQ(reports[4], qMakePair(int(CustomTextView::TextChanged), QStringLiteral("ab")));
    EXPECT_EQ(editor.textView()->textCursor().position(), 2) << "the restyling keeps the caret";

    editor.endEdit();
    ASSERT_EQ(reports.size(), 6);
    EXPECT_EQ(reports.back(), qMakePair(int(CustomTextView::EditEnded), QStringLiteral("ab")));
    EXPECT_FALSE(app::SnapwellModel::shareModel().isTextEditing());
    editor.endEdit();
    EXPECT_EQ(reports.size(), 6) << "ended once";
}

#include "EditorFixture.h"
#include "EditorSourceMakers.h"

#include "app/base/SnapwellModel.h"
#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/QVImageSource.h"
#include "engine/views/QVProjectEditView.h"
#include "platform/ui/LayerViewHost.h"

#include "support/PointerClicks.h"
#include "support/SyntheticInput.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

using namespace vdtest;
using app::EditWindow;

namespace {

// The running editor on a recording, fed keys through the X server as a
// user types them.
class EditWindowKeysTest : public LiveEditorTest
{
protected:
    void SetUp() override
    {
        LiveEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        waitForMainQueueDelay(EditWindow::kTimelineWiringDelay);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == editor; }));
        m_shortcutObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            engine::QVBaseAnnotationItemView::kPressShortcutsNotification, nullptr,
            [this](const platform::Notification& note) {
                keysAtWindow << note.userInfo.value(engine::QVBaseAnnotationItemView::kObjectKey)
                                    .value<platform::LayerEvent>()
                                    .key();
            });
    }
    void TearDown() override
    {
        m_shortcutObserver.reset();
        app::SnapwellModel::shareModel().setIsTextEditing(false);
        LiveEditorTest::TearDown();
    }

    // The edit tool bar with Delete enabled, recording what it is handed.
    void recordEditOperations()
    {
        app::EditToolView* bar = editor->operateEditToolView();
        bar->setEnableType(app::EditToolView::Delete);
        bar->setOperateHander([this](app::EditToolView*, int operation, bool fromKey) {
            operations << QStringLiteral("%1 %2").arg(operation).arg(fromKey ? "YES" : "NO");
        });
    }
    // Types the keys and lets the editor take them; true once the window
    // saw `count` more presses.
    bool type(const QString& keys, int count = 1)
    {
        const qsizetype before = keysAtWindow.size();
        SyntheticInput::key(keys);
        return waitUntil([&] { return keysAtWindow.size() >= before + count; }, 3000);
    }

    QStringList operations;
    QList<int> keysAtWindow;

private:
    platform::ObserverToken m_shortcutObserver;
};

} // namespace

TEST_F(EditWindowKeysTest, ThePlainDeleteKeyDeletesThroughTheEditToolBarAndStillReachesTheWindow)
{
    recordEditOperations();
    ASSERT_TRUE(type(QStringLiteral("Delete")));
    ASSERT_TRUE(type(QStringLiteral("BackSpace")));
    EXPECT_EQ(operations, (QStringList{"4 YES", "4 YES"}));
    EXPECT_EQ(keysAtWindow, (QList<int>{Qt::Key_Delete, Qt::Key_Backspace}));

    for (const QString& keys : {QStringLiteral("shift+Delete"), QStringLiteral("ctrl+BackSpace"),
                                QStringLiteral("alt+Delete")}) {
        ASSERT_TRUE(type(keys)) << keys.toStdString() << " reaches the window";
        EXPECT_EQ(operations.size(), 2) << keys.toStdString() << " deletes nothing";
    }

    editor->operateEditToolView()->setEnableType(app::EditToolView::Split);
    ASSERT_TRUE(type(QStringLiteral("Delete")));
    EXPECT_EQ(operations.size(), 2) << "not while the Delete button is off";
}

TEST_F(EditWindowKeysTest, TheDeleteKeyLeavesTypingAlone)
{
    recordEditOperations();
    auto* field = new QLineEdit(QStringLiteral("abc"), editor->centralWidget());
    field->setGeometry(10, 10, 120, 24);
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    SyntheticInput::key(QStringLiteral("BackSpace"));
    ASSERT_TRUE(waitUntil([&] { return field->text() == QLatin1String("ab"); }, 3000)) << "the field took the key";
    spin(100);
    EXPECT_TRUE(operations.isEmpty());
    delete field;

    app::SnapwellModel::shareModel().setIsTextEditing(true);
    SyntheticInput::key(QStringLiteral("Delete"));
    spin(300);
    EXPECT_TRUE(operations.isEmpty()) << "nor while a text on the canvas is typed";
}

TEST_F(EditWindowKeysTest, TheDeleteKeyInAnotherWindowDeletesNothing)
{
    recordEditOperations();
    QWidget other;
    other.setGeometry(1300, 100, 300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }));
    SyntheticInput::key(QStringLiteral("Delete"));
    spin(300);
    EXPECT_TRUE(operations.isEmpty());
    EXPECT_TRUE(keysAtWindow.isEmpty());
}

namespace {

QPoint screenCentre(const platform::LayerView* view)
{
    const QPointF inWindow = view->convertPoint(view->bounds().center(), nullptr);
    const platform::LayerViewHost* host = view->host();
    return host->mapToGlobal(host->widgetPoint(inWindow).toPoint());
}

} // namespace

TEST_F(EditWindowKeysTest, ArrowsEscapeDeleteAndTheTurnKeysReachTheSelectedTextOrSticker)
{
    QImage picture(200, 120, QImage::Format_ARGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(home.filePath("sticker.png")));
    const engine::QVSourcePtr sticker = engine::QVImageSource::sourceWithFilePath(home.filePath("sticker.png"));
    ASSERT_TRUE(sticker);
    sticker->setSubType(engine::QVSource::StickerSubType);
    sticker->setDuration(2);
    sticker->setBaseFrame(QRectF(1100, 300, 400, 240));
    const engine::QVSourcePtr text = EditorSourceMakers::text(0, 2, "Keys");
    text->setBaseFrame(QRectF(200, 300, 600, 200));
    const engine::QVProjectPtr project = editor->project();
    // In the text tool the text canvas takes a picked text over from the
    // engine's item, which the keys are to reach here.
    editor->setOperateType(EditWindow::NoTool);
    for (const engine::QVSourcePtr& source : {sticker, text}) {
        SCOPED_TRACE(source == text ? "text" : "sticker");
        editor->projectRefreshSource(source, false, false, false);
        engine::QVBaseAnnotationItemView* item = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            item = qobject_cast<engine::QVBaseAnnotationItemView*>(
                editor->projectEditView()->fetchSourceViewFromSource(source));
            return item != nullptr;
        }));
        const QPointer<engine::QVBaseAnnotationItemView> view(item);
        SyntheticInput::click(screenCentre(view));
        ASSERT_TRUE(waitUntil([&] { return view->isSelected() && project->currentSource() == source; }));
        ASSERT_TRUE(waitUntil([&] { return !view->isPressDown(); })) << "the click's release is in";

        const QRectF before = view->frame();
        ASSERT_TRUE(type(QStringLiteral("Left")));
        ASSERT_TRUE(waitUntil([&] { return view->frame().x() < before.x(); }, 2000)) << "Left moves it left";
        EXPECT_DOUBLE_EQ(view->frame().x(), before.x() - 1);
        ASSERT_TRUE(type(QStringLiteral("shift+Up")));
        EXPECT_TRUE(waitUntil([&] { return view->frame().y() == before.y() + 10; }, 2000))
            << "Shift moves it ten at a time";

        ASSERT_TRUE(type(QStringLiteral("ctrl+r")));
        EXPECT_TRUE(waitUntil(
            [&] { return view->gestureOperationType() == engine::QVBaseAnnotationItemView::OperationRotate; }, 2000));
        ASSERT_TRUE(type(QStringLiteral("ctrl+t")));
        EXPECT_TRUE(waitUntil(
            [&] { return view->gestureOperationType() == engine::QVBaseAnnotationItemView::OperationTransform; },
            2000));

        ASSERT_TRUE(type(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return project->currentSource() == nullptr; }, 2000)) << "Escape lets go of it";
        ASSERT_TRUE(waitUntil([&] { return !view->isSelected(); }, 2000));

        // A second click soon after the first would be a double click, which
        // the item takes as a different gesture.
        spin(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        SyntheticInput::click(screenCentre(view));
        ASSERT_TRUE(waitUntil([&] { return view->isSelected() && project->currentSource() == source; }));
        ASSERT_TRUE(type(QStringLiteral("Delete")));
        ASSERT_TRUE(waitUntil([&] { return !project->annotations().contains(source); }, 3000))
            << "Delete removes it";
    }
}

TEST_F(EditWindowKeysTest, SpacePlaysAndPausesAfterAToolWasClickedAndEscapeLeavesThePreviewPlaying)
{
    QPushButton* shapes = editor->topToolsView()->toolButtons().at(EditWindow::ShapeTool - 1);
    ASSERT_TRUE(clickOnce(shapes));
    ASSERT_TRUE(waitUntil([&] { return editor->operateType() == EditWindow::ShapeTool; }));
    ASSERT_TRUE(type(QStringLiteral("space")));
    EXPECT_TRUE(waitUntil([&] { return editor->isPlaying(); }));
    EXPECT_EQ(editor->operateType(), EditWindow::ShapeTool) << "the tool button was not pressed again";
    ASSERT_TRUE(type(QStringLiteral("space")));
    EXPECT_TRUE(waitUntil([&] { return !editor->isPlaying(); }));

    editor->setIsPreview(true);
    ASSERT_TRUE(type(QStringLiteral("space")));
    ASSERT_TRUE(waitUntil([&] { return editor->isPlaying(); }));
    ASSERT_TRUE(type(QStringLiteral("Escape")));
    EXPECT_FALSE(editor->isPreview());
    ASSERT_TRUE(waitUntil([&] { return editor->isPlaying(); }, 1000)) << "playback goes on in the preview area";
    editor->operatePlayToolView()->pause();
}

TEST_F(EditWindowKeysTest, EscapeWithATimelinePickClearsTheProjectsSelectionAndTheRowsFollow)
{
    const engine::QVSourcePtr text = EditorSourceMakers::text(0, 1, "Picked");
    editor->projectRefreshSource(text, false, false, false);
    waitForMainQueueDelay(0.1);
    editor->trackView()->selectSourceWithoutRespond(text);
    editor->project()->setCurrentSource(text);
    ASSERT_TRUE(editor->trackView()->selectedSourceView());

    ASSERT_TRUE(type(QStringLiteral("Escape")));
    EXPECT_EQ(editor->project()->currentSource(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return editor->trackView()->selectedSourceView() == nullptr; }, 2000))
        << "the rows let go of it in turn";
}

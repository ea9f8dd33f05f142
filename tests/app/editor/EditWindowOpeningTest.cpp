#include "EditorFixture.h"

#include "app/editor/EditorCanvasPlacement.h"
#include "app/editor/ScreenExport.h"
#include "app/editor/TopToolBarView.h"
#include "engine/views/QVProjectEditView.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace vdtest;
using app::EditWindow;

namespace {

QColor pixelAt(QWidget* window, QWidget* view, QPoint local)
{
    const QImage picture = window->grab().toImage();
    return picture.pixelColor(view->mapTo(window, local));
}

} // namespace

TEST(EditorCanvasPlacementTest, CentresThePictureAtItsOwnSizeAndFitsTheScale)
{
    struct Case
    {
        QSizeF preview, video;
        QRectF frame;
        double scale;
    } cases[] = {
        {{960, 600}, {1920, 1080}, {-480, -240, 1920, 1080}, 0.5},
        {{1000, 500}, {1000, 1000}, {0, -250, 1000, 1000}, 0.5},
        {{640, 480}, {320, 240}, {160, 120, 320, 240}, 2.0},
    };
    for (const Case& c : cases) {
        const app::EditorCanvasPlacement placement = app::EditorCanvasPlacement::forPreview(c.preview, c.video);
        EXPECT_EQ(placement.frame, c.frame) << c.preview.width() << "x" << c.preview.height();
        EXPECT_DOUBLE_EQ(placement.scale, c.scale);
    }
}

class EditWindowOpeningTest : public EditorTest
{
};

TEST_F(EditWindowOpeningTest, ARecordingOpensAsTheBoundProjectOfTheCurrentEditor)
{
    const QString path = recording();
    const QPointer<EditWindow> editor = openEditor(path);
    ASSERT_TRUE(editor);
    EXPECT_EQ(EditWindow::currentWindow(), editor);
    EXPECT_EQ(editor->videoPath(), path);
    const engine::QVProjectPtr project = editor->project();
    ASSERT_TRUE(project);
    EXPECT_EQ(QFileInfo(project->projectPath()).fileName(), "clip.mp4");
    EXPECT_EQ(engine::QVProjectManager::defaultManager().currentProject(), project);
    EXPECT_EQ(project->videoSize(), QSizeF(1920, 1080));
    ASSERT_EQ(project->assetClips().size(), 1);
    EXPECT_EQ(project->assetClips().first()->filePath(), path);
    EXPECT_TRUE(QFileInfo::exists(project->projectPath() + "/data.plist")) << "saved at once";
    EXPECT_TRUE(events.contains("projects"));
    // Bound with an export record of the editor's own, all unset, on black.
    const auto record = app::ScreenExport::ofProject(*project);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->exportParams());
    EXPECT_TRUE(record->exportFileName().isNull());
    EXPECT_TRUE(record->exportFilePath().isNull());
    EXPECT_EQ(project->backgroundColor(), QColor(Qt::black));

    engine::QVProjectEditView* canvas = editor->projectEditView();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->parentWidget(), editor->editPlayView());
    EXPECT_EQ(canvas->project(), project);
    EXPECT_EQ(canvas->delegate(), editor.data());
    EXPECT_EQ(canvas->defaultSize(), QSizeF(1920, 1080));

    EXPECT_EQ(editor->operateType(), EditWindow::NoTool);
    EXPECT_TRUE(waitUntil([&] { return editor->operateType() == EditWindow::TextTool; }))
        << "the text tool 0.3 s after binding";
    EXPECT_EQ(editor->topToolsView()->operateType(), EditWindow::TextTool);
    EXPECT_EQ(editor->timeLineView()->duration(), project->duration());
    EXPECT_EQ(editor->trackView()->project(), project);
    EXPECT_TRUE(editor->timeLineView()->canPreview());
    EXPECT_EQ(events.count("status"), 1) << events.join(", ").toStdString();
    EXPECT_EQ(menuItems, (QMap<int, bool>{{0, true}, {1, true}, {2, true}}));

    // The areas' colours, and the first frame on the canvas.
    EXPECT_EQ(pixelAt(editor, editor->editToolView(), {10, 10}), QColor("#29272E"));
    EXPECT_EQ(pixelAt(editor, editor->editPlayView(), {1, 1}), QColor(Qt::black));
    // The whole picture, fitted: the pattern's first bar (red) at the left
    // edge, its last (cyan) at the right.
    QWidget* shown = canvas;
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
               std::abs(a.blue() - b.blue()) < 60;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            const int middle = shown->height() * 3 / 4;
            return near(pixelAt(editor, shown, {4, middle}), Qt::red) &&
                   near(pixelAt(editor, shown, {shown->width() - 4, middle}), Qt::cyan);
        },
        10000))
        << "the canvas shows the whole picture";

    // The same file again makes a second project beside the first.
    const QPointer<EditWindow> second = openEditor(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(EditWindow::currentWindow(), second);
    EXPECT_EQ(QFileInfo(second->project()->projectPath()).fileName(), "clip.mp4_2");
}

TEST_F(EditWindowOpeningTest, AFullHdProjectFitsAHalfSizePreview)
{
    const QPointer<EditWindow> editor = EditWindow::window();
    editor->bringForward();
    editor->editPlayView()->setFixedSize(960, 600);
    ASSERT_TRUE(waitUntil([&] { return editor->editPlayView()->size() == QSize(960, 600); }));
    editor->setVideoPath(recording());
    engine::QVProjectEditView* canvas = editor->projectEditView();
    ASSERT_TRUE(canvas);
    EXPECT_DOUBLE_EQ(canvas->viewScale(), 0.5);
    EXPECT_EQ(canvas->frame(), QRectF(0, 30, 960, 540)) << "at 0.5 the picture fills the width";
}

TEST_F(EditWindowOpeningTest, RefusedMediaLeaveNoEditorNoProjectAndAnEmptySlot)
{
    const QString truncated = recording(QStringLiteral("truncated.mp4"));
    QFile file(truncated);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    QString oneFrame = home.filePath("short.mp4");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=200", "-t", "0.005", "-c:v", "libx264",
                           "-pix_fmt", "yuv420p", oneFrame}));
    const QStringList refused = {
        media("sound.mp4", {.seconds = 1, .audioFrequency = 440, .video = false}),
        truncated,
        oneFrame,
    };
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        alerts->shown.clear();
        QPointer<EditWindow> editor = EditWindow::window();
        int closeHandles = 0;
        editor->setCloseHandle([&] { ++closeHandles; });
        editor->setVideoPath(path);
        ASSERT_EQ(alerts->shown.size(), 1);
        EXPECT_TRUE(alerts->shown[0].modal);
        EXPECT_EQ(alerts->shown[0].info, (QVariantMap{{"AlertWindowTitleKey", "Note"},
                                                       {"AlertWindowSubTitleKey", "The video file is damaged."},
                                                       {"AlertWindowCancelBtnKey", "Cancel"},
                                                       {"AlertWindowConfirmBtnKey", "OK"}}));
        EXPECT_EQ(closeHandles, 1);
        EXPECT_TRUE(!editor || editor->videoPath().isNull());
        EXPECT_EQ(EditWindow::currentWindow(), nullptr);
        EXPECT_TRUE(waitGone(editor));
    }
    EXPECT_TRUE(QDir(home.filePath("projects")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(EditWindow::windowWithFilePath(refused.first()), nullptr);

    // The late clear after a refusal leaves an editor opened meanwhile.
    const QPointer<EditWindow> next = EditWindow::window();
    ASSERT_TRUE(waitForMainQueueDelay(EditWindow::kStatusNoticeDelay));
    EXPECT_EQ(EditWindow::currentWindow(), next);

    // A single pixel for the shortest time opens. (The colour source makes
    // nothing smaller than 2 x 2, and H.264 has odd sizes only unsubsampled.)
    const QString tiny = home.filePath("tiny.mp4");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "color=c=red:size=2x2:rate=100,scale=1:1", "-t", "0.01", "-c:v",
                           "libx264", "-pix_fmt", "yuv444p", tiny}));
    EditWindow* opened = EditWindow::windowWithFilePath(tiny);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->project()->videoSize(), QSizeF(1, 1));
}

TEST_F(EditWindowOpeningTest, MusicSpansTheClipOrKeepsItsOwnLength)
{
    const QString tone = media("tone.m4a", {.seconds = 3, .audioFrequency = 440, .video = false});

    const QPointer<EditWindow> empty = EditWindow::window();
    empty->setAudioPath(tone);
    ASSERT_TRUE(empty->project());
    EXPECT_EQ(empty->audioPath(), tone);
    EXPECT_EQ(QFileInfo(empty->project()->projectPath()).fileName(), "tone.m4a");
    ASSERT_EQ(empty->project()->annotations().size(), 1);
    const engine::QVSourcePtr alone = empty->project()->annotations().first();
    EXPECT_EQ(alone->subType(), engine::QVSource::MusicSubType);
    EXPECT_NEAR(alone->duration(), 3.0, 0.1);
    EXPECT_TRUE(empty->projectEditView()) << "the new project is bound";

    const QPointer<EditWindow> video = EditWindow::window();
    video->setVideoPath(recording());
    video->setAudioPath(tone);
    ASSERT_EQ(video->project()->annotations().size(), 1);
    EXPECT_NEAR(video->project()->annotations().first()->duration(), 2.0, 0.1) << "the music spans the clip";
    EXPECT_EQ(video->project()->assetClips().size(), 1);
}

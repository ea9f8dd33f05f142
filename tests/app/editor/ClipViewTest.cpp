#include "app/base/CursorManager.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/AudioSourceTrackView.h"
#include "app/editor/timeline/PhotoSourceTrackView.h"
#include "app/editor/timeline/ShapeSourceTrackView.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TextSourceTrackView.h"

#include "EditorSourceMakers.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVVideoSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace app {

namespace {

using vdtest::EditorSourceMakers;

// 10 points a second on a row 900 points wide.
constexpr double kRate = 10;
constexpr int kClipTop = 20;
constexpr int kClipHeight = 44;

QColor hex(const char* text)
{
    return QColor(QString::fromLatin1(text));
}

// The kind's colour at 30 % over the black row.
QColor tinted(const QColor& color, qreal alpha = 0.3)
{
    return QColor::fromRgbF(color.redF() * alpha, color.greenF() * alpha, color.blueF() * alpha);
}

engine::QVSourcePtr audio(std::int32_t subType, const QString& path, double start, double duration)
{
    auto source = engine::QVAudioSource::sourceWithFilePath(path, false);
    source->setSubType(subType);
    source->setStartTime(start);
    source->setDuration(duration);
    source->setOriginalDuration(60);
    return source;
}

engine::QVSourcePtr photo(const QString& path, double start, double duration)
{
    auto source = EditorSourceMakers::image(engine::QVSource::ClipSubType, {}, start, duration);
    source->setFilePath(path);
    return source;
}

// A black row in a window, holding clip views laid out as a row lays
// them out: x = start × rate, width = duration × rate.
class ClipViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        window.resize(900, 120);
        row = new QWidget(&window);
        row->setGeometry(0, 0, 900, 120);
        row->setAutoFillBackground(true);
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, Qt::black);
        row->setPalette(palette);
        vdtest::moveClearOfPointer(&window);
        ASSERT_TRUE(vdtest::showPassive(&window));
        QVUndoManager::defaultManager().clearActions();
    }
    void TearDown() override { QVUndoManager::defaultManager().clearActions(); }

    SourceView* place(const engine::QVSourcePtr& source)
    {
        std::unique_ptr<SourceView> made = SourceView::viewForSource(source);
        if (!made) {
            ADD_FAILURE() << "no clip view";
            return nullptr;
        }
        SourceView* view = made.release();
        view->setParent(row);
        view->setPixPerSeconds(kRate);
        view->setClipWidth(900);
        view->setFrame(QRectF(source->startTime() * kRate, kClipTop, source->duration() * kRate, kClipHeight));
        view->setEnableTouchRect(QRectF(0, 0, 1e6, 1e6));
        view->show();
        view->refresh();
        return view;
    }
    // A point of the row, in the row's coordinates.
    void press(int x) { vdtest::press(row, QPoint(x, kClipTop + kClipHeight / 2)); }
    void moveTo(int x) { vdtest::move(row, QPoint(x, kClipTop + kClipHeight / 2)); }
    void release(int x) { vdtest::release(row, QPoint(x, kClipTop + kClipHeight / 2)); }
    void drag(int from, int to)
    {
        press(from);
        moveTo((from + to) / 2);
        moveTo(to);
        release(to);
    }
    // The pointer onto the clip view from a bare spot of the row, as a user
    // moves it: a widget hears of the pointer entering only from a move
    // that comes from another widget.
    void hover(SourceView* view, QPoint local)
    {
        vdtest::move(row, QPoint(row->width() - 1, 1));
        vdtest::move(view, local);
    }
    QImage shot() const { return row->grab().toImage(); }
    QColor pixel(const QImage& image, const SourceView* view, QPoint local) const
    {
        return image.pixelColor(view->mapTo(row, local));
    }

    // The clip records of the one step the undo manager holds.
    QVariantList undoRecords()
    {
        QVariantList records;
        auto token = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVUndoManager::kUndoManagerNotification, nullptr, [&](const platform::Notification& note) {
                if (const std::optional<UndoPayload> payload = UndoPayload::fromNotification(note))
                    records = payload->data.toList();
            });
        QVUndoManager::defaultManager().undo();
        return records;
    }

    vdtest::TempHome home;
    QWidget window;
    QWidget* row = nullptr;
};

TEST_F(ClipViewTest, EachKindHasItsClassColourAndSelectionBorder)
{
    struct Case
    {
        const char* name;
        engine::QVSourcePtr source;
        const char* className;
        const char* color;
        int selectedBorder;
    };
    const Case cases[] = {
        {"text", EditorSourceMakers::text(1, 12), "app::TextSourceTrackView", "#9773FF", 2},
        {"shape", EditorSourceMakers::shape(1, 12), "app::ShapeSourceTrackView", "#FFDA52", 2},
        {"drawing", EditorSourceMakers::drawing(1, 12), "app::SketchSourceTrackView", "#FF9552", 2},
        {"music", audio(engine::QVSource::MusicSubType, "/nowhere/a.m4a", 1, 12), "app::AudioSourceTrackView",
         "#17E6BC", 2},
        {"voice-over", audio(engine::QVSource::VoiceSubType, "/nowhere/v.m4a", 1, 12), "app::RecordSourceTrackView",
         "#F13A3A", 2},
        {"sticker", EditorSourceMakers::image(engine::QVSource::StickerSubType, {}, 1, 12),
         "app::StickersSourceTrackView", "#FF9552", 2},
        {"photo whose file is gone", photo("/nowhere/p.png", 1, 12), "app::PhotoSourceTrackView", "#3B9AFC", 4},
    };
    const QColor selection = hex("#3B9AFC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceView* view = place(c.source);
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->metaObject()->className(), c.className);
        EXPECT_EQ(view->source(), c.source);
        const QColor color = hex(c.color);
        // Inside, clear of the labels; and down from the middle of the top edge.
        const QPoint inside(view->width() - 12, view->height() - 6);
        const auto down = [&](int y) { return QPoint(view->width() / 2, y); };

        QImage image = shot();
        EXPECT_TRUE(vdtest::closeColour(pixel(image, view, inside), tinted(color), 6)) << "tinted inside";
        EXPECT_TRUE(vdtest::closeColour(pixel(image, view, down(0)), color, 24)) << "its colour on the border";
        EXPECT_TRUE(vdtest::closeColour(pixel(image, view, down(1)), tinted(color), 6)) << "one point wide";

        view->setIsSelected(true);
        image = shot();
        for (int y = 0; y < 6; ++y) {
            SCOPED_TRACE(y);
            EXPECT_EQ(vdtest::closeColour(pixel(image, view, down(y)), selection, 24), y < c.selectedBorder)
                << "the selection colour, " << c.selectedBorder << " points wide";
        }
        delete view;
    }

    EXPECT_TRUE(SourceView::viewForSource(engine::QVVideoSource::sourceWithFilePath("/nowhere/v.mp4", false)));
    EXPECT_FALSE(SourceView::viewForSource(EditorSourceMakers::image(7, {}, 0, 1))) << "no kind, no view";
    EXPECT_FALSE(SourceView::viewForSource(audio(7, "/nowhere/a.m4a", 0, 1)));
    EXPECT_FALSE(SourceView::viewForSource(nullptr));
    EXPECT_FALSE(TextSourceTrackView::viewForSource(EditorSourceMakers::shape(0, 1)))
        << "a kind's class takes only its own kind";
}

TEST_F(ClipViewTest, KindsAreNamedByTheirTextShapeOrFile)
{
    auto text = EditorSourceMakers::text(0, 10, "Opening line");
    auto* textView = qobject_cast<TextSourceTrackView*>(place(text));
    ASSERT_TRUE(textView);
    EXPECT_EQ(textView->stringLbl()->text(), "Opening line");
    std::dynamic_pointer_cast<engine::QVTextSource>(text)->setText("Edited");
    textView->refresh();
    EXPECT_EQ(textView->stringLbl()->text(), "Edited");

    auto shape = EditorSourceMakers::shape(0, 10);
    auto* shapeView = qobject_cast<ShapeSourceTrackView*>(place(shape));
    ASSERT_TRUE(shapeView);
    EXPECT_EQ(shapeView->stringLbl()->text(), "Rectangle") << "no style reads as a rectangle";
    QVariantMap custom = shape->parameter()->customParameter().toMap();
    custom.insert("kShapeStyleKey", 1);
    shape->parameter()->setCustomParameter(custom);
    shapeView->refresh();
    EXPECT_EQ(shapeView->stringLbl()->text(), "Oval");
    EXPECT_FALSE(shapeView->iconIV()->pixmap().isNull());

    auto* music = qobject_cast<AudioSourceTrackView*>(
        place(audio(engine::QVSource::MusicSubType, "/music/My%20Song.mp3", 20, 10)));
    ASSERT_TRUE(music);
    EXPECT_EQ(music->stringLbl()->text(), "My Song.mp3");
    auto* voice = qobject_cast<AudioSourceTrackView*>(
        place(audio(engine::QVSource::VoiceSubType, "/voice/100%.m4a", 40, 10)));
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->stringLbl()->text(), "") << "an invalid escape";
    auto sticker = EditorSourceMakers::image(engine::QVSource::StickerSubType, {}, 60, 10);
    sticker->setFilePath("/stickers/a%20b.png");
    const SourceView* stickerView = place(sticker);
    ASSERT_TRUE(stickerView);
    EXPECT_EQ(stickerView->findChild<QLabel*>("stringLbl")->text(), "a%20b.png");
}

TEST_F(ClipViewTest, HoverShowsTheTimeLabelAndTheSpeedBadgeOnlyAwayFromSpeedOne)
{
    auto fast = EditorSourceMakers::text(0, 0);
    fast->parameter()->setSpeed(1.5);
    fast->setDuration(75);
    SourceView* view = place(fast);
    auto plain = EditorSourceMakers::text(80, 8);
    SourceView* plainView = place(plain);
    ASSERT_TRUE(view && plainView);
    EXPECT_FALSE(view->timeView()->isVisible());
    const QImage away = shot();

    hover(view, QPoint(300, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return view->isEnter(); }));
    EXPECT_TRUE(view->timeView()->isVisible());
    EXPECT_EQ(view->timeLbl()->text(), "50.0s") << "75 s at 1.5 times";
    EXPECT_TRUE(view->speedView()->isVisible());
    EXPECT_EQ(view->speedLabel()->text(), "1.5x");
    EXPECT_EQ(view->timeView()->pos(), QPoint(0, 0)) << "the top-left corner";
    EXPECT_EQ(view->speedView()->geometry(),
              QRect(view->timeView()->geometry().right() + 1 + 4, 0, 50, 20));
    const QImage hovered = shot();
    const QPoint badge = view->speedView()->geometry().center() + QPoint(20, 0);
    EXPECT_LT(pixel(hovered, view, badge).lightness(), pixel(away, view, badge).lightness())
        << "the badge darkens the clip";

    hover(plainView, QPoint(40, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return plainView->isEnter() && !view->isEnter(); }));
    EXPECT_FALSE(view->timeView()->isVisible());
    EXPECT_FALSE(view->speedView()->isVisible());
    EXPECT_TRUE(plainView->timeView()->isVisible());
    EXPECT_EQ(plainView->timeLbl()->text(), "8.0s");
    EXPECT_FALSE(plainView->speedView()->isVisible()) << "speed 1 has no badge";
}

TEST_F(ClipViewTest, AClickSelectsAndReportsTheTimeUnderThePointerWithoutAnUndoStep)
{
    auto text = EditorSourceMakers::text(10, 20);
    SourceView* view = place(text);
    ASSERT_TRUE(view);
    std::vector<float> times;
    std::vector<int> drags;
    view->setSelectHander([&](SourceView* clicked, float time) {
        EXPECT_EQ(clicked, view);
        times.push_back(time);
    });
    view->setDragHander([&](SourceView*, int state) { drags.push_back(state); });
    view->setClipHander([&](SourceView*, int state) { drags.push_back(state); });

    press(150);
    EXPECT_EQ(view->controlType(), SourceView::Middle);
    release(150);
    EXPECT_TRUE(view->isSelected());
    EXPECT_EQ(times, std::vector<float>{15.0f});
    EXPECT_TRUE(drags.empty());
    EXPECT_FALSE(QVUndoManager::defaultManager().canUndo()) << "a body press records nothing";

    // Outside the touch rectangle a press does nothing.
    view->setIsSelected(false);
    view->setEnableTouchRect(QRectF(0, 0, 20, kClipHeight));
    press(150);
    release(150);
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(times.size(), 1u);
}

TEST_F(ClipViewTest, ABodyDragMovesAPreviewCopyAndLeavesTheClipWhereItWas)
{
    auto sticker = EditorSourceMakers::image(engine::QVSource::StickerSubType, {}, 10, 20);
    SourceView* view = place(sticker);
    ASSERT_TRUE(view);
    view->setIsSelected(true);
    std::vector<int> states;
    QPointer<SourceView> preview;
    view->setDragHander([&](SourceView* dragged, int state) {
        states.push_back(state);
        preview = dragged->previewView();
    });

    press(150);
    moveTo(170);
    moveTo(190);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->parentWidget(), row);
    EXPECT_FALSE(preview->isSelected());
    EXPECT_TRUE(preview->disableMonitorEvent());
    EXPECT_EQ(preview->source(), sticker);
    EXPECT_EQ(preview->frame().left(), view->frame().left() + 40);
    EXPECT_TRUE(view->isDraging());
    release(190);
    EXPECT_EQ(states, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_DOUBLE_EQ(sticker->startTime(), 10) << "the row moves the clip, not the view";
    EXPECT_FALSE(view->isDraging());
    EXPECT_FALSE(QVUndoManager::defaultManager().canUndo());
}

TEST_F(ClipViewTest, AnEdgeTrimRecordsTheTimingBeforeItAndStopsAtNeighboursAndHalfASecond)
{
    auto before = EditorSourceMakers::text(0, 8);
    auto clip = EditorSourceMakers::text(10, 20);
    auto after = EditorSourceMakers::text(35, 5);
    SourceView* head = place(before);
    SourceView* view = place(clip);
    SourceView* tail = place(after);
    ASSERT_TRUE(head && view && tail);
    std::vector<int> states;
    view->setClipHander([&](SourceView* trimmed, int state) {
        if (state == SourceView::DragBegan) {
            trimmed->setRelationHeadSV(head);
            trimmed->setRelationTailSV(tail);
        }
        states.push_back(state);
    });

    // The right edge past the clip after stops at it.
    drag(298, 398);
    EXPECT_EQ(states, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_DOUBLE_EQ(clip->startTime(), 10);
    EXPECT_NEAR(clip->duration(), 25, 1e-4);
    EXPECT_EQ(view->frame(), QRectF(100, kClipTop, 250, kClipHeight));
    const QVariantList records = undoRecords();
    ASSERT_EQ(records.size(), 1);
    const QVariantMap record = records.first().toMap();
    EXPECT_EQ(record.value("sourceID").toString(), clip->sourceID());
    EXPECT_EQ(record.value("startTime").toString(), "10");
    EXPECT_EQ(record.value("duration").toString(), "20");
    EXPECT_EQ(record.value("trimLocation").toString(), "0");
    EXPECT_EQ(record.value("speed").toString(), "1");

    // The left edge past the clip before stops at it; dragged right past
    // the right edge it stops half a second short.
    clip->setStartTime(10);
    clip->setDuration(20);
    view->setFrame(QRectF(100, kClipTop, 200, kClipHeight));
    drag(102, 10);
    EXPECT_NEAR(clip->startTime(), 8, 1e-4);
    EXPECT_NEAR(clip->duration(), 22, 1e-4);
    drag(82, 600);
    EXPECT_NEAR(clip->startTime(), 29.5, 1e-4);
    EXPECT_NEAR(clip->duration(), 0.5, 1e-4);
    EXPECT_EQ(view->width(), 5);

    // A right edge dragged left past the left edge leaves half a second.
    view->setFrame(QRectF(100, kClipTop, 200, kClipHeight));
    clip->setStartTime(10);
    clip->setDuration(20);
    drag(298, 20);
    EXPECT_NEAR(clip->startTime(), 10, 1e-4);
    EXPECT_NEAR(clip->duration(), 0.5, 1e-4);
}

TEST_F(ClipViewTest, AnEdgePressGivesAClipWithoutIdentifierANewOneAndOnlyATrimThatChangedItIsAStep)
{
    auto first = EditorSourceMakers::text(0, 20);
    auto second = EditorSourceMakers::text(30, 20);
    first->setSourceID(QString());
    second->setSourceID(QString());
    SourceView* firstView = place(first);
    SourceView* secondView = place(second);
    ASSERT_TRUE(firstView && secondView);
    press(2);
    release(2);
    press(302);
    release(302);
    EXPECT_EQ(first->sourceID().size(), 36);
    EXPECT_NE(first->sourceID(), second->sourceID()) << "two clips pressed within one second";
    EXPECT_TRUE(firstView->isSelected()) << "a press without drag is a click";
    EXPECT_FALSE(QVUndoManager::defaultManager().canUndo()) << "a click changes nothing to undo";
    // A drag that comes back to where it started changes nothing either.
    press(302);
    moveTo(330);
    moveTo(302);
    release(302);
    EXPECT_DOUBLE_EQ(second->startTime(), 30);
    EXPECT_FALSE(QVUndoManager::defaultManager().canUndo());
    drag(302, 330);
    const QVariantList records = undoRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.last().toMap().value("sourceID").toString(), second->sourceID());
}

TEST_F(ClipViewTest, MusicTrimsWithinItsMediaAndKeepsItsOutPoint)
{
    auto music = audio(engine::QVSource::MusicSubType, "/music/a.m4a", 10, 20);
    music->setTrimLocation(2);
    auto* view = qobject_cast<AudioSourceTrackView*>(place(music));
    ASSERT_TRUE(view);

    drag(102, 2);
    EXPECT_NEAR(music->startTime(), 8, 1e-4) << "stops 2 s to the left: the media's start";
    EXPECT_NEAR(music->trimLocation(), 0, 1e-4);
    EXPECT_NEAR(music->trimLocation() + music->duration(), 22, 1e-4) << "same out-point";

    // The right edge stops at the media's end (60 s). The row hands the
    // trimmed view its touch rectangle again.
    view->setEnableTouchRect(QRectF(0, 0, 1e6, 1e6));
    const int right = int(view->frame().right()) - 2;
    drag(right, 890);
    EXPECT_NEAR(music->trimLocation() + music->duration(), 60, 1e-3);
    EXPECT_NEAR(view->frame().right(), (8 + 60) * kRate, 1e-2);

    hover(view, QPoint(300, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return view->isEnter(); }));
    EXPECT_EQ(view->timeLbl()->text(), "00:00 - 01:00") << "the range in the media";
}

TEST_F(ClipViewTest, APhotoTilesItsVisiblePartAndRefreshesAfterATrim)
{
    const QString file = home.path() + "/wide.png";
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(file));
    auto source = photo(file, 0, 30);
    auto* view = qobject_cast<PhotoSourceTrackView*>(place(source));
    ASSERT_TRUE(view);
    view->setClipWidth(620);
    view->refresh();
    EXPECT_EQ(view->thumbSize(), QSizeF(124, 62));
    EXPECT_EQ(view->thumbViews().size(), 12);
    int shown = 0;
    for (const QLabel* tile : view->thumbViews())
        shown += tile->isVisible();
    EXPECT_EQ(shown, 4) << "300 points of clip: three tiles and one past the end";
    EXPECT_EQ(view->thumbViews().first()->geometry(), QRect(0, 1, 124, 62));
    EXPECT_TRUE(vdtest::closeColour(pixel(shot(), view, QPoint(150, 30)), QColor(200, 40, 40), 12));
    view->setIsSelected(true);
    EXPECT_TRUE(vdtest::closeColour(pixel(shot(), view, QPoint(150, 2)), hex("#3B9AFC"), 24))
        << "the selection border over the tiles";
    view->setIsSelected(false);

    drag(298, 598);
    EXPECT_NEAR(source->duration(), 60, 1e-3);
    shown = 0;
    for (const QLabel* tile : view->thumbViews())
        shown += tile->isVisible();
    EXPECT_EQ(shown, 6) << "placed again after the trim";

    // While the timeline is busy the tiles wait; idle again, they follow.
    view->setOperateType(1);
    view->setClipWidth(124);
    view->setOperateType(0);
    EXPECT_EQ(view->thumbViews().size(), 8);
}

TEST_F(ClipViewTest, ATrimUnderWayIsDrawnAtTheNewWidth)
{
    auto shape = EditorSourceMakers::shape(10, 20);
    SourceView* view = place(shape);
    ASSERT_TRUE(view);
    const QColor yellow = hex("#FFDA52");
    EXPECT_FALSE(vdtest::closeColour(shot().pixelColor(350, kClipTop + 30), tinted(yellow), 6));
    press(298);
    moveTo(350);
    moveTo(398);
    const QImage during = shot();
    EXPECT_TRUE(view->isDraging());
    EXPECT_TRUE(vdtest::closeColour(during.pixelColor(350, kClipTop + 30), tinted(yellow), 6));
    EXPECT_TRUE(vdtest::closeColour(during.pixelColor(399, kClipTop + 20), yellow, 24)) << "the moved edge";
    release(398);
    EXPECT_NEAR(shape->duration(), 30, 1e-4);
}

TEST_F(ClipViewTest, BadGeometryAndViewsThatGoAwayMidGestureDoNotCrash)
{
    auto text = EditorSourceMakers::text(10, 20);
    SourceView* view = place(text);
    ASSERT_TRUE(view);
    view->setFrame(QRectF(0, 0, std::nan(""), 10));
    EXPECT_EQ(view->frame().width(), 1);
    view->setFrame(QRectF(0, 0, std::numeric_limits<double>::infinity(), 10));
    EXPECT_EQ(view->frame().width(), 1);
    view->setFrame(QRectF(1e12, 0, 1e12, 10));
    EXPECT_EQ(view->frame().width(), 1e12) << "the exact frame is kept";

    auto zero = EditorSourceMakers::text(50, 0);
    SourceView* zeroView = place(zero);
    ASSERT_TRUE(zeroView);
    zeroView->setPixPerSeconds(0);
    press(500);
    release(500);

    // A handler that removes the view it reports.
    view->setFrame(QRectF(100, kClipTop, 200, kClipHeight));
    view->setPixPerSeconds(kRate);
    QPointer<SourceView> watched(view);
    view->setClipHander([](SourceView* trimmed, int) { delete trimmed; });
    press(298);
    ASSERT_FALSE(CursorManager::defaultManager().objectsForView(view).isEmpty()) << "hovered: edge cursors";
    const qsizetype orphans = CursorManager::defaultManager().objectsForView(nullptr).size();
    moveTo(320);
    EXPECT_FALSE(watched);
    release(320);
    EXPECT_EQ(CursorManager::defaultManager().objectsForView(nullptr).size(), orphans)
        << "its cursor rectangles went with it";
}

} // namespace

} // namespace app

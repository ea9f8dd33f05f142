#include "app/editor/timeline/ClipEdgeTrim.h"
#include "app/editor/timeline/ClipLabels.h"
#include "app/editor/timeline/PhotoSourceTrackView.h"
#include "app/editor/timeline/SourceView.h"

#include "EditorSourceMakers.h"

#include "engine/model/QVAudioSource.h"
#include "engine/model/QVVideoSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app {

namespace {

using vdtest::EditorSourceMakers;

engine::QVSourcePtr audio(std::int32_t subType)
{
    auto source = engine::QVAudioSource::sourceWithFilePath(QStringLiteral("/nowhere/a.m4a"), false);
    source->setSubType(subType);
    return source;
}

TEST(ClipViewRulesTest, KindCodesFollowTheSourceTypeSubTypeAndCustomType)
{
    struct Case
    {
        const char* name;
        engine::QVSourcePtr source;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"text", EditorSourceMakers::text(0, 1), SourceView::TextKind},
        {"shape: a drawing marked as one", EditorSourceMakers::shape(0, 1), SourceView::ShapeKind},
        {"shape mark on a sticker still a shape",
         EditorSourceMakers::image(engine::QVSource::StickerSubType, "kImageShapeType", 0, 1), SourceView::ShapeKind},
        {"drawing", EditorSourceMakers::drawing(0, 1), SourceView::DrawingKind},
        {"drawing without a mark", EditorSourceMakers::image(engine::QVSource::DrawingSubType, {}, 0, 1),
         SourceView::DrawingKind},
        {"sticker", EditorSourceMakers::image(engine::QVSource::StickerSubType, {}, 0, 1), SourceView::StickerKind},
        {"photo", EditorSourceMakers::image(engine::QVSource::ClipSubType, {}, 0, 1), SourceView::PhotoKind},
        {"image of another sub-kind", EditorSourceMakers::image(7, {}, 0, 1), SourceView::OtherKind},
        {"music", audio(engine::QVSource::MusicSubType), SourceView::MusicKind},
        {"audio without a sub-kind is music", audio(0), SourceView::MusicKind},
        {"voice-over", audio(engine::QVSource::VoiceSubType), SourceView::VoiceOverKind},
        {"audio of sub-kind 7", audio(7), SourceView::OtherKind},
        {"video", engine::QVVideoSource::sourceWithFilePath(QStringLiteral("/nowhere/v.mp4"), false),
         SourceView::VideoKind},
        {"none", nullptr, SourceView::OtherKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SourceView::sourceTypeWithSource(c.source), c.kind);
    }
}

TEST(ClipViewRulesTest, APressGrabsAnEdgeWithinTenPointsAndTheNearerOneOnANarrowClip)
{
    struct Case
    {
        const char* name;
        float x;
        float width;
        double trimLocation;
        double duration;
        float originalDuration;
        std::int32_t grabbed;
    };
    // A narrow clip 12 points wide: the nearer edge, a tie to the right,
    // and an edge within a second of its media's end hands over.
    const Case cases[] = {
        {"wide, at 10: head", 10, 100, 5, 10, 60, SourceView::LeftEdge},
        {"wide, at 90: tail", 90, 100, 5, 10, 60, SourceView::RightEdge},
        {"wide, at 10.5: body", 10.5f, 100, 5, 10, 60, SourceView::Middle},
        {"wide, at 0: head even at the media's start", 0, 100, 0, 10, 60, SourceView::LeftEdge},
        {"narrow at 5: head", 5, 12, 5, 10, 60, SourceView::LeftEdge},
        {"narrow at 5, in-point below 1 s: tail", 5, 12, 0.5, 10, 60, SourceView::RightEdge},
        {"narrow at 6: tie to the tail", 6, 12, 5, 10, 60, SourceView::RightEdge},
        {"narrow at 6, out-point at the media's end: head", 6, 12, 5, 10, 15.5f, SourceView::LeftEdge},
        {"narrow at 7: tail", 7, 12, 5, 10, 60, SourceView::RightEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = audio(engine::QVSource::MusicSubType);
        source->setOriginalDuration(c.originalDuration);
        source->setDuration(c.duration);
        source->setTrimLocation(c.trimLocation);
        EXPECT_EQ(SourceView::controlTypeForPress(c.x, c.width, *source), c.grabbed);
    }
}

TEST(ClipViewRulesTest, LabelsShowTheLengthAtItsSpeedAndTheRangeInTheMedia)
{
    struct Length
    {
        double duration;
        double speed;
        const char* text;
    };
    const Length lengths[] = {
        {75, 1, "1m15s"},   {30, 1, "30.0s"},  {3600, 1, "1h0m0s"}, {3725, 2, "31m2s"}, {60, 1, "60.0s"},
        {0, 1, "0.0s"},     {90, 2, "45.0s"},  {7322, 1, "2h2m2s"}, {10, 0, "10.0s"},   {10, std::nan(""), "10.0s"},
        {std::nan(""), 1, "0.0s"},
    };
    for (const Length& c : lengths) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClipLabels::durationText(c.duration, c.speed), c.text);
    }
    struct Range
    {
        double trimLocation;
        double duration;
        const char* text;
    };
    const Range ranges[] = {
        {0, 3599.5, "00:00 - 59:59"},          {0, 3600, "00:00:00 - 01:00:00"},
        {59.9, 0.2, "00:59 - 01:00"},          {3599.5, 1, "00:59:59 - 01:00:00"},
        {61, 3600, "00:01:01 - 01:01:01"},     {0, 0, "00:00 - 00:00"},
        {std::nan(""), 5, "00:00 - 00:00"},    {-3, 2, "00:00 - 00:00"},
    };
    for (const Range& c : ranges) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClipLabels::rangeText(c.trimLocation, c.duration), c.text);
    }
    EXPECT_EQ(ClipLabels::speedText(1.5), "1.5x");
}

TEST(ClipViewRulesTest, NamesComeFromTheFileAndTheShapeStyle)
{
    EXPECT_EQ(ClipLabels::decodedFileName("/music/My%20Song.mp3"), "My Song.mp3");
    EXPECT_EQ(ClipLabels::decodedFileName("/music/100%.mp3"), "");
    EXPECT_EQ(ClipLabels::decodedFileName("/music/%zz.mp3"), "");
    EXPECT_EQ(ClipLabels::decodedFileName("/music/%FF.mp3"), "") << "an escape that is no UTF-8";
    EXPECT_EQ(ClipLabels::decodedFileName("/music/%C3%A9t%C3%A9.mp3"), QString::fromUtf8("été.mp3"));
    EXPECT_EQ(ClipLabels::decodedFileName(""), "");
    EXPECT_EQ(ClipLabels::fileName("/stickers/a%20b.png"), "a%20b.png");
    EXPECT_EQ(ClipLabels::fileName(""), "");

    struct Shape
    {
        std::int64_t style;
        const char* key;
        const char* icon;
    };
    const Shape shapes[] = {
        {0, "Rectangle", "edit_ic_shape_rectangle.pdf"}, {1, "Oval", "edit_ic_shape_circle.pdf"},
        {2, "Arrow", "edit_ic_shape_arrow.pdf"},         {3, "Line", "edit_ic_shape_line.pdf"},
        {7, "Rectangle", "edit_ic_shape_rectangle.pdf"}, {-1, "Rectangle", "edit_ic_shape_rectangle.pdf"},
    };
    for (const Shape& c : shapes) {
        SCOPED_TRACE(c.style);
        const int index = ClipLabels::shapeIndex(c.style);
        EXPECT_EQ(ClipLabels::shapeKey(index), c.key);
        EXPECT_EQ(ClipLabels::shapeIcon(index), c.icon);
    }
}

TEST(ClipViewRulesTest, EdgeTrimsStopAtNeighboursAndKeepHalfASecond)
{
    // A clip from 100 to 200 at 10 points a second: half a second is 5.
    const float shortest = 5;
    struct Case
    {
        const char* name;
        bool left;
        float step;
        double limit;
        float edge;
    };
    const double none = ClipEdgeTrim::kNoUpperLimit;
    const Case cases[] = {
        {"left, free", true, -30, 0, 70},
        {"left, past the clip before", true, -80, 60, 60},
        {"left, past the right edge", true, 500, 0, 195},
        {"left: the clip before wins over half a second", true, 500, 198, 198},
        {"right, free", false, 30, none, 230},
        {"right, past the clip after", false, 80, 250, 250},
        {"right, past the left edge", false, -500, none, 105},
        {"right: half a second wins over the clip after", false, -500, 102, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float edge = c.left ? ClipEdgeTrim::trimmedLeft(100, 200, c.step, float(c.limit), shortest)
                                  : ClipEdgeTrim::trimmedRight(100, 200, c.step, c.limit, shortest);
        EXPECT_FLOAT_EQ(edge, c.edge);
    }
}

TEST(ClipViewRulesTest, PhotoTilesKeepTheProportionsAndFollowTheVisibleWidth)
{
    EXPECT_EQ(PhotoSourceTrackView::thumbSize(QSizeF(1000, 500)), QSizeF(124, 62));
    EXPECT_EQ(PhotoSourceTrackView::thumbSize(QSizeF()), QSizeF(62, 62));
    EXPECT_EQ(PhotoSourceTrackView::thumbSize(QSizeF(100, 0)), QSizeF(62, 62));
    EXPECT_EQ(PhotoSourceTrackView::poolSize(620, 124), 12);
    EXPECT_EQ(PhotoSourceTrackView::poolSize(0, 124), 7);
    EXPECT_EQ(PhotoSourceTrackView::poolSize(std::nanf(""), 124), 7);
    EXPECT_LE(PhotoSourceTrackView::poolSize(1e30f, 124), 4096);

    using Range = PhotoSourceTrackView::TileRange;
    // 124-point tiles at 62 points a second: two seconds a tile.
    struct Case
    {
        const char* name;
        double start;
        double end;
        float originTime;
        float clipWidth;
        double pixPerSeconds;
        std::optional<Range> range;
    };
    const Case cases[] = {
        {"all in view: one spare tile past the end", 0, 10, 0, 1000, 62, Range{0, 6}},
        {"starting left of the window: from the tile before the one at its edge", 0, 100, 9, 124, 62, Range{3, 6}},
        {"ending inside the window", 10, 15, 0, 1240, 62, Range{0, 3}},
        {"after the window", 50, 60, 0, 620, 62, std::nullopt},
        {"before the window", 0, 5, 6, 620, 62, std::nullopt},
        {"not laid out yet", 0, 10, 0, 620, 0.001, std::nullopt},
        {"a zero-length clip", 4, 4, 0, 620, 62, Range{0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhotoSourceTrackView::tilesToPlace(c.start, c.end, c.originTime, c.clipWidth, c.pixPerSeconds, 124),
                  c.range);
    }
}

} // namespace

} // namespace app

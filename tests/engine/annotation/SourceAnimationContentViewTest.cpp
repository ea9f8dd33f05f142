#include "engine/annotation/QVSourceAnimationContentView.h"
#include "engine/annotation/QVSourceAnimationView.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVTextSource.h"

#include "platform/media/GifWriter.h"

#include "tests/support/Images.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace engine;

namespace {

const QColor srcAnimContentBlue(0, 0, 255);

// A 10 s text source of white text on a blue field over `rect`.
std::shared_ptr<QVTextSource> srcAnimContentText(const QRectF& rect,
                                                 const QString& string = QStringLiteral("Hi"))
{
    auto text = QVTextSource::create();
    text->setText(string);
    text->setDuration(10);
    text->setBaseFrame(rect);
    text->setScalePoint(QPointF(1, 1));
    QVTextParameter& look = *text->parameter()->textParameter();
    look.setTextFont(QVTextParameter::defaultFont(30));
    look.setTextColor(Qt::white);
    look.setFieldColor(srcAnimContentBlue);
    return text;
}

std::shared_ptr<QVImageSource> srcAnimContentSticker(const QRectF& rect, const QImage& image)
{
    auto sticker = QVImageSource::create();
    sticker->setSubType(QVSource::StickerSubType);
    sticker->setDuration(10);
    sticker->setBaseFrame(rect);
    sticker->setScalePoint(QPointF(1, 1));
    sticker->setImage(image);
    return sticker;
}

// Pixels of `picture` for which `test` holds, in the columns [left, right).
int srcAnimContentCount(const QImage& picture, int left, int right, const std::function<bool(QColor)>& test)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, picture.width()); ++x)
            count += test(picture.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

bool srcAnimContentWhite(QColor c)
{
    return c.alpha() > 200 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

} // namespace

TEST(SourceAnimationContentView, TurningTextsGetSquareMarginsOthersNone)
{
    auto turningWide = srcAnimContentText(QRectF(10, 20, 200, 50));
    turningWide->animation()->setAnimationType(QVAnimation::Cycle);
    turningWide->animation()->setAnimationTypeCycleType(CycleTypePositiveRotateZ);
    auto turningTall = srcAnimContentText(QRectF(10, 20, 50, 200));
    turningTall->animation()->setAnimationType(QVAnimation::Cycle);
    turningTall->animation()->setAnimationTypeCycleType(CycleTypeReverseRotateZ);
    auto spinning = srcAnimContentText(QRectF(10, 20, 200, 50));
    spinning->animation()->setAnimationType(QVAnimation::SpecialText);
    spinning->animation()->setSpecialTextType(SpecialTextTypeCyclicRotation);
    auto seesaw = srcAnimContentText(QRectF(10, 20, 200, 50));
    seesaw->animation()->setAnimationType(QVAnimation::Cycle);
    seesaw->animation()->setAnimationTypeCycleType(CycleTypeSeesaw);
    auto sticker = srcAnimContentSticker(QRectF(10, 20, 200, 50), vdtest::filledImage(Qt::red, QSize(4, 1)));
    sticker->animation()->setAnimationType(QVAnimation::Cycle);
    sticker->animation()->setAnimationTypeCycleType(CycleTypePositiveRotateZ);

    struct Case
    {
        const char* name;
        std::shared_ptr<QVSource> source;
        QMarginsF insets; // left, top, right, bottom
        QRectF frame;
        QRectF inside;
    };
    const Case cases[] = {
        {"wide turn", turningWide, QMarginsF(0, 75, 0, 75), QRectF(10, -55, 200, 200),
         QRectF(0, 75, 200, 50)},
        {"tall turn", turningTall, QMarginsF(75, 0, 75, 0), QRectF(-65, 20, 200, 200),
         QRectF(75, 0, 50, 200)},
        {"turning text", spinning, QMarginsF(0, 75, 0, 75), QRectF(10, -55, 200, 200),
         QRectF(0, 75, 200, 50)},
        {"seesaw", seesaw, QMarginsF(), QRectF(10, 20, 200, 50), QRectF(0, 0, 200, 50)},
        {"sticker", sticker, QMarginsF(), QRectF(10, 20, 200, 50), QRectF(0, 0, 200, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSourceAnimationContentView view(c.source->baseFrame());
        view.setSource(c.source);
        EXPECT_EQ(view.contentEdgeInsets(), c.insets);
        EXPECT_EQ(view.frame(), c.frame);
        // At the cycle's start the view rests in place (a turn by none).
        EXPECT_EQ(view.animationView()->convertRect(view.animationView()->bounds(), &view), c.inside);
        EXPECT_EQ(view.animationView()->previewFrame(), c.inside);
        EXPECT_EQ(view.animationView()->state(), QVSourceAnimationView::kOffscreenState);
        EXPECT_EQ(view.screenshot().size(), c.frame.size().toSize());
    }

    // Other kinds are not laid out and show nothing.
    auto plain = QVSource::create();
    QVSourceAnimationContentView other(QRectF(0, 0, 40, 30));
    other.setContentEdgeInsets(QMarginsF(1, 2, 3, 4));
    other.setSource(plain);
    other.updateWithTime(1);
    EXPECT_EQ(other.contentEdgeInsets(), QMarginsF(1, 2, 3, 4));
    EXPECT_EQ(other.animationView()->frame(), QRectF());
    EXPECT_EQ(srcAnimContentCount(other.screenshot(), 0, 40, [](QColor c) { return c.alpha() > 0; }), 0);

    // An image used as a clip is laid out but not drawn.
    auto clip = srcAnimContentSticker(QRectF(0, 0, 40, 30), vdtest::filledImage(Qt::red, QSize(4, 3)));
    clip->setSubType(QVSource::ClipSubType);
    QVSourceAnimationContentView clipView(clip->baseFrame());
    clipView.setSource(clip);
    clipView.updateWithTime(1);
    EXPECT_EQ(clipView.animationView()->frame(), QRectF(0, 0, 40, 30));
    EXPECT_EQ(srcAnimContentCount(clipView.screenshot(), 0, 40, [](QColor c) { return c.alpha() > 0; }), 0);
}

TEST(SourceAnimationContentView, GifFramesStepEveryThreeHundredthsFromTheFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frames.gif"));
    {
        // The file's own delays (0.1 s) play no part.
        platform::media::GifWriter writer(path);
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
            ASSERT_TRUE(writer.addFrame(vdtest::filledImage(colour, QSize(20, 20)), 0.1));
        ASSERT_TRUE(writer.finish());
    }
    auto gif = QVImageSource::sourceWithFilePath(path);
    gif->setSubType(QVSource::StickerSubType);
    gif->setDuration(10);
    gif->setBaseFrame(QRectF(0, 0, 20, 20));
    gif->setScalePoint(QPointF(1, 1));
    gif->setUp(true);
    ASSERT_EQ(gif->gifImageArray().size(), 3);

    QVSourceAnimationContentView view(gif->baseFrame());
    view.setSource(gif);
    const struct
    {
        double time;
        QColor colour;
    } cases[] = {
        {0, Qt::red},   {0.03, Qt::green},  {0.06, Qt::blue},
        {0.1, Qt::red}, {0.125, Qt::green}, {-0.05, Qt::red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        view.updateWithTime(c.time);
        EXPECT_DOUBLE_EQ(view.currentTime(), c.time);
        EXPECT_TRUE(vdtest::closeColour(view.screenshot().pixelColor(10, 10), c.colour, 8));
    }

    // Without frames the source's own picture shows.
    gif->setGifImageArray({});
    gif->setImage(vdtest::filledImage(Qt::yellow, QSize(20, 20)));
    view.updateWithTime(0.03);
    EXPECT_TRUE(vdtest::closeColour(view.screenshot().pixelColor(10, 10), Qt::yellow, 8));
}

TEST(SourceAnimationContentView, StickersAndDrawingsWipeInBehindASoftBandAndFadeWithTheAlphaType)
{
    // Left half red, right half green: the fitted picture must not be mirrored.
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(100, 0, 100, 100, Qt::green);
    for (QVSource::SubType kind : {QVSource::StickerSubType, QVSource::DrawingSubType}) {
        SCOPED_TRACE(kind);
        auto sticker = srcAnimContentSticker(QRectF(0, 0, 200, 100), picture);
        sticker->setSubType(kind);
        QVAnimation& record = *sticker->animation();
        record.setAnimationType(QVAnimation::EntranceAndExit);
        record.setInAnimationTypeBaseType(BaseTypeScrollUp);
        record.setOutAnimationTypeBaseType(BaseTypeAlpha);
        record.setInAnimationDuration(1);
        record.setOutAnimationDuration(2);

        QVSourceAnimationContentView view(sticker->baseFrame());
        view.setSource(sticker);
        // At 0.6 of an upward wipe of a 100-high view: opaque up to y = 10
        // (counted from the bottom), clear from y = 60.
        view.updateWithTime(0.6);
        QImage shot = view.screenshot();
        ASSERT_EQ(shot.size(), QSize(200, 100));
        const auto alphaAt = [&](int x, int yUp) {
            return shot.pixelColor(x, 99 - yUp).alpha();
        };
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(50, 99 - 5), Qt::red, 4));
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(150, 99 - 5), Qt::green, 4));
        EXPECT_EQ(alphaAt(50, 5), 255);
        EXPECT_NEAR(alphaAt(50, 35), 128, 8);
        EXPECT_EQ(alphaAt(150, 70), 0);
        EXPECT_EQ(alphaAt(50, 95), 0);

        // At rest, whole; half-way through the exit's fade, 0.7 opaque.
        view.updateWithTime(5);
        shot = view.screenshot();
        EXPECT_EQ(alphaAt(50, 95), 255);
        view.updateWithTime(9);
        shot = view.screenshot();
        EXPECT_NEAR(alphaAt(50, 50), int(0.7 * 255), 2);
        EXPECT_NEAR(shot.pixelColor(50, 50).redF(), 1.0, 0.02);
    }
}

TEST(SourceAnimationContentView, PrinterTypesTheTextOutOverItsField)
{
    auto text = srcAnimContentText(QRectF(0, 0, 300, 50), QStringLiteral("MMMM"));
    QVAnimation& record = *text->animation();
    record.setAnimationType(QVAnimation::SpecialText);
    record.setSpecialTextType(SpecialTypePrinter);
    record.setSpecialTextDuration(2);

    QVSourceAnimationContentView view(text->baseFrame());
    view.setSource(text);
    const auto white = [&](int left, int right) {
        return srcAnimContentCount(view.screenshot(), left, right, srcAnimContentWhite);
    };
    // The printed text's two halves.
    view.updateWithTime(5);
    QImage whole = view.screenshot();
    int lastWhite = 0;
    for (int x = 0; x < whole.width(); ++x) {
        if (srcAnimContentCount(whole, x, x + 1, srcAnimContentWhite) > 0)
            lastWhite = x;
    }
    ASSERT_GT(lastWhite, 40);
    const int half = lastWhite / 2;
    ASSERT_GT(white(0, half), 20);
    ASSERT_GT(white(half + 4, lastWhite + 1), 20);
    EXPECT_TRUE(vdtest::closeColour(whole.pixelColor(299, 49), srcAnimContentBlue, 2));

    view.updateWithTime(0);
    EXPECT_EQ(white(0, 300), 0);
    EXPECT_TRUE(vdtest::closeColour(view.screenshot().pixelColor(5, 5), srcAnimContentBlue, 2));
    // Half the time, half the characters.
    view.updateWithTime(1);
    EXPECT_GT(white(0, half), 20);
    EXPECT_EQ(white(half + 4, 300), 0);
}

TEST(SourceAnimationContentView, TurningTextKeepsItsEndsInsideThePicture)
{
    for (bool special : {false, true}) {
        SCOPED_TRACE(special);
        auto text = srcAnimContentText(QRectF(0, 0, 200, 50));
        QVAnimation& record = *text->animation();
        if (special) {
            record.setAnimationType(QVAnimation::SpecialText);
            record.setSpecialTextType(SpecialTextTypeCyclicRotation);
            record.setSpecialTextDuration(4);
        } else {
            record.setAnimationType(QVAnimation::Cycle);
            record.setAnimationTypeCycleType(CycleTypePositiveRotateZ);
            record.setCycleAnimationDuration(4);
        }
        QVSourceAnimationContentView view(text->baseFrame());
        view.setSource(text);
        // A quarter turn stands the field upright in the middle of the square.
        view.updateWithTime(1);
        const QImage shot = view.screenshot();
        ASSERT_EQ(shot.size(), QSize(200, 200));
        for (const QPoint p : {QPoint(100, 2), QPoint(100, 197), QPoint(80, 100), QPoint(119, 100)})
            EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(p), srcAnimContentBlue, 2))
                << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(10, 100), QPoint(190, 100), QPoint(70, 2)})
            EXPECT_EQ(shot.pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
        // The text turns with its field.
        EXPECT_GT(srcAnimContentCount(shot, 75, 125, srcAnimContentWhite), 20);
    }
}

TEST(SourceAnimationContentView, BlurTypesBlurTheSnapshotMostAtTheFarEndOfTheirPhase)
{
    QImage block(40, 40, QImage::Format_ARGB32);
    block.fill(Qt::transparent);
    QPainter(&block).fillRect(10, 10, 20, 20, Qt::white);
    auto sticker = srcAnimContentSticker(QRectF(0, 0, 40, 40), block);
    QVAnimation& record = *sticker->animation();
    record.setAnimationType(QVAnimation::EntranceAndExit);
    record.setInAnimationDuration(1);
    record.setOutAnimationDuration(1);

    QVSourceAnimationContentView view(sticker->baseFrame());
    view.setSource(sticker);
    view.updateWithTime(5);
    const QImage sharp = view.screenshot();
    ASSERT_EQ(sharp.pixelColor(20, 10).alpha(), 255);
    ASSERT_EQ(sharp.pixelColor(20, 5).alpha(), 0);

    for (std::int64_t type : {BaseTypeBlur, BaseTypeHorizentalBlur}) {
        SCOPED_TRACE(type);
        record.setInAnimationTypeBaseType(type);
        record.setOutAnimationTypeBaseType(type);
        // Half-way through the entrance and the exit the block's top edge is soft.
        for (double time : {0.5, 9.5}) {
            view.updateWithTime(time);
            const QImage shot = view.screenshot();
            EXPECT_EQ(shot.size(), QSize(40, 40)) << time;
            EXPECT_LT(shot.pixelColor(20, 10).alpha(), 200) << time;
            EXPECT_GT(shot.pixelColor(20, 5).alpha(), 0) << time;
        }
        // The entrance ends sharp and the exit starts sharp.
        for (double time : {1.0, 9.0}) {
            view.updateWithTime(time);
            EXPECT_EQ(view.screenshot(), sharp) << time;
        }
    }

    // The plain blur is widest where the entrance starts and the exit ends.
    record.setInAnimationTypeBaseType(BaseTypeBlur);
    record.setOutAnimationTypeBaseType(BaseTypeBlur);
    const auto centreAlpha = [&](double time) {
        view.updateWithTime(time);
        return view.screenshot().pixelColor(20, 20).alpha();
    };
    EXPECT_LT(centreAlpha(0), centreAlpha(0.5));
    EXPECT_LT(centreAlpha(10), centreAlpha(9.5));
    EXPECT_LT(centreAlpha(0.5), 255);

    // Any other type: the snapshot as it is.
    record.setInAnimationTypeBaseType(BaseTypeEnlarge);
    view.updateWithTime(1);
    EXPECT_EQ(view.screenshot(), sharp);
}

TEST(SourceAnimationContentView, OutlinedTextGetsAWideOutlineUnderItsFillAndNoFieldWithoutAColour)
{
    auto text = srcAnimContentText(QRectF(0, 0, 200, 60), QStringLiteral("Hi"));
    QVTextParameter& look = *text->parameter()->textParameter();
    look.setFieldColor(QColor());
    QVSourceAnimationContentView view(text->baseFrame());
    view.setSource(text);
    view.updateWithTime(1);
    const auto red = [](QColor c) {
        return c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    QImage plain = view.screenshot();
    const int plainWhite = srcAnimContentCount(plain, 0, 200, srcAnimContentWhite);
    ASSERT_GT(plainWhite, 20);
    EXPECT_EQ(srcAnimContentCount(plain, 0, 200, red), 0);
    EXPECT_EQ(plain.pixelColor(199, 59).alpha(), 0);

    // A thickness of 1 is an outline 0.3 of the font size wide, the glyphs filled over it.
    look.setOutlineColor(Qt::red);
    look.setThickness(1);
    view.updateWithTime(1);
    const QImage outlined = view.screenshot();
    EXPECT_GT(srcAnimContentCount(outlined, 0, 200, red), plainWhite);
    EXPECT_GT(srcAnimContentCount(outlined, 0, 200, srcAnimContentWhite), plainWhite / 2);
}

TEST(SourceAnimationContentView, CallsFromAnotherThreadRunOnTheMainThread)
{
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    auto sticker = srcAnimContentSticker(QRectF(0, 0, 40, 20), picture);
    sticker->animation()->setAnimationType(QVAnimation::EntranceAndExit);
    sticker->animation()->setInAnimationTypeBaseType(BaseTypeAlpha);
    QVSourceAnimationContentView view(sticker->baseFrame());

    QImage fromWorker;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        view.setSource(sticker);
        view.updateWithTime(0.5);
        fromWorker = view.screenshot();
        done = true;
    });
    const bool finished = vdtest::waitUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    view.updateWithTime(0.5);
    EXPECT_EQ(fromWorker, view.screenshot());
    EXPECT_NEAR(fromWorker.pixelColor(20, 10).alphaF(), 0.7, 0.01);
}

#include "engine/metal/QVMetalImageHVFlipFilter.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageView.h"

#include "MetalTestSupport.h"
#include "support/Images.h"
#include "support/QtApp.h"

#include <QPainter>

#include <atomic>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// 64 x 32: red on the left, green on the right.
QImage twoHalvesPicture()
{
    QImage picture(64, 32, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QPainter(&picture).fillRect(0, 0, 32, 32, Qt::red);
    return picture;
}

// A shown view's picture at a point (a view never shown grabs black).
bool viewShows(QVMetalImageView& view, QPoint at, const QColor& colour)
{
    return vdtest::closeColour(view.grab().toImage().pixelColor(at), colour, 2);
}

} // namespace

TEST(MetalImageView, ShowsAChainsOutputFittedOverItsBackgroundColour)
{
    VD_REQUIRE_METAL_DEVICE();
    QVMetalImageView view(QRect(50, 50, 200, 200));
    view.setClearColor(Qt::black);
    view.setBgColor(Qt::blue);
    ASSERT_NE(view.target(), nullptr);
    view.show();

    // The chain mirrors the picture across; fitted into the view it covers
    // y 50 to 150, with bars of the background colour above and below.
    const auto source = QVMetalImageInput::initWithImage(twoHalvesPicture());
    const auto mirror = QVMetalImageOutput::make<QVMetalImageHVFlipFilter>();
    ASSERT_TRUE(source && mirror);
    mirror->setIsHorizentalMirror(true);
    source->addTarget(mirror);
    mirror->addTarget(view.target());
    const vdtest::metal::ChainResult result = vdtest::metal::processChain(source);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.caller, view.target().get());
    EXPECT_EQ(view.target()->shownTexture(), mirror->outputTexture());

    const QImage shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(200, 200));
    for (const auto& [at, colour] : {std::pair{QPoint(20, 100), QColor(Qt::green)},
                                     {QPoint(95, 55), QColor(Qt::green)},
                                     {QPoint(105, 145), QColor(Qt::red)},
                                     {QPoint(180, 100), QColor(Qt::red)},
                                     {QPoint(100, 45), QColor(Qt::blue)},
                                     {QPoint(100, 155), QColor(Qt::blue)},
                                     {QPoint(2, 2), QColor(Qt::blue)}}) {
        SCOPED_TRACE(testing::Message() << at.x() << ", " << at.y());
        EXPECT_TRUE(vdtest::closeColour(shot.pixelColor(at), colour, 2))
            << shot.pixelColor(at).name().toStdString();
    }

    // Cleared and rendered again, it shows its colours only; a background
    // colour with alpha lets the clear colour through.
    view.clearAllTextures();
    std::atomic<int> calls{0};
    view.processImageWithHander([&](QVMetalImageOutput&) { ++calls; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return calls == 1; }));
    EXPECT_EQ(view.target()->shownTexture(), nullptr);
    EXPECT_TRUE(viewShows(view, QPoint(100, 100), Qt::blue));
    view.setClearColor(Qt::red);
    view.setBgColor(QColor(0, 0, 255, 128));
    EXPECT_TRUE(viewShows(view, QPoint(100, 100), QColor(127, 0, 128)));
}

TEST(MetalImageView, ATransparentPictureShowsTheBackgroundThrough)
{
    VD_REQUIRE_METAL_DEVICE();
    QVMetalImageView view(QRect(50, 50, 100, 100));
    view.setClearColor(Qt::black);
    view.setBgColor(Qt::white);
    ASSERT_NE(view.target(), nullptr);
    view.show();
    const auto source =
        QVMetalImageInput::initWithImage(vdtest::metal::makeFilledImage(10, 10, qRgba(255, 0, 0, 64)));
    ASSERT_NE(source, nullptr);
    source->addTarget(view.target());
    ASSERT_EQ(vdtest::metal::processChain(source).calls, 1);
    EXPECT_TRUE(viewShows(view, QPoint(50, 50), QColor(255, 191, 191)));
}

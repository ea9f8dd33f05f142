#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"
#include "platform/gl/VitrelView.h"

#include "support/Images.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <gtest/gtest.h>

using namespace platform::gl;

TEST(VitrelView, ShowsThePictureFittedOverItsBackground)
{
    REQUIRE_OPENGL();
    // A wide picture, its top half red and its bottom half green, in a
    // square view: bands of background above and below.
    QImage source(80, 40, QImage::Format_RGB32);
    source.fill(Qt::green);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x)
            source.setPixel(x, y, qRgb(255, 0, 0));
    }
    VitrelView view;
    view.resize(200, 200);
    view.setBackgroundColor(Qt::blue);
    vdtest::moveClearOfPointer(&view);
    ASSERT_TRUE(vdtest::showPassive(&view));
    VitrelPicture picture(source);
    picture.addTarget(view.target());
    ASSERT_TRUE(picture.processImage());
    ASSERT_TRUE(vdtest::waitUntil([&] { return view.inputSize() == QSize(80, 40); }));

    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(200, 200) * view.devicePixelRatio());
    struct Place
    {
        QPoint point;
        QColor colour;
    };
    // The picture fills 200 x 100 from y 50.
    for (const Place& place : {Place{{100, 20}, Qt::blue}, Place{{100, 180}, Qt::blue}, Place{{5, 60}, Qt::red},
                               Place{{195, 95}, Qt::red}, Place{{100, 105}, Qt::green}, Place{{5, 145}, Qt::green}}) {
        const QColor got = shown.pixelColor(place.point * view.devicePixelRatio());
        EXPECT_TRUE(vdtest::closeColour(got, place.colour, 2))
            << place.point.x() << "," << place.point.y() << ": " << got.name().toStdString();
    }
}

TEST(VitrelView, TargetThatOutlivesItsViewDropsPicturesAndGivesThemBack)
{
    REQUIRE_OPENGL();
    auto view = std::make_unique<VitrelView>();
    VitrelInputPtr target = view->target();
    view.reset();

    auto filter = std::make_shared<VitrelFilter>();
    filter->forceProcessingAtSize({29, 31});
    filter->addTarget(target);
    VitrelPicture picture(vdtest::filledImage(Qt::red, {8, 8}));
    picture.addTarget(filter);
    for (int frame = 0; frame < 2; ++frame)
        ASSERT_TRUE(picture.processImage());
    const VitrelFramebufferPtr shown = filter->framebufferForOutput();
    ASSERT_TRUE(shown);

    VitrelFramebufferCache& cache = VitrelContext::sharedImageProcessingContext()->framebufferCache();
    VitrelFramebufferPtr fetched = cache.fetchFramebufferForSize({29, 31});
    EXPECT_NE(fetched, shown) << "handed out while the target holds it";
    fetched->unlock();

    filter->removeAllTargets();
    target.reset();
    fetched = cache.fetchFramebufferForSize({29, 31});
    EXPECT_TRUE(fetched == shown || cache.fetchFramebufferForSize({29, 31}) == shown)
        << "the target's last picture did not go back to the cache";
}

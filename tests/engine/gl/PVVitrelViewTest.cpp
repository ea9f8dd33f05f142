#include "engine/gl/PVVitrelPicture.h"
#include "engine/gl/PVVitrelView.h"

#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelFramebuffer.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <gtest/gtest.h>

using engine::PVVitrelPicture;
using engine::PVVitrelView;
using namespace platform::gl;

TEST(PVVitrelView, EachViewHasAShareGroupContextOfItsOwn)
{
    REQUIRE_OPENGL();
    PVVitrelView first;
    PVVitrelView second;
    ASSERT_TRUE(first.openGLContext());
    ASSERT_TRUE(second.openGLContext());
    EXPECT_NE(first.openGLContext(), second.openGLContext());
    EXPECT_NE(first.openGLContext(), VitrelOpenGLContext::defaultContext());
    EXPECT_EQ(first.target()->openGLContext(), first.openGLContext()) << "the view answers its chains";
}

TEST(PVVitrelView, ChainInTheViewsContextShowsWhatItDrew)
{
    REQUIRE_OPENGL();
    PVVitrelView view;
    view.resize(60, 40);
    view.setBackgroundColor(Qt::black);
    vdtest::moveClearOfPointer(&view);
    ASSERT_TRUE(vdtest::showPassive(&view));

    // Two colour bands, so a flipped or misplaced picture shows.
    QImage source(60, 40, QImage::Format_RGB32);
    source.fill(QColor(30, 90, 200));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x)
            source.setPixel(x, y, qRgb(220, 140, 20));
    }
    auto picture = std::make_shared<PVVitrelPicture>(source, view.openGLContext());
    auto filter = std::make_shared<VitrelFilter>();
    filter->addTarget(view.target());
    filter->setOpenGLContext(nullptr);
    picture->addTarget(filter);
    filter->useNextFrameForImageCapture();
    ASSERT_TRUE(picture->processImage());
    const QImage drawn = filter->imageFromCurrentFramebuffer();
    EXPECT_EQ(filter->framebufferForOutput()->context(), view.openGLContext());
    EXPECT_EQ(vdtest::largestChannelDifference(drawn, source), 0);

    ASSERT_TRUE(vdtest::waitUntil([&] { return view.inputSize() == QSize(60, 40); }));
    const QImage shown = view.grab().toImage().scaled(60, 40).convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(vdtest::largestChannelDifference(shown, source), 2);
}

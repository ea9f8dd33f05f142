#include "engine/gl/PVVitrelView.h"
#include "engine/gl/VitrelKyotoFilte.h"

#include "platform/foundation/Bundle.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/VitrelPicture.h"

#include "support/Images.h"
#include "support/LookupPictures.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;

namespace {

const QStringList kLookNames{"Licorice", "Basalt", "Malachite", "Gymnopedies", "Creek",
                             "Kyoto",    "BlueVelvet", "Velde", "Rosewood", "Thames"};

QImage lookupTable(const QString& look)
{
    return QImage(platform::Bundle::mainBundle().pathForResource(QStringLiteral("lookup_") + look, QStringLiteral("png"),
                                                                 QStringLiteral("DuvivIDISource.bundle")));
}

// The largest change of a channel between neighbouring texels of one tile
// row: small for any smooth grade of the identity table.
int largestStepInsideTiles(const QImage& table)
{
    int largest = 0;
    for (int y = 0; y < table.height(); ++y) {
        for (int x = 0; x < table.width() - 1; ++x) {
            if (x % 64 == 63)
                continue;
            const QRgb a = table.pixel(x, y);
            const QRgb b = table.pixel(x + 1, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return largest;
}

// Four quadrants of different colours.
QImage quadrants(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(220, 60, 40), qRgb(40, 180, 90), qRgb(30, 70, 200), qRgb(235, 225, 170)};
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, colours[(y * 2 / size.height()) * 2 + x * 2 / size.width()]);
    }
    return picture;
}

} // namespace

TEST(LookupTables, TenDistinctTablesOfEightByEightTiles)
{
    const QImage identity = vdtest::identityLookupTable();
    std::vector<QImage> tables;
    for (const QString& look : kLookNames) {
        SCOPED_TRACE(look.toStdString());
        const QImage table = lookupTable(look);
        ASSERT_EQ(table.size(), QSize(512, 512));
        EXPECT_LE(largestStepInsideTiles(table), 16) << "a grade, not a scramble";
        EXPECT_GT(vdtest::largestChannelDifference(table, identity), 12);
        for (const QImage& other : tables)
            EXPECT_GT(vdtest::largestChannelDifference(table, other), 12);
        tables.push_back(table);
    }
}

TEST(VitrelKyotoFilte, MatchesTheCpuLookupOfItsTable)
{
    REQUIRE_OPENGL();
    const QImage table = lookupTable(QStringLiteral("Kyoto"));
    auto kyoto = std::make_shared<VitrelKyotoFilte>();
    ASSERT_TRUE(kyoto->hasLookupTable());
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const QImage source = vdtest::patternPicture(size);
        platform::gl::VitrelPicture picture(source);
        picture.addTarget(kyoto);
        kyoto->useNextFrameForImageCapture();
        ASSERT_TRUE(picture.processImage());
        const QImage drawn = kyoto->imageFromCurrentFramebuffer();
        EXPECT_LE(vdtest::largestChannelDifference(drawn, vdtest::lookUpPicture(table, source)), 2);
        EXPECT_GT(vdtest::largestChannelDifference(drawn, source), 12);
    }
}

TEST(PVVitrelView, ShowsTheKyotoLookOfAPictureFittedAndScaled)
{
    REQUIRE_OPENGL();
    const QImage table = lookupTable(QStringLiteral("Kyoto"));
    const QImage source = quadrants({160, 90});
    auto kyoto = std::make_shared<VitrelKyotoFilte>();
    PVVitrelView view;
    view.resize(320, 320);
    view.setBackgroundColor(QColor(255, 0, 255));
    view.setAspect(1.0);
    vdtest::moveClearOfPointer(&view);
    ASSERT_TRUE(vdtest::showPassive(&view));
    kyoto->addTarget(view.target());
    platform::gl::VitrelPicture picture(source);
    picture.addTarget(kyoto);
    ASSERT_TRUE(picture.processImage());
    ASSERT_TRUE(vdtest::waitUntil([&] { return view.inputSize() == QSize(160, 90); }));

    struct Place
    {
        QPoint point;
        QColor colour;
    };
    auto check = [&](const std::vector<Place>& places) {
        const QImage shown = view.grab().toImage();
        for (const Place& place : places) {
            const QColor got = shown.pixelColor(place.point * view.devicePixelRatio());
            EXPECT_TRUE(vdtest::closeColour(got, place.colour, 2))
                << place.point.x() << "," << place.point.y() << ": " << got.name().toStdString() << " instead of "
                << place.colour.name().toStdString();
        }
    };
    auto looked = [&](QPoint inSource) { return vdtest::lookUpColour(table, source.pixelColor(inSource)); };
    // Fitted: 320 x 180 from y 70.
    check({{{160, 30}, QColor(255, 0, 255)},
           {{160, 290}, QColor(255, 0, 255)},
           {{80, 115}, looked({40, 22})},
           {{240, 115}, looked({120, 22})},
           {{80, 205}, looked({40, 67})},
           {{240, 205}, looked({120, 67})}});

    // Half as wide about the centre: 160 x 180 from x 80.
    view.setScaleAspect({0.5, 1.0});
    check({{{40, 160}, QColor(255, 0, 255)}, {{280, 160}, QColor(255, 0, 255)}, {{120, 115}, looked({40, 22})},
           {{200, 205}, looked({120, 67})}});
}

TEST(VitrelKyotoFilte, WithoutOpenGLOnlyTheLookDrawsNothing)
{
    if (platform::gl::GLThread::isAvailable())
        GTEST_SKIP() << "runs on Qt's offscreen platform only";
    VitrelKyotoFilte kyoto;
    ASSERT_EQ(kyoto.filterCount(), 1);
    kyoto.useNextFrameForImageCapture();
    EXPECT_TRUE(kyoto.imageFromCurrentFramebuffer().isNull());
}

#include "app/editor/panels/DrawingBrush.h"
#include "app/editor/panels/DrawingCropGeometry.h"
#include "app/editor/panels/DrawingFiles.h"
#include "app/editor/panels/ImageClipManager.h"
#include "engine/model/QVImageSource.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

using app::DrawingBrush;
using app::DrawingCropGeometry;
using app::DrawingFiles;
using app::ImageClipManager;

namespace {

QImage clearPicture(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage picture(size, format);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

TEST(ImageClipManager, CutsThePaintedPixelsOutOrNothing)
{
    QImage painted = clearPicture({400, 300});
    QPainter(&painted).fillRect(QRect(QPoint(100, 40), QPoint(299, 139)), QColor(255, 0, 0, 1));
    QImage opaque(40, 20, QImage::Format_RGB32);
    opaque.fill(Qt::blue);
    QImage edges = clearPicture({10, 10});
    edges.setPixelColor(0, 0, Qt::red);
    edges.setPixelColor(9, 9, Qt::red);

    const struct
    {
        const char* name;
        QImage image;
        QRect rect;
    } cases[] = {
        {"a stroke", painted, QRect(100, 40, 200, 100)},
        {"no alpha: everything counts", opaque, QRect(0, 0, 40, 20)},
        {"painted on every edge", edges, QRect(0, 0, 10, 10)},
        {"nothing painted", clearPicture({50, 50}, QImage::Format_RGBA8888), QRect()},
        {"no picture", QImage(), QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageClipManager clip = ImageClipManager::clipImageWithImage(c.image);
        EXPECT_EQ(clip.clipRect(), c.rect);
        EXPECT_EQ(clip.clipImage().isNull(), c.rect.isNull());
        if (!c.rect.isNull()) {
            EXPECT_EQ(clip.clipImage(), c.image.copy(c.rect));
        }
    }
}

TEST(DrawingCropGeometry, TurnsTheCanvasCropIntoPointsAndProjectPixelsFromTheBottomLeft)
{
    const DrawingCropGeometry where = DrawingCropGeometry::fromCrop(QRect(100, 40, 200, 100), 600, 0.5);
    EXPECT_EQ(where.viewRect, QRectF(50, 530, 100, 50));
    EXPECT_EQ(where.baseFrame, QRectF(100, 1060, 200, 100));

    // Half points round to even: 600 - 20.5 - 50 = 529.5 -> 530; 531 / 2 = 265.5 -> 266.
    const DrawingCropGeometry odd = DrawingCropGeometry::fromCrop(QRect(0, 41, 10, 100), 600, 1);
    EXPECT_EQ(odd.viewRect.y(), 530);
    EXPECT_EQ(DrawingCropGeometry::fromCrop(QRect(0, 36, 10, 100), 600, 2).baseFrame.y(), 266);
}

TEST(DrawingBrush, ReadsPresetRadiusColourAndOpacityFromTheBrushDictionary)
{
    const struct
    {
        QVariantMap dict;
        QString preset;
        QString folder;
        float radius;
        QString color;
        float opacity;
    } cases[] = {
        {{{"brushType", "0"}, {"radius", "44"}, {"color", "#3497FF"}, {"opacity", "1"}}, "pen", "pen", 88, "#3497ff", 1},
        {{{"brushType", "1"}, {"radius", "0"}, {"opacity", "0.5"}}, "eraser", "eraser", 2, "#17e6bc", 0.5f},
        {{{"brushType", "3"}, {"brushName", "brush01"}}, "eraser", "brush01", 2, "#17e6bc", 0},
        {{}, "pen", "pen", 2, "#17e6bc", 0},
    };
    for (const auto& c : cases) {
        const DrawingBrush brush = DrawingBrush::fromDict(c.dict);
        EXPECT_EQ(brush.presetName, c.preset);
        EXPECT_EQ(brush.presetFolder, c.folder);
        EXPECT_FLOAT_EQ(brush.radius, c.radius);
        EXPECT_EQ(brush.color.name(), c.color);
        EXPECT_FLOAT_EQ(brush.opacity, c.opacity);
    }
    EXPECT_TRUE(QFileInfo::exists(DrawingBrush::presetPath("pen")));
    EXPECT_TRUE(QFileInfo::exists(DrawingBrush::presetPath("eraser")));
}

TEST(DrawingFiles, TwoDrawingsOfOneSecondKeepTwoFilesReadBackByContent)
{
    vdtest::TempHome home;
    const QString folder = home.filePath("SketchImg");
    QDir().mkpath(folder);
    QImage first = clearPicture({8, 4});
    first.setPixelColor(1, 1, QColor(255, 0, 0, 128));
    QImage second = clearPicture({6, 6});
    second.setPixelColor(2, 2, Qt::green);

    const QString wanted = DrawingFiles::wantedPath(folder);
    EXPECT_TRUE(wanted.endsWith(".jpg"));
    const DrawingFiles::Written a = DrawingFiles::writeNew(first, wanted);
    const DrawingFiles::Written b = DrawingFiles::writeNew(second, wanted);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.path, wanted);
    EXPECT_EQ(QFileInfo(b.path).fileName(), QFileInfo(wanted).completeBaseName() + " 1.jpg");

    // PNG with alpha under the ".jpg" name.
    const QImage readBack = engine::QVImageSource::imageWithPath(a.path);
    EXPECT_EQ(readBack.size(), first.size());
    EXPECT_EQ(readBack.pixelColor(1, 1).alpha(), 128);
    EXPECT_EQ(engine::QVImageSource::imageWithPath(b.path).size(), second.size());

    EXPECT_FALSE(DrawingFiles::writeNew(QImage(), wanted).ok()) << "no picture, no file";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}
